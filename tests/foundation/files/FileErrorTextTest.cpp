/*
 * Checks two functions that make text for people, one from a file error code and one from a byte
 * count, by comparing whole strings from tables of cases. The expected texts are written out in
 * full, so a change of wording or rounding must be made here too.
 */
#include "foundation/files/FileErrorText.h"

#include <gtest/gtest.h>

namespace FolderItemExtension = krax::foundation::FolderItemExtension;

namespace {

struct ErrorTextCase
{
    // Codes may be negative, zero or positive; one without a text of its own still gets a headline
    // that names it.
    int code;
    const char* headline;
    const char* explanation; // null: the code has a headline only
};

struct SizeCase
{
    // A double holds the fractional products and large counts below; exactly -1 stands for an
    // unknown size.
    double bytes;
    // A plain int, so that cases can pass numbers that are no unit.
    int unit;
    bool keepDecimal;
    const char* expected;
};

} // namespace

TEST(FileErrorTextTest, EachCodeHasItsHeadlineAndExplanation)
{
    const ErrorTextCase cases[] = {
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
        {0, "Unknown File System Error (Code 0).", nullptr},
        {7, "Unknown File System Error (Code 7).", nullptr},
        {31, "Unknown File System Error (Code 31).", nullptr},
        {-35, "Unknown File System Error (Code -35).", nullptr},
        {1005, "Unknown File System Error (Code 1005).", nullptr},
    };
    for (const ErrorTextCase& entry : cases) {
        SCOPED_TRACE(entry.code);
        const QString headline = QString::fromLatin1(entry.headline);
        const QString full = entry.explanation
                                 ? headline + QStringLiteral("\n\n") + QString::fromLatin1(entry.explanation)
                                 : headline;
        // With false the explanation follows the headline after a blank line; with true the
        // headline stands alone.
        EXPECT_EQ(FolderItemExtension::RetrieveFolderItemErrMsg(entry.code, false), full);
        EXPECT_EQ(FolderItemExtension::RetrieveFolderItemErrMsg(entry.code, true), headline);
    }
}

TEST(FileErrorTextTest, SizesAreShownInTheirUnit)
{
    using namespace FolderItemExtension;
    // Bytes and thousands are shown whole: 1600 is 1.6 KB, shown as 2 KB. Larger units round to
    // one decimal first, and a zero decimal is dropped. Without decimals that rounded value is
    // then cut: 1,290,000 gives 1.29, then 1.3, then 1 MB. The order shows at 999,999,999, which
    // stays in MB because it is below a thousand million, rounds to 1,000.0 and so reads 1,000 MB
    // either way.
    const SizeCase cases[] = {
        // -1 means "unknown" whatever the unit.
        {-1, AutomaticUnit, true, "--"},
        {-1, Bytes, false, "--"},
        {-1, Mebibytes, true, "--"},
        {-1, 12, true, "--"},
        // The automatic unit, chosen by the unrounded count.
        {0, AutomaticUnit, true, "0 bytes"},
        {1, AutomaticUnit, true, "1 byte"},
        {999, AutomaticUnit, true, "999 bytes"},
        {1000, AutomaticUnit, true, "1 KB"},
        {1600, AutomaticUnit, true, "2 KB"},
        {1'000'000, AutomaticUnit, true, "1 MB"},
        {1'000'000, AutomaticUnit, false, "1 MB"},
        {1'260'000, AutomaticUnit, true, "1.3 MB"},
        {1'260'000, AutomaticUnit, false, "1 MB"},
        {1'290'000, AutomaticUnit, false, "1 MB"}, // cut, not rounded again
        {999'999'999, AutomaticUnit, true, "1,000 MB"},
        {999'999'999, AutomaticUnit, false, "1,000 MB"},
        {1.5e9, AutomaticUnit, true, "1.5 GB"},
        {1e12, AutomaticUnit, true, "1 TB"},
        {2.5e15, AutomaticUnit, true, "2,500 TB"},
        {-1'260'000, AutomaticUnit, true, "1.3 MB"}, // the absolute value is shown
        // Fixed units.
        {1'234'567, Bytes, true, "1,234,567 bytes"},
        {1, Bytes, false, "1 byte"},
        {-2048, Kibibytes, true, "2 KiB"},
        {1'234'567, Kilobytes, true, "1,235 KB"},
        {1'572'864, Mebibytes, true, "1.5 MiB"},
        {1'572'864, Mebibytes, false, "1 MiB"},
        {3'221'225'472, Gibibytes, true, "3 GiB"},
        {1.5 * 1024 * 1024 * 1024 * 1024, Tebibytes, true, "1.5 TiB"},
        {2'500'000'000, Megabytes, true, "2,500 MB"},
        {1'234'567'890'123, Gigabytes, true, "1,234.6 GB"},
        {1'234'567'890'123, Gigabytes, false, "1,234 GB"},
        // Unknown units give nothing.
        {1000, 12, true, ""},
        {1000, 10, true, ""},
        {1000, -3, true, ""},
    };
    for (const SizeCase& entry : cases) {
        // The cases have no labels, so a failure is told apart by its inputs.
        SCOPED_TRACE(testing::Message()
                     << entry.bytes << " unit " << entry.unit << " keep " << entry.keepDecimal);
        EXPECT_EQ(FormatFileSize(entry.bytes, entry.unit, entry.keepDecimal),
                  QString::fromUtf8(entry.expected));
    }
}
