/*
 * Checks, without touching the disk, how file names are cut and rebuilt: the last extension is
 * taken off, a new one is put on, and text is shortened to a number of UTF-8 bytes. The shared
 * constants are characters of two, three and four bytes, so a limit can be made to fall inside a
 * character. Results are compared as std::string, which GoogleTest prints readably when a row
 * fails.
 */
#include "foundation/files/FileNames.h"

#include <gtest/gtest.h>

namespace FolderItemExtension = krax::foundation::FolderItemExtension;

namespace {

const QString kTwoByte = QString::fromUtf8("\xC3\xA9");          // é
const QString kThreeByte = QString::fromUtf8("\xE2\x82\xAC");    // €
const QString kFourByte = QString::fromUtf8("\xF0\x9D\x84\x9E"); // 𝄞, a surrogate pair in UTF-16

} // namespace

TEST(FileNameWithoutExtensionTest, DropsOnlyTheLastExtension)
{
    // The extension starts at the last dot unless that dot is the first character:
    // "archive.tar.gz" loses ".gz", ".hidden" stays whole, and ".." becomes "." because its last
    // dot is at index 1.
    const struct
    {
        const char* name;
        const char* expected;
    } cases[] = {
        {"Levels.plist", "Levels"},
        {"archive.tar.gz", "archive.tar"},
        {"README", "README"},
        {".hidden", ".hidden"},
        {".hidden.txt", ".hidden"},
        {"trailing.", "trailing"},
        {"", ""},
        {"..", "."},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(
            FolderItemExtension::FileNameWithoutExtension(QString::fromUtf8(testCase.name)).toStdString(),
            testCase.expected)
            << "name: \"" << testCase.name << '"';
    }
}

TEST(FileNameWithNewExtensionTest, ReplacesTheExtensionWithinTheByteLimitOfAFileName)
{
    const struct
    {
        const char* label;
        QString name;
        // Appended exactly as given, so the caller supplies the dot: "Levels.xml" with "bak"
        // becomes "Levelsbak". Its bytes come off the 255: ".plist" leaves 249, room for 124
        // two-byte characters (248 bytes), as a 125th would need 250.
        QString extension;
        QString expected;
    } cases[] = {
        {"short name", QStringLiteral("Levels.xml"), QStringLiteral(".plist"),
         QStringLiteral("Levels.plist")},
        {"no old extension", QStringLiteral("Levels"), QStringLiteral(".plist"),
         QStringLiteral("Levels.plist")},
        {"extension without dot", QStringLiteral("Levels.xml"), QStringLiteral("bak"),
         QStringLiteral("Levelsbak")},
        {"empty extension", QStringLiteral("Levels.xml"), QString(), QStringLiteral("Levels")},
        {"long ASCII name", QString(300, u'a') + QStringLiteral(".xml"), QStringLiteral(".plist"),
         QString(249, u'a') + QStringLiteral(".plist")},
        // 249 bytes are left for the stem.
        {"two-byte characters", kTwoByte.repeated(200), QStringLiteral(".plist"),
         kTwoByte.repeated(124) + QStringLiteral(".plist")},
        {"three-byte characters", kThreeByte.repeated(100), QStringLiteral(".plist"),
         kThreeByte.repeated(83) + QStringLiteral(".plist")},
        {"surrogate pairs", kFourByte.repeated(100), QStringLiteral(".plist"),
         kFourByte.repeated(62) + QStringLiteral(".plist")},
        {"multi-byte extension", QString(300, u'a'), QStringLiteral(".") + kThreeByte,
         QString(251, u'a') + QStringLiteral(".") + kThreeByte},
    };
    for (const auto& testCase : cases) {
        const QString result =
            FolderItemExtension::FileNameWithNewExtension(testCase.name, testCase.extension);
        EXPECT_EQ(result.toStdString(), testCase.expected.toStdString()) << testCase.label;
        // The limit counts UTF-8 bytes, while QString::size() counts UTF-16 units: 83 euro signs
        // are 83 units but 249 bytes.
        EXPECT_LE(result.toUtf8().size(), 255) << testCase.label;
    }
}

TEST(LeftUtf8BytesTest, CutsOnlyBetweenWholeCharacters)
{
    const QString mixed = QStringLiteral("a") + kTwoByte + kThreeByte + kFourByte; // 1 + 2 + 3 + 4 bytes
    EXPECT_EQ(FolderItemExtension::Utf8Length(mixed), 10);
    // The characters end at bytes 1, 3, 6 and 10. Limit 5 therefore still gives three bytes, since
    // the euro sign would end at byte 6. A negative limit counts as zero.
    const struct
    {
        qsizetype limit;
        QString expected;
    } cases[] = {
        {-1, QString()},
        {0, QString()},
        {1, QStringLiteral("a")},
        {2, QStringLiteral("a")},
        {3, QStringLiteral("a") + kTwoByte},
        {5, QStringLiteral("a") + kTwoByte},
        {6, QStringLiteral("a") + kTwoByte + kThreeByte},
        {9, QStringLiteral("a") + kTwoByte + kThreeByte}, // never half of the surrogate pair
        {10, mixed},
        {100, mixed},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(FolderItemExtension::LeftUtf8Bytes(mixed, testCase.limit).toStdString(),
                  testCase.expected.toStdString())
            << "limit " << testCase.limit;
    }
}

TEST(LeftUtf8BytesTest, CountsALoneSurrogateAsTheReplacementCharacter)
{
    // A surrogate without its partner has no UTF-8 form and becomes U+FFFD, three bytes long. With
    // "b" that makes 4; limit 3 keeps the one unit, limit 2 keeps nothing.
    const QString lone = QString(QChar(0xD834)) + QStringLiteral("b");
    EXPECT_EQ(FolderItemExtension::Utf8Length(lone), 4);
    EXPECT_EQ(FolderItemExtension::LeftUtf8Bytes(lone, 3).size(), 1);
    EXPECT_TRUE(FolderItemExtension::LeftUtf8Bytes(lone, 2).isEmpty());
}
