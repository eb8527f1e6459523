/*
 * Checks path handling, file operations and error codes of a folder item against real files in
 * temporary folders. Operations return whether they worked and leave their cause in the item's
 * last error code, so the tests look at the code right after the call it belongs to. The last test
 * checks the mapping from errno that those codes share.
 */
#include "platform/FolderItem.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>

using krax::platform::FolderItem;

namespace {

// The file is closed when the function returns, so the content is on disk for the caller. A failed
// assertion here leaves this function but not the calling test.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

TEST(FolderItemTest, PathsAreAbsoluteAndClean)
{
    // The double slash collapses, "b/.." cancels out and the final slash goes, which leaves /a/c.
    EXPECT_EQ(FolderItem(QStringLiteral("/a//b/../c/")).path(), QStringLiteral("/a/c"));
    EXPECT_EQ(FolderItem(QStringLiteral("relative")).path(),
              QDir::current().absoluteFilePath(QStringLiteral("relative")));
    EXPECT_EQ(FolderItem(QStringLiteral("/a/KRAX.app")).name(), QStringLiteral("KRAX.app"));
    EXPECT_EQ(FolderItem(QStringLiteral("/a")).child(QStringLiteral("b c")).path(), QStringLiteral("/a/b c"));
    EXPECT_EQ(FolderItem(QStringLiteral("/a")).parent()->path(), QStringLiteral("/"));
    // The root has no parent, so the result must be checked before it is dereferenced.
    EXPECT_FALSE(FolderItem(QStringLiteral("/")).parent().has_value());
}

TEST(FolderItemTest, OperationsReportTheirOutcome)
{
    QTemporaryDir dir;
    const FolderItem folder(dir.path());
    FolderItem missing = folder.child(QStringLiteral("missing"));
    EXPECT_FALSE(missing.exists());
    EXPECT_TRUE(missing.isWriteable()) << "it can be created in its folder";
    EXPECT_FALSE(missing.remove());
    EXPECT_EQ(missing.lastErrorCode(), FolderItem::FileNotFound);

    writeFile(dir.filePath(QStringLiteral("source.txt")), "content");
    FolderItem source = folder.child(QStringLiteral("source.txt"));
    EXPECT_FALSE(
        source.copyFileTo(folder.child(QStringLiteral("no such folder")).child(QStringLiteral("x"))));
    // The source exists; a missing folder on the receiving side has a code of its own, apart from
    // FileNotFound.
    EXPECT_EQ(source.lastErrorCode(), FolderItem::DestinationDoesNotExist);

    EXPECT_TRUE(source.copyFileTo(folder.child(QStringLiteral("copy.txt"))));
    // Success clears the code the failed copy left in the same item.
    EXPECT_EQ(source.lastErrorCode(), FolderItem::NoError);
    QFile copy(dir.filePath(QStringLiteral("copy.txt")));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("content"));
    EXPECT_EQ(source.length(), 7);

    EXPECT_TRUE(source.remove());
    EXPECT_FALSE(source.exists());

    // Each failure reports its own cause, not whatever error came before it.
    FolderItem made = folder.child(QStringLiteral("made"));
    EXPECT_TRUE(made.createFolder());
    EXPECT_EQ(made.lastErrorCode(), FolderItem::NoError);
    EXPECT_FALSE(made.createFolder());
    EXPECT_EQ(made.lastErrorCode(), FolderItem::errorCodeFromErrno(EEXIST));
    // Two levels are missing here, and createFolder makes just the last one, so the absent parent
    // is the error.
    FolderItem nested = folder.child(QStringLiteral("missing")).child(QStringLiteral("nested"));
    EXPECT_FALSE(nested.createFolder());
    EXPECT_EQ(nested.lastErrorCode(), FolderItem::FileNotFound);
    EXPECT_FALSE(missing.setPermissions(0644));
    EXPECT_EQ(missing.lastErrorCode(), FolderItem::FileNotFound);
}

TEST(FolderItemTest, PermissionsOwnerAndGroup)
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("f")), "x");
    FolderItem file(dir.filePath(QStringLiteral("f")));
    ASSERT_TRUE(file.setPermissions(0640));
    EXPECT_EQ(file.permissions(), 0640);
    EXPECT_FALSE(file.owner().isEmpty());
    EXPECT_FALSE(file.group().isEmpty());
    // Setting the group the file already has spares the test from needing a second group.
    EXPECT_TRUE(file.setGroup(file.group()));
    EXPECT_FALSE(file.setOwner(QStringLiteral("no-such-user-krax")));
    // An unknown user is reported as a bad name, not as a refusal.
    EXPECT_EQ(file.lastErrorCode(), FolderItem::InvalidName);
    // A missing file gives -1, which cannot be mistaken for a mode, as 0 could.
    EXPECT_EQ(FolderItem(dir.filePath(QStringLiteral("missing"))).permissions(), -1);
}

TEST(FolderItemTest, ADanglingLinkExistsButIsNoFolder)
{
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("link"));
    // The target does not exist, so a check that followed the link would report nothing there;
    // exists() and remove() have to act on the link itself.
    ASSERT_EQ(::symlink("/nonexistent/target", QFile::encodeName(link).constData()), 0);
    FolderItem item(link);
    EXPECT_TRUE(item.exists());
    EXPECT_TRUE(item.isSymbolicLink());
    EXPECT_FALSE(item.isFolder());
    EXPECT_TRUE(item.remove()) << "removing a link removes the link, not its target";
    EXPECT_FALSE(item.exists());
}

TEST(FolderItemTest, ErrnoMapsToTheFileErrorCodes)
{
    EXPECT_EQ(FolderItem::errorCodeFromErrno(0), FolderItem::NoError);
    EXPECT_EQ(FolderItem::errorCodeFromErrno(ENOENT), FolderItem::FileNotFound);
    EXPECT_EQ(FolderItem::errorCodeFromErrno(EACCES), FolderItem::AccessDenied);
    EXPECT_EQ(FolderItem::errorCodeFromErrno(ENOSPC), FolderItem::DiskFull);
    // An errno without a code of its own is added to the base, so different causes stay apart and
    // the number can be recovered.
    EXPECT_EQ(FolderItem::errorCodeFromErrno(EIO), FolderItem::OtherErrorBase + EIO);
}
