#pragma once

#include <QString>

// Texts the file code shows the user: what a file error code means, and how
// big a file or a memory size is.
namespace krax::foundation::FolderItemExtension {

// The text of an error code reported by platform::FolderItem::lastErrorCode():
// a headline, a blank line and an explanation for a known code; a headline
// alone for any other code. With `headlineOnly` only the headline.
QString RetrieveFolderItemErrMsg(int code, bool headlineOnly);

// Units for FormatFileSize.
enum FileSizeUnit : int
{
    AutomaticUnit = 0,
    Bytes = 1,
    Kilobytes = 2,
    Kibibytes = 3,
    Megabytes = 4,
    Mebibytes = 5,
    Gigabytes = 6,
    Gibibytes = 7,
    Terabytes = 8,
    Tebibytes = 9,
};

// A byte count as a size text such as "1.3 MB" or "1,234,567 bytes". The
// automatic unit picks bytes, KB, MB, GB or TB (steps of 1000) by the size;
// any other unit number gives an empty text, and a count of exactly -1 gives
// "--". With `keepDecimal` false the decimal is cut off ("1.3 MB" becomes
// "1 MB"); with it true only a zero decimal is dropped.
QString FormatFileSize(double bytes, int unit, bool keepDecimal);

} // namespace krax::foundation::FolderItemExtension
