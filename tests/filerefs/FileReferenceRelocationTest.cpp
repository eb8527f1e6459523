#include "FileFixtures.h"
#include "QtPrinters.h"
#include "SandboxStateTest.h"
#include "StandardErrorCapture.h"
#include "filerefs/FileLocationData.h"
#include "filerefs/SandboxTVX.h"
#include "filerefs/SmartFolderItemTVX.h"
#include "foundation/preferences/CorePreferences.h"
#include "graphics/Picture.h"

#include <QDir>
#include <QFile>
#include <QUrl>

#include <gtest/gtest.h>

using namespace krax::filerefs;
using krax::foundation::Text;
using krax::platform::FolderItem;
using krax::test::pathOf;
using krax::test::touch;
namespace CorePreferences = krax::foundation::CorePreferences;

namespace {

class FileReferenceRelocationTest : public krax::test::SandboxStateTest
{
protected:
    void SetUp() override
    {
        SandboxStateTest::SetUp();
        root = homePath() + QStringLiteral("/docs");
        ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/a/deep/er")));
        ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/b")));
        original = root + QStringLiteral("/a/level set.plist");
        touch(original);
    }

    // The stored XML of a reference to the original file, as a later run reads it.
    QString storedXML() const { return SmartFolderItemTVX::Create(FolderItem(original))->GetXML(); }

    QString root;
    QString original;
};

} // namespace

// Where the file goes after its reference was stored, and where it must be found.
TEST_F(FileReferenceRelocationTest, FindsItsFileAfterARenameOrAMoveOnTheSameVolume)
{
    const struct
    {
        const char* name;
        const char* to; // relative to root
    } cases[] = {
        {"renamed in place", "a/renamed.plist"},
        {"moved down", "a/deep/er/level set.plist"},
        {"moved to a sibling folder and renamed", "b/other: name.plist"},
        {"moved up", "up.plist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        touch(original);
        const QString xml = storedXML();
        const QString target = root + QLatin1Char('/') + QString::fromUtf8(c.to);
        ASSERT_TRUE(QFile::rename(original, target));

        const auto reference = SmartFolderItemTVX::Create(Text(xml.toUtf8()));
        ASSERT_NE(reference, nullptr);
        EXPECT_TRUE(reference->GetFileExists());
        EXPECT_EQ(pathOf(reference->GetFile()), target.toStdString());
        EXPECT_EQ(reference->LocateAbsolutePath, target) << "refreshed from the found file";
        EXPECT_EQ(reference->BackupFileName, FolderItem(target).name());
        EXPECT_EQ(reference->GetFileDisplayName(), FolderItem(target).name());
        ASSERT_TRUE(QFile::remove(target));
    }
}

TEST_F(FileReferenceRelocationTest, AnswersNoFileWhenTheFileIsGone)
{
    const QString xml = storedXML();
    ASSERT_TRUE(QFile::remove(original));
    touch(root + QStringLiteral("/b/level set.plist")); // same name elsewhere is another file

    const auto reference = SmartFolderItemTVX::Create(Text(xml.toUtf8()));
    ASSERT_NE(reference, nullptr);
    EXPECT_FALSE(reference->GetFileExists());
    EXPECT_EQ(reference->LocateAbsolutePath, original) << "nothing found: the stored descriptions stay";
    EXPECT_EQ(reference->GetFileDisplayName(), QStringLiteral("level set.plist"));
    EXPECT_EQ(reference->GetXML(), xml) << "the same descriptions are stored again";

    const auto fallback = krax::graphics::Picture::create(4, 4);
    EXPECT_EQ(reference->GetFileIcon(32, fallback), fallback);
}

// Looking for a file that is gone can walk thousands of folder entries, so a
// reference looks once and keeps the answer for every later question (XML,
// name, icon, kind, existence) until it is resolved again: made anew from its
// text, given its file, or given other descriptions. Searches are counted by
// the line each one writes to the log in debugging mode.
TEST_F(FileReferenceRelocationTest, AFileThatIsGoneIsSearchedForOncePerResolution)
{
    CorePreferences::SetPrefsValue(QStringLiteral("ShowDebugMenu"), true, false);
    const auto searchesDuring = [](const auto& action) {
        return int(krax::test::captureStandardError(action).count("Restoring file from Mac Bookmark Data"));
    };
    const auto fallback = krax::graphics::Picture::create(4, 4);
    QString xml;
    const auto askEverything = [&](SmartFolderItemTVX& reference) {
        for (int round = 0; round < 2; ++round) {
            EXPECT_EQ(reference.GetXML(), xml) << "nothing found: the same descriptions are stored";
            EXPECT_FALSE(reference.GetFileExists());
            EXPECT_EQ(reference.GetFileDisplayName(), QStringLiteral("level set.plist"));
            EXPECT_EQ(reference.GetFileIcon(16, fallback), fallback);
            EXPECT_FALSE(reference.GetFileKind().isEmpty());
            EXPECT_EQ(pathOf(reference.GetFile()), original.toStdString()) << "the missing file of its path";
        }
    };

    // Found when made, then deleted: the first question looks again, once.
    const auto found = SmartFolderItemTVX::Create(FolderItem(original));
    xml = found->GetXML();
    ASSERT_TRUE(QFile::remove(original));
    EXPECT_EQ(searchesDuring([&] { askEverything(*found); }), 1);

    // Made from its stored text while the file is gone: the making looks, once.
    std::shared_ptr<SmartFolderItemTVX> reference;
    EXPECT_EQ(searchesDuring([&] {
                  reference = SmartFolderItemTVX::Create(Text(xml.toUtf8()));
                  askEverything(*reference);
              }),
              1);
    CorePreferences::SetPrefsValue(QStringLiteral("ShowDebugMenu"), false, false);

    // Other descriptions are a new resolution.
    const QString other = root + QStringLiteral("/b/other.plist");
    touch(other);
    reference->LocateAbsolutePath = other;
    EXPECT_EQ(pathOf(reference->GetFile()), other.toStdString());
    EXPECT_TRUE(reference->GetFileExists());

    // The file back at its place is found by a reference made again, and by
    // one that remembered its place as missing.
    touch(original);
    const auto again = SmartFolderItemTVX::Create(Text(xml.toUtf8()));
    EXPECT_TRUE(again->GetFileExists());
    EXPECT_EQ(pathOf(again->lastFile()), original.toStdString());
    EXPECT_TRUE(found->GetFileExists());
    EXPECT_EQ(pathOf(found->lastFile()), original.toStdString());
}

TEST_F(FileReferenceRelocationTest, NoFileAtAll)
{
    const auto reference = SmartFolderItemTVX::Create(Text(QByteArray("<root/>")));
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(reference->GetFileDisplayName(), QStringLiteral("unknown"));
    EXPECT_EQ(reference->GetFileKind(), QStringLiteral("unknown"));
    EXPECT_FALSE(reference->GetFileExists());
    reference->BackupFileName = QStringLiteral("old.txt");
    EXPECT_EQ(reference->GetFileDisplayName(), QStringLiteral("old.txt"));

    EXPECT_EQ(SmartFolderItemTVX::Create(std::optional<FolderItem>()), nullptr);
    EXPECT_EQ(SmartFolderItemTVX::Create(FolderItem(root + QStringLiteral("/none.txt"))), nullptr);
}

TEST_F(FileReferenceRelocationTest, StoredXMLKeepsEveryFieldAndDuplicatesShareTheFile)
{
    const auto reference = SmartFolderItemTVX::Create(FolderItem(original));
    ASSERT_NE(reference, nullptr);
    EXPECT_FALSE(reference->GetFileKind().isEmpty());
    // Without an icon theme there may be no icon to give; asking must not crash.
    static_cast<void>(reference->GetFileIcon(16, nullptr));

    const QString xml = reference->GetXML();
    EXPECT_TRUE(xml.startsWith(QStringLiteral("<?xml version=\"1.0\"?><root><rel_data>")));
    for (const char* tag : {"abs_path", "url_path", "shell_path", "backup_file_name", "mac_bookmark_data"})
        EXPECT_TRUE(xml.contains(QStringLiteral("<%1>").arg(QLatin1String(tag)))) << tag;

    // Read back while the file cannot be found: the fields as they were written, bytes intact.
    ASSERT_TRUE(QFile::rename(original, original + QStringLiteral(".moved")));
    ASSERT_TRUE(QFile::remove(original + QStringLiteral(".moved")));
    const auto back = SmartFolderItemTVX::Create(Text(xml.toUtf8()));
    EXPECT_EQ(back->LocateRelativeData, reference->LocateRelativeData);
    EXPECT_EQ(back->LocateAbsolutePath, reference->LocateAbsolutePath);
    EXPECT_EQ(back->LocateURLPath, reference->LocateURLPath);
    EXPECT_EQ(back->LocateShellPath, reference->LocateShellPath);
    EXPECT_EQ(back->BackupFileName, reference->BackupFileName);
    EXPECT_EQ(back->LocateMacBookmarkData, reference->LocateMacBookmarkData);

    const auto twin = reference->DuplicateMe();
    EXPECT_EQ(twin->LocateMacBookmarkData, reference->LocateMacBookmarkData);
    EXPECT_EQ(pathOf(twin->lastFile()), pathOf(reference->lastFile()));
}

TEST_F(FileReferenceRelocationTest, BookmarkTexts)
{
    const QString odd = root + QStringLiteral("/b/x_bookmark:02 odd.txt");
    touch(odd);
    const QString bookmark = SandboxTVX::CreateBookmarkDataTVX(FolderItem(odd));
    EXPECT_TRUE(SandboxTVX::lastError().isEmpty());
    EXPECT_EQ(bookmark.count(QStringLiteral("_bookmark:")), 1) << "the name's own separator is escaped";
    EXPECT_FALSE(bookmark.contains(QLatin1Char('\n')));
    EXPECT_EQ(pathOf(SandboxTVX::RestoreFileFromBookmarkData(bookmark)), odd.toStdString());

    // Gone: the save data finds nothing, the URL part still names the missing file.
    ASSERT_TRUE(QFile::remove(odd));
    const std::optional<FolderItem> gone = SandboxTVX::RestoreFileFromBookmarkData(bookmark);
    ASSERT_TRUE(gone.has_value());
    EXPECT_EQ(gone->path(), odd);
    EXPECT_FALSE(gone->exists());
    EXPECT_EQ(SandboxTVX::lastError(), QString::fromLatin1(SandboxTVX::kSaveDataFailure));
    SandboxTVX::CreateBookmarkDataTVX(FolderItem(original));
    EXPECT_TRUE(SandboxTVX::lastError().isEmpty()) << "making a bookmark clears the failure";

    // Other kinds and texts: through the URL part alone.
    const QString url = QUrl::fromLocalFile(original).toString(QUrl::FullyEncoded);
    for (const QString& text :
         {url, url + QStringLiteral("_bookmark:01AAAA"), url + QStringLiteral("_bookmark:zz"),
          url + QStringLiteral("_bookmark:07"), url + QStringLiteral("_bookmark:02!!")})
        EXPECT_EQ(pathOf(SandboxTVX::RestoreFileFromBookmarkData(text)), original.toStdString())
            << text.toStdString();
    EXPECT_FALSE(SandboxTVX::RestoreFileFromBookmarkData(QStringLiteral("junk")).has_value());
    EXPECT_FALSE(SandboxTVX::useSecutiryScopedBookmarks());
}

TEST_F(FileReferenceRelocationTest, EarlierSaveDataIsStillRead)
{
    const QByteArray current = FileLocationData::SaveData(FolderItem(original));
    const QList<QByteArray> parts = current.split('\0');
    ASSERT_EQ(parts.size(), 6);
    EXPECT_EQ(parts.at(0), "krax-location-3");
    const QByteArray nul(1, '\0');
    const QByteArray first = "krax-location-1" + nul + parts.at(1) + nul + parts.at(2) + nul + parts.at(5);
    const QByteArray second =
        "krax-location-2" + nul + parts.at(1) + nul + parts.at(2) + nul + parts.at(3) + nul + parts.at(5);
    const QString renamed = root + QStringLiteral("/a/new.plist");
    ASSERT_TRUE(QFile::rename(original, renamed));
    for (const QByteArray& data : {first, second, current})
        EXPECT_EQ(pathOf(FileLocationData::ResolveSaveData(data)), renamed.toStdString())
            << data.left(15).data();
}

// An inode number freed by a deleted file is given to the next new file: the
// birth time or the generation number keeps such a file from passing for the
// one stored. Save data whose birth time and generation differ from the file's
// stands for such an earlier file of the same inode.
TEST_F(FileReferenceRelocationTest, ANewFileOnAReusedInodeIsNotTheStoredOne)
{
    const QByteArray data = FileLocationData::SaveData(FolderItem(original));
    QList<QByteArray> parts = data.split('\0');
    ASSERT_EQ(parts.size(), 6);
    const bool birthKnown = parts.at(3) != "0";
    const bool generationKnown = parts.at(4) != "-1";
    if (!birthKnown && !generationKnown)
        GTEST_SKIP() << "this file system records neither birth times nor generation numbers";
    if (birthKnown)
        parts[3] = QByteArray::number(parts.at(3).toLongLong() - 1);
    if (generationKnown)
        parts[4] = QByteArray::number((parts.at(4).toLongLong() + 1) & 0xffffffff);
    const QByteArray earlier = parts.join('\0');

    const QString renamed = root + QStringLiteral("/a/renamed.plist");
    const QString moved = root + QStringLiteral("/b/moved.plist");
    ASSERT_TRUE(QFile::rename(original, renamed));
    EXPECT_EQ(pathOf(FileLocationData::ResolveSaveData(data)), renamed.toStdString());
    EXPECT_FALSE(FileLocationData::ResolveSaveData(earlier).has_value()) << "renamed in place";
    ASSERT_TRUE(QFile::rename(renamed, moved));
    EXPECT_EQ(pathOf(FileLocationData::ResolveSaveData(data)), moved.toStdString());
    EXPECT_FALSE(FileLocationData::ResolveSaveData(earlier).has_value()) << "moved nearby";

    // Unreadable numbers make the data unreadable, not a looser match.
    for (const QByteArray& generation : {QByteArray("x"), QByteArray("-2"), QByteArray()}) {
        QList<QByteArray> broken = data.split('\0');
        broken[4] = generation;
        EXPECT_FALSE(FileLocationData::ResolveSaveData(broken.join('\0')).has_value()) << generation.data();
    }
}
