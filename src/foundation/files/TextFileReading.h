#pragma once

#include "foundation/values/Text.h"
#include "platform/FolderItem.h"
#include "platform/RegularFile.h"

#include <optional>

class QIODevice;

// Reading whole text files whose encoding is told by a byte-order mark, or
// guessed for unmarked UTF-16; the counterpart of SaveInfoToFileTVX.
namespace krax::foundation::FolderItemExtension {

// Reads the whole file into `output`, labelled with the encoding its mark
// names (the mark itself is not part of the text): FF FE 00 00 UTF-32LE,
// 00 00 FE FF UTF-32BE, FF FE UTF-16LE, FE FF UTF-16BE, EF BB BF UTF-8.
// Unmarked text starting with a zero byte is taken for UTF-16BE, with a zero
// second byte for UTF-16LE, and is otherwise left without encoding.
// Afterwards `encoding`, when given, replaces the label (the bytes are not
// converted), `normaliseLineEndings` turns CR LF and lone CR into LF, and
// `ensureUTF8` converts the text to UTF-8.
// False when the file is missing, unreadable, no regular file (a FIFO, a
// device), larger than RegularFile::kLargestSize or fails to read; the failure is
// logged, and shown in the plain message box as well when `showErrors` is true.
bool ReadContentsSmartTVX(const std::optional<platform::FolderItem>& file, Text& output,
                          std::optional<TextEncoding> encoding, bool showErrors, bool normaliseLineEndings,
                          bool ensureUTF8);

// The message of a file that could not be read whole: a missing file (or one
// that cannot be read at all) or any other failure.
QString ReadFailureTextTVX(platform::RegularFile::Failure failure);

// The encoding named by the mark at the start of the device (or guessed, as
// above), leaving the device just after the mark, or at the start when there
// is none.
std::optional<TextEncoding> ReadEncodingBitsTVX(QIODevice& device);

// The bytes from the device's position to its end, labelled with `encoding`.
Text ReadRemainderTVX(QIODevice& device, std::optional<TextEncoding> encoding);

} // namespace krax::foundation::FolderItemExtension
