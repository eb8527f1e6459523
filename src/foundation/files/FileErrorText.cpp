/*
 * Makes two kinds of user-facing text from numbers, each driven by a constant table. Error codes
 * are searched for by value, with a generic headline as the fallback. Sizes are scaled by the row
 * of their unit, rounded and grouped by ToStringTVX, and then adjusted as text for plurals and
 * decimals.
 */
#include "foundation/files/FileErrorText.h"

#include "foundation/util/UniversalExtension.h"

#include <array>
#include <cmath>

namespace krax::foundation::FolderItemExtension {
namespace {

struct ErrorText
{
    int code;
    const char* headline;
    const char* explanation;
};

// Keep the array size equal to the number of rows: a larger size adds zeroed rows, and code 0
// would then match one with null texts.
constexpr std::array<ErrorText, 9> kErrorTexts{{
    {-5000, "Access denied (-5000).",
     "The current user does not have the applicable permissions to the file."},
    {-33, "Directory is full (Code -33).", "The destination directory was full."},
    {-34, "No space left on disk (Code -34).", "The destination disk was full."},
    {100, "DestDoesNotExistError (Code 100).", "Destination does not exist. CopyFileTo or MoveFileTo."},
    {101, "FileNotFound (Code 101).", "The file was not found."},
    {102, "AccessDenied (Code 102).", "Access was denied."},
    {103, "NotEnoughMemory (Code 103).", "The system has run out of available memory."},
    {104, "FileInUse (Code 104).", "The file is in use."},
    {105, "InvalidName (Code 105).", "Invalid name specified."},
}};

struct UnitForm
{
    int divisor;  // 1000 or 1024
    int steps;    // how many times the count is divided
    int decimals; // 0 or 1
    const char* suffix;
};

// Indexed by FileSizeUnit; index 0 (automatic) is resolved before lookup.
constexpr std::array<UnitForm, 10> kUnitForms{{
    {1, 0, 0, ""},
    {1, 0, 0, " byte"},
    {1000, 1, 0, " KB"},
    {1024, 1, 0, " KiB"},
    {1000, 2, 1, " MB"},
    {1024, 2, 1, " MiB"},
    {1000, 3, 1, " GB"},
    {1024, 3, 1, " GiB"},
    {1000, 4, 1, " TB"},
    {1024, 4, 1, " TiB"},
}};

int automaticUnit(double bytes)
{
    // The choice is made before rounding, so 999,999 bytes stay in kilobytes and show as "1,000
    // KB".
    if (bytes < 1e3)
        return Bytes;
    if (bytes < 1e6)
        return Kilobytes;
    if (bytes < 1e9)
        return Megabytes;
    if (bytes < 1e12)
        return Gigabytes;
    return Terabytes;
}

} // namespace

QString RetrieveFolderItemErrMsg(int code, bool headlineOnly)
{
    for (const ErrorText& entry : kErrorTexts) {
        if (entry.code != code)
            continue;
        if (headlineOnly)
            return QString::fromLatin1(entry.headline);
        return QString::fromLatin1(entry.headline) + QStringLiteral("\n\n") +
               QString::fromLatin1(entry.explanation);
    }
    return QStringLiteral("Unknown File System Error (Code %1).").arg(code);
}

QString FormatFileSize(double bytes, int unit, bool keepDecimal)
{
    if (bytes == -1)
        return QStringLiteral("--");
    // Any negative count other than -1 loses its sign here: -2 shows as "2 bytes".
    const double count = std::abs(bytes);
    if (unit == AutomaticUnit)
        unit = automaticUnit(count);
    // This check also guards the table index below.
    if (unit < Bytes || unit > Tebibytes)
        return {};

    const UnitForm& form = kUnitForms[std::size_t(unit)];
    double shown = count;
    for (int step = 0; step < form.steps; ++step)
        shown /= form.divisor;

    // Rounded to the unit's decimals, whole digits grouped by threes: "1,234,567.9".
    QString result =
        UniversalExtension::ToStringTVX(shown, true, form.decimals) + QString::fromLatin1(form.suffix);
    // Only exactly 1 stays singular; 0 gives "0 bytes".
    if (unit == Bytes && count != 1)
        result += QLatin1Char('s');

    if (result.contains(QLatin1Char('.'))) {
        if (keepDecimal) {
            // The blank in the pattern ties the zero to the end of the number: "1.0 MB" becomes "1
            // MB", while "1.3 MB" does not match. This, like the cut below, relies on each suffix
            // starting with its only space.
            const qsizetype zeroDecimal = result.indexOf(QLatin1String(".0 "));
            if (zeroDecimal >= 0)
                result.replace(zeroDecimal, 3, QLatin1String(" "));
        } else {
            // Cut the decimal off the rounded number rather than rounding again.
            result = result.section(QLatin1Char('.'), 0, 0) + QLatin1Char(' ') +
                     result.section(QLatin1Char(' '), 1, 1);
        }
    }
    return result;
}

} // namespace krax::foundation::FolderItemExtension
