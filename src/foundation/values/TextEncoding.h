#pragma once

#include <QString>

#include <optional>

namespace krax::foundation {

// The text encodings the program reads, writes and labels text with. A text
// without an encoding is represented by an empty std::optional.
enum class TextEncoding
{
    UTF8,
    UTF16, // byte order not stated
    UTF16BE,
    UTF16LE,
    UTF32, // byte order not stated
    UTF32BE,
    UTF32LE,
    ASCII,
    ISOLatin1,
    WindowsLatin1,
};

// The encoding that stands for "the system's default" when a text carries no
// label. Linux systems are UTF-8 throughout; files that are not valid UTF-8
// almost always come from Windows, so the legacy fallback is Windows Latin 1,
// in which every byte is a character.
inline constexpr TextEncoding kSystemDefaultEncoding = TextEncoding::WindowsLatin1;

// The encoding's Internet (IANA) name, e.g. "UTF-16BE".
QString internetName(TextEncoding encoding);

// The encoding of an Internet name, compared without regard to case.
std::optional<TextEncoding> encodingFromInternetName(QStringView name);

} // namespace krax::foundation
