/*
 * Tests saving text and copying files in a way that keeps the old content until a complete new
 * file can take its place. The code under test writes a temporary file beside the destination and
 * then replaces the destination with it. Failures come from real permissions, links and folders,
 * or from a fault function called at named steps of the save. The modal seam collects message
 * boxes and a capture collects standard error, so a test can check the disk as well as how the
 * failure was reported. Tests that change the umask or the environment put them back themselves.
 */
#include "foundation/files/SafeSave.h"

#include "OpenTempFolder.h"
#include "ScriptedModalSeam.h"
#include "StandardErrorCapture.h"
#include "TempHomeTest.h"
#include "WithoutRootPowers.h"
#include "foundation/files/SafeSaveTesting.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace FolderItemExtension = krax::foundation::FolderItemExtension;
using krax::foundation::Text;
using krax::foundation::TextEncoding;
using krax::platform::FolderItem;
using krax::test::captureStandardError;
using krax::test::ScriptedModalSeam;

namespace {

using krax::test::kNobody;
using krax::test::kNoGroup;
using krax::test::WithoutRootPowers;

// Answers a marker text when the file cannot be opened, so a missing file is not mistaken for an
// empty one in a comparison.
QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Returns void because the ASSERT macros leave the function with a plain return. A failure here
// ends this helper and marks the test as failed, but the calling test goes on.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(content), content.size());
}

// Follows symbolic links, so a link gives the status of the file it leads to. The structure starts
// zeroed and the result of the call is not checked: a missing path shows up as mode 0 and inode 0
// in the comparisons.
struct stat statusOf(const QString& path)
{
    struct stat status = {};
    ::stat(QFile::encodeName(path).constData(), &status);
    return status;
}

// Hidden and System widen the listing beyond plain visible files, so a leftover is not missed for
// its kind. Tests expect an empty list after a save, except where a failed replacement keeps the
// new content.
QStringList temporaryFilesIn(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("TVXTemp-*")}, QDir::Files | QDir::Hidden | QDir::System);
}

// A group other than the current one that the current user may give a file.
std::optional<gid_t> anotherGroup()
{
    // Root may give a file to a group it does not belong to; other users may choose only among
    // their own groups, which the loop below searches.
    if (::geteuid() == 0)
        return kNoGroup;
    gid_t groups[256];
    // getgroups() answers -1 on failure, for example when the user has more than 256 groups. The
    // loop then does not run and the function answers nothing, which makes the caller leave the
    // group alone.
    const int count = ::getgroups(256, groups);
    for (int index = 0; index < count; ++index) {
        if (groups[index] != ::getegid())
            return groups[index];
    }
    return std::nullopt;
}

// GoogleTest builds a new fixture object for each test, so files and collected messages do not
// carry over from one test to the next. Within one test they do, which is why loops over cases
// clear the messages.
class SafeSaveTest : public krax::test::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        ASSERT_TRUE(m_folder.isValid());
    }

    QString folder() const { return m_folder.path(); }
    QString pathOf(const QString& name) const { return m_folder.filePath(name); }

    // Collects the texts of plain message boxes in plainMessages, so a test can compare them and
    // can also prove that none was shown.
    ScriptedModalSeam modal;

private:
    // Reachable by "nobody" too, for the tests that drop root's powers.
    krax::test::OpenTempFolder m_folder;
};

const Text kNewText = Text::fromString(QStringLiteral("<levels>new ✓</levels>\n"));
const QByteArray kOldContent = "<levels>the user's old levels</levels>\n";

} // namespace

TEST_F(SafeSaveTest, WritesEachEncodingsMarkBeforeTheUnchangedBytes)
{
    struct Case
    {
        std::optional<TextEncoding> encoding;
        // Marks are built with an explicit length because some contain zero bytes. Without it, the
        // UTF-32 big-endian mark would end at its first byte and be empty.
        QByteArray mark;
    };
    const Case cases[] = {
        {std::nullopt, {}},
        {TextEncoding::UTF8, {}},
        {TextEncoding::UTF16BE, QByteArray("\xFE\xFF", 2)},
        {TextEncoding::UTF16LE, QByteArray("\xFF\xFE", 2)},
        {TextEncoding::UTF32BE, QByteArray("\x00\x00\xFE\xFF", 4)},
        {TextEncoding::UTF32LE, QByteArray("\xFF\xFE\x00\x00", 4)},
        {TextEncoding::UTF16, QByteArray("\xFF\xFE", 2)},         // Qt writes it little-endian here
        {TextEncoding::UTF32, QByteArray("\xFF\xFE\x00\x00", 4)}, // likewise
        {TextEncoding::WindowsLatin1, {}},
        {TextEncoding::ISOLatin1, {}},
        {TextEncoding::ASCII, {}},
    };
    for (const Case& entry : cases) {
        const QString label =
            entry.encoding ? krax::foundation::internetName(*entry.encoding) : QStringLiteral("none");
        SCOPED_TRACE(label.toStdString());
        // The row without an encoding uses raw bytes. A lone 0xE4 is not valid UTF-8, so a
        // conversion on the way to the file would change it and fail the comparison below.
        const Text text = entry.encoding ? Text::fromString(QStringLiteral("Dä"), *entry.encoding)
                                         : Text(QByteArray("D\xE4"));

        // The "x" already in the array shows that the mark is appended and does not replace what
        // was there: big-endian UTF-16 gives x, FE, FF.
        QByteArray appended("x");
        FolderItemExtension::WriteEncodingBitsTVX(appended, text);
        EXPECT_EQ(appended, "x" + entry.mark);

        QByteArray written;
        // The overload for a device starts from an empty buffer and also reports success, even for
        // encodings that have no mark to write.
        QBuffer buffer(&written);
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(FolderItemExtension::WriteEncodingBitsTVX(buffer, text));
        EXPECT_EQ(written, entry.mark) << "the mark and nothing else";

        // The label is part of the name, so each encoding gets a file of its own and no round
        // replaces the file of an earlier one.
        const QString path = pathOf(label + QStringLiteral(".txt"));
        ASSERT_TRUE(FolderItemExtension::SaveInfoToFileTVX(FolderItem(path), text, true));
        EXPECT_EQ(contentsOf(path), entry.mark + text.bytes());
    }
    EXPECT_TRUE(modal.plainMessages.isEmpty()) << modal.plainMessages.join(QLatin1Char('|')).toStdString();
}

TEST_F(SafeSaveTest, ReplacesAnExistingFileAndKeepsItsModeGroupAndOwner)
{
    const QString path = pathOf(QStringLiteral("levels.plist"));
    writeFile(path, kOldContent);
    const QByteArray native = QFile::encodeName(path);
    // 0640 differs from the 0600 of a fresh temporary file and from the 0644 that a umask of 022
    // gives, so finding it afterwards shows that the mode was carried over from the old file.
    ASSERT_EQ(::chmod(native.constData(), 0640), 0);
    const std::optional<gid_t> group = anotherGroup();
    if (group) {
        // An id of -1 tells chown() to leave that half alone: here the owner stays and the group
        // changes, and further down it is the other way round.
        ASSERT_EQ(::chown(native.constData(), uid_t(-1), *group), 0);
    }
    // Giving a file to another owner takes root's powers, so the owner is set and compared only
    // when the test runs as root. Mode and group are compared in both cases.
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(native.constData(), kNobody, gid_t(-1)), 0);
    }
    // Taken after the changes of mode, group and owner and before the save, because the inode and
    // the ids are compared with it later.
    const struct stat before = statusOf(path);

    const std::optional<FolderItem> destination = FolderItem(path);
    ASSERT_TRUE(FolderItemExtension::SaveInfoToFileTVX(destination, kNewText, true));

    EXPECT_EQ(contentsOf(path), kNewText.bytes());
    const struct stat after = statusOf(path);
    EXPECT_NE(after.st_ino, before.st_ino) << "a new file took the old one's place";
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(after.st_gid, before.st_gid);
    if (root) {
        EXPECT_EQ(after.st_uid, kNobody);
    }
    // The destination item must still name the path it was made with, although the file behind
    // that name is now another one.
    EXPECT_EQ(destination->path(), path);
    EXPECT_TRUE(temporaryFilesIn(folder()).isEmpty());
    EXPECT_TRUE(modal.plainMessages.isEmpty());
}

TEST_F(SafeSaveTest, ANewFileGetsTheDefaultModeNotThePrivateOne)
{
    // The umask belongs to the whole process. The result is therefore kept in a variable and the
    // old mask put back before ASSERT_TRUE, which could leave the test early.
    const mode_t previousMask = ::umask(027);
    const QString path = pathOf(QStringLiteral("new.plist"));
    const bool saved = FolderItemExtension::SaveInfoToFileTVX(FolderItem(path), kNewText, true);
    ::umask(previousMask);

    ASSERT_TRUE(saved);
    EXPECT_EQ(contentsOf(path), kNewText.bytes());
    EXPECT_EQ(statusOf(path).st_mode & 07777, 0640u) << "0666 less the umask 027";
    EXPECT_TRUE(temporaryFilesIn(folder()).isEmpty());
}

TEST_F(SafeSaveTest, ASaveThroughSymbolicLinksReplacesTheFileTheyLeadToAndKeepsThem)
{
    // The levels live in another folder; the user's path reaches them through
    // a relative link, itself reached through a second link.
    const QString elsewhere = pathOf(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkdir(elsewhere));
    const QString real = elsewhere + QStringLiteral("/levels.plist");
    writeFile(real, kOldContent);
    // An unusual mode, so that the real file's own mode can be told from a default one after the
    // save.
    ASSERT_EQ(::chmod(QFile::encodeName(real).constData(), 0604), 0);
    const QString firstLink = pathOf(QStringLiteral("levels link"));
    const QString secondLink = pathOf(QStringLiteral("levels.plist"));
    ASSERT_EQ(::symlink("elsewhere/levels.plist", QFile::encodeName(firstLink).constData()), 0);
    ASSERT_EQ(::symlink("levels link", QFile::encodeName(secondLink).constData()), 0);
    const struct stat before = statusOf(real);

    const std::optional<FolderItem> destination = FolderItem(secondLink);
    ASSERT_TRUE(FolderItemExtension::SaveInfoToFileTVX(destination, kNewText, true));

    EXPECT_EQ(contentsOf(real), kNewText.bytes());
    EXPECT_NE(statusOf(real).st_ino, before.st_ino) << "a new file took the old one's place";
    EXPECT_EQ(statusOf(real).st_mode & 07777, 0604u);
    // symLinkTarget() answers an absolute path, so the stored text "levels link" compares equal to
    // firstLink. Both links must still be links with their old targets; a rename onto the path as
    // given would have put a plain file in place of the second one.
    EXPECT_EQ(QFileInfo(secondLink).symLinkTarget(), firstLink);
    EXPECT_EQ(QFileInfo(firstLink).symLinkTarget(), real);
    EXPECT_EQ(destination->path(), secondLink);
    // Two folders are searched because a temporary file could have been left beside the link the
    // caller named or beside the real file in the other folder.
    EXPECT_TRUE(temporaryFilesIn(folder()).isEmpty());
    EXPECT_TRUE(temporaryFilesIn(elsewhere).isEmpty());
    EXPECT_TRUE(modal.plainMessages.isEmpty());

    // The replacement step on its own follows the links as well, and hands
    // back the path it was given.
    std::optional<FolderItem> temporary = FolderItemExtension::GetTempFolderItemTVX(true, QString());
    ASSERT_TRUE(temporary.has_value());
    writeFile(temporary->path(), "applied");
    // Names the second link again, so the replacement has to go through two links to reach the
    // real file, just as the full save did.
    std::optional<FolderItem> applied = FolderItem(secondLink);
    EXPECT_TRUE(FolderItemExtension::ApplyTempFile(temporary, applied, false));
    EXPECT_EQ(contentsOf(real), "applied");
    EXPECT_TRUE(QFileInfo(secondLink).isSymLink());
    ASSERT_TRUE(applied.has_value());
    EXPECT_EQ(applied->path(), secondLink);
    EXPECT_TRUE(temporaryFilesIn(elsewhere).isEmpty());
    EXPECT_TRUE(modal.plainMessages.isEmpty());
}

TEST_F(SafeSaveTest, ARelativeLinkClimbsFromTheFolderItReallyStandsIn)
{
    // "shortcut" leads to real/sub, and the link inside it names "../f": the
    // kernel takes ".." of real/sub, not of the folder "shortcut" stands in,
    // so the levels are real/f and an unrelated file "f" beside "shortcut"
    // must stay as it is.
    const QString real = pathOf(QStringLiteral("real"));
    ASSERT_TRUE(QDir().mkpath(real + QStringLiteral("/sub")));
    ASSERT_EQ(::symlink("real/sub", QFile::encodeName(pathOf(QStringLiteral("shortcut"))).constData()), 0);
    const QString link = pathOf(QStringLiteral("shortcut/levels.plist"));
    ASSERT_EQ(::symlink("../f", QFile::encodeName(link).constData()), 0);
    writeFile(real + QStringLiteral("/f"), kOldContent);
    writeFile(pathOf(QStringLiteral("f")), "unrelated");

    ASSERT_TRUE(FolderItemExtension::SaveInfoToFileTVX(FolderItem(link), kNewText, true));

    EXPECT_EQ(contentsOf(real + QStringLiteral("/f")), kNewText.bytes());
    EXPECT_EQ(contentsOf(pathOf(QStringLiteral("f"))), "unrelated");
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    // The folder of real/f is searched, as that is where a temporary file beside the true
    // destination would stand.
    EXPECT_TRUE(temporaryFilesIn(real).isEmpty());
}

TEST_F(SafeSaveTest, ALinkToNothingGetsItsFileAndALinkLoopIsRefused)
{
    const QString dangling = pathOf(QStringLiteral("new levels"));
    // The link names a file that does not exist yet. The save has to create created.plist and
    // leave the link standing, not put a plain file where the link is.
    ASSERT_EQ(::symlink("created.plist", QFile::encodeName(dangling).constData()), 0);
    ASSERT_TRUE(FolderItemExtension::SaveInfoToFileTVX(FolderItem(dangling), kNewText, true));
    EXPECT_TRUE(QFileInfo(dangling).isSymLink());
    EXPECT_EQ(contentsOf(pathOf(QStringLiteral("created.plist"))), kNewText.bytes());

    const QString loop = pathOf(QStringLiteral("loop"));
    // The link names itself, so following it never reaches a file. The save must give up and
    // report it, not replace the link.
    ASSERT_EQ(::symlink("loop", QFile::encodeName(loop).constData()), 0);
    EXPECT_FALSE(FolderItemExtension::SaveInfoToFileTVX(FolderItem(loop), kNewText, true));
    ASSERT_EQ(modal.plainMessages.size(), 1);
    const QString& shown = modal.plainMessages.first();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Failed to copy temporary file to destination file.\n\n")))
        << shown.toStdString();
    // "To:" shows the path the caller passed in, not one reached by following links.
    EXPECT_TRUE(shown.endsWith(QStringLiteral("\nTo: ") + loop)) << shown.toStdString();
    EXPECT_TRUE(QFileInfo(loop).isSymLink());
    // The message names the temporary file that holds the new content.
    const QString from = shown.section(QStringLiteral("\nFrom: "), 1).section(QLatin1Char('\n'), 0, 0);
    // The first section() takes what follows "From: " and the second cuts that at the next line
    // break, which leaves the bare path.
    EXPECT_EQ(contentsOf(from), kNewText.bytes());
}

TEST_F(SafeSaveTest, AFolderThatCannotBeWrittenLeavesTheOldFileAsItWas)
{
    const QString locked = pathOf(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkdir(locked));
    const QString path = locked + QStringLiteral("/levels.plist");
    writeFile(path, kOldContent);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
    // Without write permission on the folder no entry can be added to it, so the temporary file
    // beside the destination cannot be made. The file itself stays writable for its owner, which
    // puts the failure down to the folder.
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0555), 0);

    // Starts as true, so the later check for false holds only if the save ran and answered false.
    bool saved = true;
    {
        // Root passes permission checks regardless of the mode, so the save must run without those
        // powers. The block limits this to the save, and the folder gets its write permission back
        // after it.
        WithoutRootPowers unprivileged;
        if (WithoutRootPowers::canCreateIn(locked)) {
            ::chmod(QFile::encodeName(locked).constData(), 0755);
            GTEST_SKIP() << "permission checks do not apply here, even as the user nobody";
        }
        saved = FolderItemExtension::SaveInfoToFileTVX(FolderItem(path), kNewText, true);
    }
    ::chmod(QFile::encodeName(locked).constData(), 0755);

    EXPECT_FALSE(saved);
    EXPECT_EQ(contentsOf(path), kOldContent);
    // 13 is EACCES on Linux, and "Permission denied" is the system's text for it. The message
    // speaks of a write error, not of a failed replacement, because the save stopped before there
    // was a file to move.
    EXPECT_EQ(modal.plainMessages,
              QStringList{QStringLiteral("There was en error writing to the destination file.\n\n"
                                         "Error Number: 13\nError Message: Permission denied")});
    EXPECT_TRUE(temporaryFilesIn(locked).isEmpty());
}

TEST_F(SafeSaveTest, ASaveInterruptedBeforeTheReplacementLeavesTheOldFileWhole)
{
    const QString path = pathOf(QStringLiteral("levels.plist"));
    writeFile(path, kOldContent);

    QString temporaryPath;
    QByteArray oldContentAtTheInterruption;
    QByteArray temporaryContentAtTheInterruption;
    // The save calls this at its steps with the temporary file in use. Answering 0 lets it go on;
    // an errno value makes it fail at that step as if the system had reported the error.
    const auto interruptBeforeReplacing = [&](FolderItemExtension::testing::SaveStep step,
                                              const FolderItem& temporary) {
        if (step != FolderItemExtension::testing::SaveStep::ReadyToReplace)
            return 0;
        // Path and contents are recorded while the save is held at this step, since afterwards the
        // state at that moment can no longer be seen.
        temporaryPath = temporary.path();
        oldContentAtTheInterruption = contentsOf(path);
        temporaryContentAtTheInterruption = contentsOf(temporaryPath);
        // EIO is 5 on Linux and appears in the expected message as code 1005.
        return EIO;
    };
    EXPECT_FALSE(FolderItemExtension::testing::SaveInfoToFileWithFault(FolderItem(path), kNewText, true,
                                                                       interruptBeforeReplacing));

    EXPECT_EQ(oldContentAtTheInterruption, kOldContent);
    EXPECT_EQ(temporaryContentAtTheInterruption, kNewText.bytes()) << "the new content was complete";
    // Standing in the same folder keeps both names on one file system, which rename() needs to
    // swap the file in a single step.
    EXPECT_EQ(QFileInfo(temporaryPath).path(), folder()) << "written beside the destination";
    EXPECT_TRUE(QFileInfo(temporaryPath).fileName().startsWith(QLatin1String("TVXTemp-")));
    EXPECT_EQ(contentsOf(path), kOldContent);
    EXPECT_EQ(modal.plainMessages,
              QStringList{QStringLiteral("Failed to copy temporary file to destination file.\n\n"
                                         "Unknown File System Error (Code 1005).\n\n"
                                         "From: %1\nTo: %2")
                              .arg(temporaryPath, path)});
    // The message names the file that holds the new content, so it must still be there.
    EXPECT_EQ(temporaryFilesIn(folder()), QStringList{QFileInfo(temporaryPath).fileName()});
    EXPECT_EQ(contentsOf(temporaryPath), kNewText.bytes());
}

TEST_F(SafeSaveTest, AWriteErrorIsShownOrLoggedAsAsked)
{
    const QString message = QStringLiteral("There was en error writing to the destination file.\n\n"
                                           "Error Number: 28\nError Message: No space left on device");
    // Reports a full disk once the content has been written, the point where a write failure would
    // come to light. ENOSPC is 28 on Linux, the number in the expected message.
    const auto diskFull = [](FolderItemExtension::testing::SaveStep step, const FolderItem&) {
        return step == FolderItemExtension::testing::SaveStep::ContentWritten ? ENOSPC : 0;
    };
    const QString path = pathOf(QStringLiteral("levels.plist"));
    writeFile(path, kOldContent);

    // Each round checks both outlets: the one asked for must hold the message and the other must
    // stay empty, so an error is neither lost nor reported twice.
    for (const bool showErrors : {true, false}) {
        SCOPED_TRACE(showErrors ? "show errors" : "log only");
        // The seam adds to its list, so without this the second round would still see the message
        // of the first.
        modal.plainMessages.clear();
        bool saved = true;
        const QByteArray logged = captureStandardError([&] {
            saved = FolderItemExtension::testing::SaveInfoToFileWithFault(FolderItem(path), kNewText,
                                                                          showErrors, diskFull);
        });
        EXPECT_FALSE(saved);
        EXPECT_EQ(contentsOf(path), kOldContent);
        // A write error removes the temporary file, as its content may be incomplete. This differs
        // from a failed replacement, where the file is whole and is kept for the user.
        EXPECT_TRUE(temporaryFilesIn(folder()).isEmpty());
        if (showErrors) {
            EXPECT_EQ(modal.plainMessages, QStringList{message});
            EXPECT_TRUE(logged.isEmpty()) << logged.toStdString();
        } else {
            EXPECT_TRUE(modal.plainMessages.isEmpty());
            // The log line has the program's name in front and one line break at the end; the text
            // between is the same as in the message box.
            EXPECT_EQ(logged, "krax-daror-editor: " + message.toUtf8() + "\n");
        }
    }
}

TEST_F(SafeSaveTest, DestinationsThatCannotBeSavedTo)
{
    const QString file = pathOf(QStringLiteral("a file"));
    writeFile(file, "x");
    const QString folderAsDestination = pathOf(QStringLiteral("a folder"));
    ASSERT_TRUE(QDir().mkdir(folderAsDestination));
    const QString noTemporaryFolder =
        QStringLiteral("Failed to save out file content as the temporary folder could not be found.\n\n"
                       "Please report this error to Tarvio Software.");

    struct Case
    {
        const char* name;
        std::optional<FolderItem> destination;
        bool showErrors;
        // The messages expected in order, empty for the quiet row. A "%1" in the text marks the
        // row whose message contains a random file name and so cannot be compared as a whole.
        QStringList messages;
    };
    const Case cases[] = {
        {"no destination",
         std::nullopt,
         true,
         {QStringLiteral("The destination location could not be found.")}},
        {"missing folder",
         FolderItem(pathOf(QStringLiteral("missing/levels.plist"))),
         true,
         {noTemporaryFolder}},
        {"missing folder, quiet", FolderItem(pathOf(QStringLiteral("missing/levels.plist"))), false, {}},
        {"folder is a file", FolderItem(file + QStringLiteral("/levels.plist")), true, {noTemporaryFolder}},
        {"destination is a folder",
         FolderItem(folderAsDestination),
         true,
         {QStringLiteral("Failed to copy temporary file to destination file.\n\n%1\n\nFrom: %2\nTo: %3")}},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        modal.plainMessages.clear();
        EXPECT_FALSE(FolderItemExtension::SaveInfoToFileTVX(entry.destination, kNewText, entry.showErrors));
        // Has to be an ASSERT: first() is called on the list below and must not run on an empty
        // one.
        ASSERT_EQ(modal.plainMessages.size(), entry.messages.size());
        if (!entry.messages.isEmpty() && entry.messages.first().contains(QLatin1String("%1"))) {
            // The temporary file's name is random: match the message around it.
            const QString& shown = modal.plainMessages.first();
            EXPECT_TRUE(
                shown.startsWith(QStringLiteral("Failed to copy temporary file to destination file.\n\n")))
                << shown.toStdString();
            EXPECT_TRUE(shown.endsWith(QStringLiteral("\nTo: ") + folderAsDestination))
                << shown.toStdString();
            // The file named after "From: " keeps the new content; tidy it away for the checks below.
            const QString from =
                shown.section(QStringLiteral("\nFrom: "), 1).section(QLatin1Char('\n'), 0, 0);
            EXPECT_EQ(contentsOf(from), kNewText.bytes());
            // A failed replacement keeps the temporary file in the fixture's folder. Without this
            // removal, the search for leftovers at the end of the test would find it.
            EXPECT_TRUE(QFile::remove(from)) << from.toStdString();
        } else {
            EXPECT_EQ(modal.plainMessages, entry.messages);
        }
    }
    // The folder given as a destination must still be a folder with nothing moved into it, and the
    // file used as a parent folder must keep its content.
    EXPECT_TRUE(QFileInfo(folderAsDestination).isDir());
    EXPECT_EQ(QDir(folderAsDestination).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    EXPECT_EQ(contentsOf(file), "x");
    EXPECT_EQ(temporaryFilesIn(folder()), QStringList());
}

TEST_F(SafeSaveTest, TemporaryNamesAreRandomUnusedAndPrivateWhenCreated)
{
    const QRegularExpression form(QStringLiteral("^TVXTemp-[a-z0-9]{20}$"));
    QSet<QString> names;
    // With 20 characters from a set of 36 there are 36^20 names, so a repeat within 200 draws
    // points to a broken generator and not to bad luck.
    for (int draw = 0; draw < 200; ++draw) {
        const std::optional<FolderItem> item = FolderItemExtension::GetTempFolderItemTVX(false, QString());
        ASSERT_TRUE(item.has_value());
        EXPECT_TRUE(form.match(item->name()).hasMatch()) << item->name().toStdString();
        EXPECT_EQ(item->parent()->path(), QDir::tempPath());
        // The first argument is false, so a name is chosen but no file is made under it.
        EXPECT_FALSE(item->exists());
        names.insert(item->name());
    }
    EXPECT_EQ(names.size(), 200) << "no name drawn twice";

    // The extension goes after the 20 random characters as given, dot included.
    const std::optional<FolderItem> withExtension = FolderItemExtension::GetTempFolderItemTVX(false, ".html");
    ASSERT_TRUE(withExtension.has_value());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^TVXTemp-[a-z0-9]{20}\\.html$"))
                    .match(withExtension->name())
                    .hasMatch())
        << withExtension->name().toStdString();

    // With true the file is made at once, empty and readable only by its owner, so the name is
    // taken before the caller writes to it.
    std::optional<FolderItem> created = FolderItemExtension::GetTempFolderItemTVX(true, ".txt");
    ASSERT_TRUE(created.has_value());
    const struct stat status = statusOf(created->path());
    EXPECT_TRUE(S_ISREG(status.st_mode));
    EXPECT_EQ(status.st_size, 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u) << "the shared temporary folder is readable by others";
    // The file lies in the shared temporary folder, outside the fixture's own, so the test has to
    // remove it itself.
    EXPECT_TRUE(created->remove());
}

TEST_F(SafeSaveTest, NoTemporaryItemWithoutATemporaryFolder)
{
    // The old value is kept because TMPDIR holds for the whole process. A null array means the
    // variable was not set, which is different from set but empty, and the end of the test
    // restores either state.
    const QByteArray previous = qgetenv("TMPDIR");
    const QString file = pathOf(QStringLiteral("not a folder"));
    writeFile(file, "x");
    // One path names nothing and the other names a plain file, so the check has to ask for a
    // folder and not merely for something that exists.
    for (const QString& temporaryFolder : {pathOf(QStringLiteral("missing")), file}) {
        SCOPED_TRACE(temporaryFolder.toStdString());
        qputenv("TMPDIR", QFile::encodeName(temporaryFolder));
        // Non-fatal checks, so a failing row still reaches the code that restores TMPDIR.
        EXPECT_FALSE(FolderItemExtension::GetTempFolderItemTVX(false, QString()).has_value());
        EXPECT_FALSE(FolderItemExtension::GetTempFolderItemTVX(true, QString()).has_value());
    }
    if (previous.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", previous);
}

TEST_F(SafeSaveTest, ATemporaryFileFromElsewhereIsCopiedInAndRemoved)
{
    // Made in the system's temporary folder, while the destination is in the fixture's folder, so
    // the two need not share a file system and a rename between them might not be possible.
    std::optional<FolderItem> temporary = FolderItemExtension::GetTempFolderItemTVX(true, QString());
    ASSERT_TRUE(temporary.has_value());
    writeFile(temporary->path(), "new content");
    const QString path = pathOf(QStringLiteral("report.txt"));
    writeFile(path, kOldContent);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0604), 0);

    std::optional<FolderItem> destination = FolderItem(path);
    EXPECT_TRUE(FolderItemExtension::ApplyTempFile(temporary, destination, false));

    EXPECT_EQ(contentsOf(path), "new content");
    // The mode comes from the file that was replaced; the temporary file itself was made with
    // 0600.
    EXPECT_EQ(statusOf(path).st_mode & 07777, 0604u);
    EXPECT_FALSE(QFileInfo::exists(temporary->path()));
    ASSERT_TRUE(destination.has_value());
    EXPECT_EQ(destination->path(), path);
    EXPECT_TRUE(temporaryFilesIn(folder()).isEmpty());
    EXPECT_TRUE(modal.plainMessages.isEmpty());
}

TEST_F(SafeSaveTest, ATemporaryFileThatCannotBeRemovedAfterTheReplacementIsOnlyLogged)
{
    const QString sourceFolder = pathOf(QStringLiteral("source"));
    const QString targetFolder = pathOf(QStringLiteral("target"));
    ASSERT_TRUE(QDir().mkdir(sourceFolder));
    ASSERT_TRUE(QDir().mkdir(targetFolder));
    // Named and written by hand, since this file must stand in a folder whose permissions the test
    // controls.
    const QString sourcePath = sourceFolder + QStringLiteral("/TVXTemp-stuck");
    writeFile(sourcePath, "new content");
    ASSERT_EQ(::chmod(QFile::encodeName(sourcePath).constData(), 0644), 0);
    // Deleting a file takes write permission on its folder, not on the file. With 0555 here and
    // 0644 on the file, it can be read and copied by another user but not removed.
    ASSERT_EQ(::chmod(QFile::encodeName(sourceFolder).constData(), 0555), 0);
    // The user without root's powers must be able to create the temporary file and the report
    // here, so the folder is open to everyone.
    ASSERT_EQ(::chmod(QFile::encodeName(targetFolder).constData(), 0777), 0);
    const QString path = targetFolder + QStringLiteral("/report.txt");

    bool applied = false;
    {
        // A separate trial ahead of the real run: GTEST_SKIP returns from the function it stands
        // in, and inside the lambda below it would leave only the lambda.
        WithoutRootPowers unprivileged;
        if (WithoutRootPowers::canCreateIn(sourceFolder)) {
            ::chmod(QFile::encodeName(sourceFolder).constData(), 0755);
            GTEST_SKIP() << "permission checks do not apply here, even as the user nobody";
        }
    }
    // The capture is made before the change of user, which need not be
    // allowed to make files where the capture goes.
    const QByteArray logged = captureStandardError([&] {
        // Permissions are dropped inside the captured call, so the capture is already in place
        // when this happens.
        WithoutRootPowers unprivileged;
        std::optional<FolderItem> temporary = FolderItem(sourcePath);
        std::optional<FolderItem> destination = FolderItem(path);
        applied = FolderItemExtension::ApplyTempFile(temporary, destination, false);
    });
    ::chmod(QFile::encodeName(sourceFolder).constData(), 0755);

    // The replacement has succeeded by the time the removal fails, so the call answers true and
    // the leftover earns a log line but no message box, although logOnly is false.
    EXPECT_TRUE(applied) << "the destination holds the new content";
    EXPECT_EQ(contentsOf(path), "new content");
    EXPECT_EQ(
        logged,
        QStringLiteral("krax-daror-editor: Failed to delete temp file: 102(%1)\n").arg(sourcePath).toUtf8());
    EXPECT_TRUE(modal.plainMessages.isEmpty());
    EXPECT_TRUE(temporaryFilesIn(targetFolder).isEmpty());
}

TEST_F(SafeSaveTest, ReplacementFailuresGoToTheMessageBoxOrTheLog)
{
    const QString sourcePath = pathOf(QStringLiteral("TVXTemp-source"));
    writeFile(sourcePath, "new content");
    // Never created: the item has a valid path with no file behind it, which is a different case
    // from having no item at all.
    const QString missingSource = pathOf(QStringLiteral("TVXTemp-missing"));
    const QString path = pathOf(QStringLiteral("levels.plist"));
    writeFile(path, kOldContent);

    struct Case
    {
        const char* name;
        std::optional<FolderItem> temporary;
        std::optional<FolderItem> destination;
        QString message;
    };
    const Case cases[] = {
        {"no destination", FolderItem(sourcePath), std::nullopt,
         QStringLiteral("The destination location could not be found.")},
        {"no temporary file", std::nullopt, FolderItem(path),
         QStringLiteral("The source file could not be found.")},
        {"temporary file missing on disk", FolderItem(missingSource), FolderItem(path),
         QStringLiteral("Failed to copy temporary file to destination file.\n\n"
                        "FileNotFound (Code 101).\n\nThe file was not found.\n\nFrom: %1\nTo: %2")
             .arg(missingSource, path)},
    };
    for (const Case& entry : cases) {
        for (const bool logOnly : {false, true}) {
            SCOPED_TRACE(std::string(entry.name) + (logOnly ? ", log only" : ", message box"));
            modal.plainMessages.clear();
            // Each round works on its own copies, so whatever a call does to its arguments cannot
            // affect the next one.
            std::optional<FolderItem> temporary = entry.temporary;
            std::optional<FolderItem> destination = entry.destination;
            bool applied = true;
            const QByteArray logged = captureStandardError(
                [&] { applied = FolderItemExtension::ApplyTempFile(temporary, destination, logOnly); });
            EXPECT_FALSE(applied);
            if (logOnly) {
                EXPECT_TRUE(modal.plainMessages.isEmpty());
                // With logOnly the same text goes to standard error, prefixed with the program's
                // name, and the list of message boxes stays empty.
                EXPECT_EQ(logged, "krax-daror-editor: " + entry.message.toUtf8() + "\n");
            } else {
                EXPECT_EQ(modal.plainMessages, QStringList{entry.message});
                EXPECT_TRUE(logged.isEmpty());
            }
            EXPECT_EQ(contentsOf(path), kOldContent);
        }
    }
    // The file went through the failing calls without a destination, in both modes, and must still
    // be there for the caller to use.
    EXPECT_EQ(contentsOf(sourcePath), "new content") << "a failed replacement leaves the temporary file";
}

TEST_F(SafeSaveTest, ACopyReplacesTheFileWholeAndOnlyReadsItsSource)
{
    using Stage = FolderItemExtension::CopyOutcome::Stage;
    using FolderItemExtension::testing::SaveStep;
    const QString source = pathOf("source.plist");
    const QString target = pathOf("target.plist");
    writeFile(source, "new bytes");
    writeFile(target, kOldContent);
    ::chmod(QFile::encodeName(target).constData(), 0640);

    struct Case
    {
        const char* name;
        QString source;
        // Called at the steps of the copy like the fault of a save. The rows with an empty one
        // inject nothing, so their failure comes from the source itself.
        FolderItemExtension::testing::SaveFault fault;
        // Tells whether the bytes could not be brought over (Copy) or were complete but could not
        // take the target's place (Replace). The error code alone does not show that.
        Stage failedAt;
        int errorCode;
    };
    // A simulated ENOSPC after the content is written counts as Copy, and a simulated EACCES just
    // before the swap counts as Replace. The remaining rows fail in Copy. A plain open of a FIFO
    // for reading waits for a writer, so a source of that kind has to be turned away.
    const QList<Case> failures{
        {"the disk fills up during the copy", source,
         [](SaveStep step, const FolderItem&) { return step == SaveStep::ContentWritten ? ENOSPC : 0; },
         Stage::Copy, FolderItem::DiskFull},
        {"the rename is refused", source,
         [](SaveStep step, const FolderItem&) { return step == SaveStep::ReadyToReplace ? EACCES : 0; },
         Stage::Replace, FolderItem::AccessDenied},
        {"no source", pathOf("gone.plist"), {}, Stage::Copy, FolderItem::FileNotFound},
        // Neither may block or run without end; both fail at once.
        {"a FIFO as source", pathOf("pipe"), {}, Stage::Copy, FolderItem::errorCodeFromErrno(EINVAL)},
        {"a folder as source", folder(), {}, Stage::Copy, FolderItem::errorCodeFromErrno(EISDIR)},
    };
    // The table above stores only the path, so the pipe may be made after it, but it must exist
    // before the loop or its row would report a missing file.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pathOf("pipe")).constData(), 0600), 0);
    for (const Case& c : failures) {
        const FolderItemExtension::CopyOutcome outcome =
            FolderItemExtension::testing::CopyFileReplacingWithFault(FolderItem(c.source), FolderItem(target),
                                                                     c.fault);
        EXPECT_EQ(outcome.failedAt, c.failedAt) << c.name;
        EXPECT_EQ(outcome.errorCode, c.errorCode) << c.name;
        EXPECT_EQ(contentsOf(target), kOldContent) << c.name;
        // Holds for the refused rename as well. A failed save keeps its temporary file for the new
        // content, but here the source still has the bytes, so nothing needs to stay behind.
        EXPECT_TRUE(temporaryFilesIn(folder()).isEmpty()) << c.name;
    }

    const FolderItemExtension::CopyOutcome copied =
        FolderItemExtension::CopyFileReplacingTVX(FolderItem(source), FolderItem(target));
    EXPECT_TRUE(copied.succeeded());
    EXPECT_EQ(contentsOf(target), "new bytes");
    // The target keeps the 0640 it had before, whatever mode the source has.
    EXPECT_EQ(statusOf(target).st_mode & 07777, 0640u);
    EXPECT_EQ(contentsOf(source), "new bytes");
    EXPECT_TRUE(temporaryFilesIn(folder()).isEmpty());

    // A new file gets the default mode, not the private one of the temporary file.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    EXPECT_TRUE(FolderItemExtension::CopyFileReplacingTVX(FolderItem(source), FolderItem(pathOf("new.plist")))
                    .succeeded());
    // The mask can only be read by setting another one, hence the pair of umask() calls above.
    // With a mask of 022 the expected mode is 0666 & ~022 = 0644.
    EXPECT_EQ(statusOf(pathOf("new.plist")).st_mode & 07777, 0666u & ~mask);
}

TEST_F(SafeSaveTest, OnlyTheTemporaryFilesOwnNamesCountAsTemporary)
{
    // The name must be the prefix and exactly 20 characters from a-z and 0-9; twenty zeros fit
    // that form as well.
    for (const char* name : {"TVXTemp-abcdefghij0123456789", "TVXTemp-00000000000000000000"})
        EXPECT_TRUE(FolderItemExtension::IsTempFileNameTVX(name)) << name;
    // The first two rows have 19 and 21 characters after the prefix. The others break the form by
    // capitals, an extension, a missing random part, a foreign name and a letter before the
    // prefix. A temporary name made with an extension such as ".html" therefore does not count.
    for (const char* name : {"TVXTemp-abcdefghij012345678", "TVXTemp-abcdefghij01234567890",
                             "TVXTemp-ABCDEFGHIJ0123456789", "TVXTemp-abcdefghij0123456789.html", "TVXTemp-",
                             "KRAX Levels.plist", "xTVXTemp-abcdefghij0123456789"})
        EXPECT_FALSE(FolderItemExtension::IsTempFileNameTVX(name)) << name;
}
