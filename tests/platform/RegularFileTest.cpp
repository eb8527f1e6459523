/*
 * Checks that reading a path gives bytes only for a regular file within a size bound, and
 * otherwise a kind of failure and no bytes. The fixture makes files and links in a temporary
 * folder, and one table runs the read over ordinary files, links, missing paths, a folder, a FIFO
 * and devices. A separate case takes away a file's permission bits and drops root's powers to
 * reach the error of a failed open.
 */
#include "platform/RegularFile.h"

#include "FileFixtures.h"
#include "OpenTempFolder.h"
#include "WithoutRootPowers.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace RegularFile = krax::platform::RegularFile;
using Failure = RegularFile::Failure;

namespace {

class RegularFileTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }

    QString pathOf(const QString& name) const { return m_folder.filePath(name); }

    QString write(const QString& name, const QByteArray& bytes) const
    {
        // Closed when it goes out of scope, so the bytes have reached the file before a test uses
        // the returned path.
        QFile file(pathOf(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_EQ(file.write(bytes), bytes.size());
        return file.fileName();
    }

    QString link(const QString& name, const QString& target) const
    {
        // QFile::link takes the target first and the link's own path second. The target need not
        // exist, which the dangling link relies on.
        EXPECT_TRUE(QFile::link(target, pathOf(name)));
        return pathOf(name);
    }

private:
    // Open to others: a test that drops root's powers must meet the mode of
    // the file it set, not that of a private folder around it.
    krax::test::OpenTempFolder m_folder;
};

} // namespace

TEST_F(RegularFileTest, OnlyRegularFilesWithinTheBoundAreRead)
{
    const QString ten = write("ten bytes", "0123456789");
    const QString empty = write("empty", {});
    const QString folder = pathOf("folder");
    ASSERT_TRUE(QDir().mkdir(folder));
    // Opening a FIFO for reading normally blocks until a writer comes, so the guard is asked after
    // the loop whether a reader got stuck.
    krax::test::FifoGuard fifo(pathOf("fifo"));
    ASSERT_TRUE(fifo.made());

    struct Case
    {
        const char* name;
        QString path;
        // Inclusive bound in bytes: the file of ten bytes is read with 10 and refused with 9.
        qint64 largest;
        Failure failure;
        QByteArray bytes;
    };
    // A link is judged by what it leads to, so one to a missing target counts as missing. The type
    // counts, not just what a read would give: /dev/null would read as empty, yet it is refused
    // while the empty file succeeds.
    const Case cases[] = {
        {"a regular file", ten, RegularFile::kLargestSize, Failure::None, "0123456789"},
        {"exactly as large as allowed", ten, 10, Failure::None, "0123456789"},
        {"an empty file", empty, RegularFile::kLargestSize, Failure::None, {}},
        {"a link to a regular file", link("link", ten), RegularFile::kLargestSize, Failure::None,
         "0123456789"},
        {"one byte too large", ten, 9, Failure::TooLarge, {}},
        {"missing", pathOf("missing"), RegularFile::kLargestSize, Failure::Missing, {}},
        {"a link to nothing",
         link("dangling", pathOf("nowhere")),
         RegularFile::kLargestSize,
         Failure::Missing,
         {}},
        {"no path", QString(), RegularFile::kLargestSize, Failure::Missing, {}},
        {"a folder", folder, RegularFile::kLargestSize, Failure::NotRegular, {}},
        {"a FIFO", pathOf("fifo"), RegularFile::kLargestSize, Failure::NotRegular, {}},
        {"a device", "/dev/null", RegularFile::kLargestSize, Failure::NotRegular, {}},
        {"a link to an endless device",
         link("zero", "/dev/zero"),
         RegularFile::kLargestSize,
         Failure::NotRegular,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RegularFile::Contents contents = RegularFile::read(c.path, c.largest);
        EXPECT_EQ(contents.failure, c.failure);
        EXPECT_EQ(contents.ok(), c.failure == Failure::None);
        EXPECT_EQ(contents.bytes, c.bytes);
    }
    EXPECT_FALSE(fifo.readerWasStuck()) << "the FIFO was opened and waited on";
}

TEST_F(RegularFileTest, AFileThatCannotBeOpenedGivesItsError)
{
    const QString secret = write("secret", "hidden");
    ASSERT_EQ(::chmod(QFile::encodeName(secret).constData(), 0), 0);

    // Mode 0 refuses even the owner but not root, so without this a run as root would read the
    // file.
    const krax::test::WithoutRootPowers ordinaryUser;
    const RegularFile::Contents contents = RegularFile::read(secret);
    EXPECT_EQ(contents.failure, Failure::Unreadable);
    EXPECT_EQ(contents.error, EACCES);
    EXPECT_TRUE(contents.bytes.isEmpty());
}
