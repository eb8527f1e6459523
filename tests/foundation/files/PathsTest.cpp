#include "FileFixtures.h"
#include "TempHomeTest.h"
#include "foundation/files/FilePaths.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>
#include <unistd.h>

namespace FolderItemExtension = krax::foundation::FolderItemExtension;
using krax::platform::FolderItem;
using krax::test::pathOf;
using krax::test::touch;

namespace {

class PathsTest : public krax::test::TempHomeTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because the tree is built below homePath().
        TempHomeTest::SetUp();
        root = homePath() + QStringLiteral("/tree");
        ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/Contents/Resources")));
        touch(root + QStringLiteral("/Contents/Resources/Levels.plist"));
    }

    // The folder that holds Contents/Resources/Levels.plist, without a slash at its end, so tests
    // append paths that begin with one.
    QString root;
};

} // namespace

TEST_F(PathsTest, WalkAnswersTheItemWhoseFolderExists)
{
    const FolderItem start(root);
    const struct
    {
        const char* label;
        QStringList names;
        std::string expected; // relative to the tree, or "<none>"
        bool exists;
    } cases[] = {
        {"no names", {}, "", true},
        {"existing file",
         {"Contents", "Resources", "Levels.plist"},
         "/Contents/Resources/Levels.plist",
         true},
        {"missing file in an existing folder",
         {"Contents", "Missing.plist"},
         "/Contents/Missing.plist",
         false},
        {"through a missing folder", {"Nowhere", "Levels.plist"}, "<none>", false},
        {"a file taken for a folder", {"Contents", "Resources", "Levels.plist", "x"}, "<none>", false},
        {"parent step", {"Contents", ".."}, "<none>", false},
        {"current step", {"."}, "<none>", false},
        {"empty name", {"Contents", ""}, "<none>", false},
        {"two levels in one name", {"Contents/Resources"}, "<none>", false},
    };
    for (const auto& testCase : cases) {
        const std::optional<FolderItem> item = FolderItemExtension::GetSubFolderItem(start, testCase.names);
        const std::string expected =
            testCase.expected == "<none>" ? testCase.expected : root.toStdString() + testCase.expected;
        EXPECT_EQ(pathOf(item), expected) << testCase.label;
        if (item) {
            EXPECT_EQ(item->exists(), testCase.exists) << testCase.label;
        }
    }
}

TEST_F(PathsTest, WalkFromNothingOrFromTheRootAnswersNone)
{
    EXPECT_FALSE(FolderItemExtension::GetSubFolderItem(std::nullopt, QStringLiteral("Contents")));
    // With no names to walk, the root folder gives no item, whereas the tree in the test above
    // gives itself. One name below the root works and is joined with a single slash.
    EXPECT_FALSE(FolderItemExtension::GetSubFolderItem(FolderItem(QStringLiteral("/"))));
    EXPECT_EQ(
        pathOf(FolderItemExtension::GetSubFolderItem(FolderItem(QStringLiteral("/")), QStringLiteral("tmp"))),
        "/tmp");
}

TEST_F(PathsTest, WalkFollowsSymbolicLinksToTheirTargets)
{
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/Contents"), homePath() + QStringLiteral("/linked")));
    ASSERT_TRUE(QFile::link(QStringLiteral("Resources/Levels.plist"),
                            root + QStringLiteral("/Contents/relative-link.plist")));
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/Contents/relative-link.plist"),
                            homePath() + QStringLiteral("/link-to-link.plist")));

    // The link in the middle of the walk is resolved, so the answer lies below Contents and not
    // below "linked". The last name, "x", need not exist.
    EXPECT_EQ(pathOf(FolderItemExtension::GetSubFolderItem(FolderItem(homePath()), QStringLiteral("linked"),
                                                           QStringLiteral("Resources"), QStringLiteral("x"))),
              (root + QStringLiteral("/Contents/Resources/x")).toStdString());
    // Both links are followed: the first leads to relative-link.plist, whose text
    // "Resources/Levels.plist" counts from Contents, the folder that link stands in.
    EXPECT_EQ(pathOf(FolderItemExtension::GetSubFolderItem(FolderItem(homePath()),
                                                           QStringLiteral("link-to-link.plist"))),
              (root + QStringLiteral("/Contents/Resources/Levels.plist")).toStdString());
}

TEST_F(PathsTest, UnixPathWritesTheHomeFolderAsTildeOnlyAtAFolderBoundary)
{
    // A matching prefix is not enough, the match must end at a slash or at the end of the path.
    // For a home of /tmp/ab, the path /tmp/abice/x stays as it is, and letter case has to match
    // too.
    const struct
    {
        const char* label;
        QString path;
        QString expected;
    } cases[] = {
        {"home itself", homePath(), QStringLiteral("~")},
        {"inside home", homePath() + QStringLiteral("/Documents/Levels.plist"),
         QStringLiteral("~/Documents/Levels.plist")},
        {"sibling sharing the home's name as a prefix", homePath() + QStringLiteral("ice/x"),
         homePath() + QStringLiteral("ice/x")},
        {"elsewhere", QStringLiteral("/usr/share/x"), QStringLiteral("/usr/share/x")},
        {"differently cased home", homePath().toUpper() + QStringLiteral("/x"),
         homePath().toUpper() + QStringLiteral("/x")},
    };
    for (const auto& testCase : cases) {
        const FolderItem item(testCase.path);
        EXPECT_EQ(FolderItemExtension::UnixPathTVX(item, true).toStdString(), testCase.expected.toStdString())
            << testCase.label;
        EXPECT_EQ(FolderItemExtension::UnixPathTVX(item, false), item.path()) << testCase.label;
    }
}

TEST_F(PathsTest, UnixPathKeepsTheFullPathWhenTheHomeFolderIsMissing)
{
    // By its text the path lies inside HOME, but that folder was never created, so no tilde is
    // written even though it was asked for.
    const QString missingHome = homePath() + QStringLiteral("/no-such-home");
    qputenv("HOME", QFile::encodeName(missingHome)); // the fixture puts the old value back
    EXPECT_EQ(FolderItemExtension::UnixPathTVX(FolderItem(missingHome + QStringLiteral("/x")), true),
              missingHome + QStringLiteral("/x"));
}

TEST_F(PathsTest, UnixPathWithTheRootAsHome)
{
    // This home already ends in the slash that marks the folder boundary. The slash must survive
    // the shortening: /etc/x becomes ~/etc/x and not ~etc/x.
    qputenv("HOME", "/");
    EXPECT_EQ(FolderItemExtension::UnixPathTVX(FolderItem(QStringLiteral("/")), true).toStdString(), "~");
    EXPECT_EQ(FolderItemExtension::UnixPathTVX(FolderItem(QStringLiteral("/etc/x")), true).toStdString(),
              "~/etc/x");
}

TEST_F(PathsTest, TildeExpandsToTheHomeFolderAndBack)
{
    EXPECT_EQ(FolderItemExtension::PathToAbsoluteTVX(QStringLiteral("~/Levels.plist")),
              homePath() + QStringLiteral("/Levels.plist"));
    EXPECT_EQ(FolderItemExtension::PathToAbsoluteTVX(QStringLiteral("~")), homePath());
    // A tilde is expanded at the start of a path; further in it is an ordinary character.
    EXPECT_EQ(FolderItemExtension::PathToAbsoluteTVX(QStringLiteral("/usr/~x")).toStdString(), "/usr/~x");
    EXPECT_TRUE(FolderItemExtension::PathToAbsoluteTVX(QString()).isEmpty());

    // Neither the file nor its folder exists, so the round trip from full path to tilde and back
    // works on the text of the path.
    const FolderItem inside(homePath() + QStringLiteral("/Documents/Levels.plist"));
    EXPECT_EQ(
        pathOf(FolderItemExtension::PathToFolderItemTVX(FolderItemExtension::UnixPathTVX(inside, true))),
        inside.path().toStdString());
}

TEST_F(PathsTest, PathToFolderItemTakesOnlyAbsolutePaths)
{
    // The ".." is resolved although the folder "a" does not exist. A path to nothing still gives
    // an item, but an empty or relative path gives none.
    EXPECT_EQ(pathOf(FolderItemExtension::PathToFolderItemTVX(QStringLiteral("~/a/../b"))),
              (homePath() + QStringLiteral("/b")).toStdString());
    EXPECT_EQ(pathOf(FolderItemExtension::PathToFolderItemTVX(QStringLiteral("/missing/x"))), "/missing/x");
    EXPECT_FALSE(FolderItemExtension::PathToFolderItemTVX(QString()));
    EXPECT_FALSE(FolderItemExtension::PathToFolderItemTVX(QStringLiteral("relative/x")));
}

TEST_F(PathsTest, SameFileByDeviceAndInodeElseByExactPath)
{
    const QString file = root + QStringLiteral("/Contents/Resources/Levels.plist");
    const QString hardLink = homePath() + QStringLiteral("/hard.plist");
    const QString symbolicLink = homePath() + QStringLiteral("/soft.plist");
    const QString otherCase = root + QStringLiteral("/Contents/Resources/levels.plist");
    // A hard link is a second name for the same inode, so the paths differ while device and inode
    // agree.
    ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(hardLink).constData()), 0);
    ASSERT_TRUE(QFile::link(file, symbolicLink));

    const auto same = [](const QString& first, const QString& second) {
        return FolderItemExtension::IsSameFileTVX(FolderItem(first), FolderItem(second));
    };
    EXPECT_TRUE(same(file, file));
    EXPECT_TRUE(same(file, root + QStringLiteral("/Contents/../Contents/Resources/Levels.plist")));
    EXPECT_TRUE(same(file, hardLink));
    EXPECT_TRUE(same(symbolicLink, file));
    EXPECT_FALSE(same(file, otherCase)) << "a differently cased name that does not exist is another file";
    // Creates a second file with an inode of its own, which needs a file system that tells upper
    // from lower case. Before this, the other spelling named nothing.
    touch(otherCase);
    EXPECT_FALSE(same(file, otherCase)) << "Linux keeps both names as two files";

    // Nothing on disk means no inode to compare, so the exact path decides and a change of case
    // makes another file.
    const QString missing = homePath() + QStringLiteral("/missing.plist");
    EXPECT_TRUE(same(missing, missing));
    EXPECT_FALSE(same(missing, homePath() + QStringLiteral("/Missing.plist")));
    EXPECT_FALSE(same(missing, file));

    EXPECT_FALSE(FolderItemExtension::IsSameFileTVX(std::nullopt, FolderItem(file)));
    EXPECT_FALSE(FolderItemExtension::IsSameFileTVX(FolderItem(file), std::nullopt));
    // Two absent items do not count as the same file, unlike two equal paths to a missing one.
    EXPECT_FALSE(FolderItemExtension::IsSameFileTVX(std::nullopt, std::nullopt));
}
