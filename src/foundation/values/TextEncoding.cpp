/*
 * Maps encodings to their Internet names and back through a single table, scanned from the top in
 * both directions.
 */
#include "foundation/values/TextEncoding.h"

#include <array>
#include <utility>

namespace krax::foundation {
namespace {

// An encoding without a row here has no name and cannot be found by name, so a new enumerator
// needs a row and a larger array size.
constexpr std::array<std::pair<TextEncoding, const char*>, 10> kNames{{
    {TextEncoding::UTF8, "UTF-8"},
    {TextEncoding::UTF16, "UTF-16"},
    {TextEncoding::UTF16BE, "UTF-16BE"},
    {TextEncoding::UTF16LE, "UTF-16LE"},
    {TextEncoding::UTF32, "UTF-32"},
    {TextEncoding::UTF32BE, "UTF-32BE"},
    {TextEncoding::UTF32LE, "UTF-32LE"},
    {TextEncoding::ASCII, "US-ASCII"},
    {TextEncoding::ISOLatin1, "ISO-8859-1"},
    {TextEncoding::WindowsLatin1, "windows-1252"},
}};

} // namespace

QString internetName(TextEncoding encoding)
{
    for (const auto& [candidate, name] : kNames) {
        if (candidate == encoding)
            return QString::fromLatin1(name);
    }
    // Reached only for a value without a row; the result is a null string.
    return {};
}

std::optional<TextEncoding> encodingFromInternetName(QStringView name)
{
    for (const auto& [encoding, candidate] : kNames) {
        if (name.compare(QLatin1String(candidate), Qt::CaseInsensitive) == 0)
            return encoding;
    }
    return std::nullopt;
}

} // namespace krax::foundation
