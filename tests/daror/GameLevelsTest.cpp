/*
 * Tests how the game's levels file is backed up at start-up, replaced by a user's file and
 * restored, using a small game bundle in a temporary home. CreateKRAXSupport makes the backup;
 * RestoreKRAXLevels installs the file it is given, or restores the backup when given none, so a
 * restore can succeed only after a backup was made. The tests then compare the bytes on disk and
 * the texts of the message boxes, which the fixture dismisses and collects. Failures come from
 * real permissions and missing files, or from a SaveFault that answers an error number at a chosen
 * step of the copy.
 */
#include "GameFixture.h"
#include "QtPrinters.h"
#include "StandardErrorCapture.h"
#include "WithoutRootPowers.h"
#include "app/App.h"
#include "daror/KRAXCoreLevels.h"
#include "daror/KRAXCoreLevelsTesting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <optional>

namespace KRAXCore = krax::daror::KRAXCore;
using krax::app::App;
using krax::foundation::FolderItemExtension::testing::SaveFault;
using krax::foundation::FolderItemExtension::testing::SaveStep;
using krax::platform::FolderItem;
using krax::test::fileBytes;
using krax::test::writeFileBytes;

namespace {

// This text and the next are not property lists, so the tests hold only as long as the levels are
// copied byte for byte without being parsed. They differ, so the bytes tell which file is in
// place.
const QByteArray kGameLevels = "the levels the game shipped with";
const QByteArray kMyLevels = "a level set of the user's own";
const QString kSupportFolder = "/.local/share/com.tarvio.KRAXDarorEditor";

// Both kinds of failure share these steps. The text ends with a line break so that either version
// of step 5 can be added directly.
const QString kManualSteps = "1. Save out the levels file\n"
                             "2. Right-click KRAX.app\n"
                             "3. Choose 'Show Package Contents'\n"
                             "4. Open 'Contents' and then 'Resources'\n";
const QString kInstallLastStep = "5. Replace KRAX Levels.plist with your file.";
const QString kRestoreLastStep = "5. Replace KRAX Levels.plist with the original file from "
                                 "~/.local/share/com.tarvio.KRAXDarorEditor/KRAX Levels.plist";
// Written as recordMessageBoxes joins it: the heading, a blank line, the explanation.
const QString kInstalled =
    "New KRAX Levels have been successfully installed.\n\nPlease launch the game to confirm.";
const QString kRestored =
    "Original KRAX Levels have been successfully restored.\n\nPlease launch the game to confirm.";

// Answers the permission bits without the file type, so a regular file with mode 0100640 gives
// 0640, or -1 when the file cannot be examined.
int modeOf(const QString& path)
{
    struct stat status = {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
}

// The assertion leaves only this helper: after a failure the test is marked as failed but goes on.
void setMode(const QString& path, int mode)
{
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0) << path.toStdString();
}

// Sets or clears the file's immutable attribute (root only); false when the
// file system has none.
bool setLocked(const QString& path, bool locked)
{
    // Opening for reading is enough to change attributes, and it also works on a file that is
    // already locked, which cannot be opened for writing.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    int flags = 0;
    // The present flags are read first because the second call sets them all at once; only the
    // immutable bit may change.
    bool done = ::ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = locked ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = ::ioctl(descriptor, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(descriptor);
    return done;
}

// Files of the folder whose names the temporary files of a copy take.
QStringList temporaryFilesIn(const QString& folder)
{
    // Goes by the prefix alone, so any file that begins this way counts as left over.
    return QDir(folder).entryList({"TVXTemp-*"}, QDir::Files | QDir::Hidden);
}

// A located game with its levels file, and the messages the program shows.
class GameLevelsTest : public krax::test::NoGameLocatedTest
{
protected:
    // The base comes first, since it provides the home folder and clears the located game. The
    // boxes are scripted before any test can open one, and the new bundle is located last.
    void SetUp() override
    {
        NoGameLocatedTest::SetUp();
        krax::test::recordMessageBoxes(modal, shown);
        m_bundle = krax::test::makeGameBundle(homePath() + "/Applications", "com.quillon.KRAX", kGameLevels);
        App::Instance()->SetKRAXApp(FolderItem(m_bundle));
    }

    QString resources() const { return m_bundle + "/Contents/Resources"; }
    QString gameLevels() const { return resources() + "/KRAX Levels.plist"; }
    QString supportFolder() const { return homePath() + kSupportFolder; }
    // The backup has the same file name as the game's own levels file; only the folder differs.
    QString backup() const { return supportFolder() + "/KRAX Levels.plist"; }

    // Runs the start-up step; its failures end the program, which inside the
    // test's event loop is only a request to the loop.
    bool createSupport(const SaveFault& fault = {}) { return runStartUp(fault, false); }

    // The same as the user "nobody" (see WithoutRootPowers).
    bool createSupportWithoutRootPowers() { return runStartUp({}, true); }

    // Installs the file, or restores the backup when there is none. An empty fault counts as false
    // and leads to the program's ordinary function; otherwise the testing variant takes the fault
    // along.
    void replaceLevels(const std::optional<FolderItem>& file, const SaveFault& fault = {})
    {
        if (fault)
            KRAXCore::testing::RestoreKRAXLevelsWithFault(file, fault);
        else
            KRAXCore::RestoreKRAXLevels(file);
    }

    // The file lies outside the bundle, so it survives when a test removes the game's folders.
    // Calling this again writes the same file anew.
    QString writeMyLevels() const
    {
        const QString path = homePath() + "/mine.plist";
        writeFileBytes(path, kMyLevels);
        return path;
    }

    // The texts in the order in which the boxes appeared. They add up over a test, so it is
    // cleared before a check that should see only the latest ones.
    QStringList shown;
    // Standard error of the latest start-up step; replaceLevels does not fill it.
    QByteArray log;

private:
    // Nests three things in a fixed order: the capture outermost, then the change of user if asked
    // for, then the event loop with the start-up step inside it.
    bool runStartUp(const SaveFault& fault, bool withoutRootPowers)
    {
        bool answer = false;
        // The capture is made before any change of user, which need not be
        // allowed to make files where the capture goes.
        log = krax::test::captureStandardError([&] {
            // An optional, so that the user changes only on request. It is declared outside the
            // event loop and lasts until the loop has ended, so the whole step runs as the other
            // user.
            std::optional<krax::test::WithoutRootPowers> unprivileged;
            if (withoutRootPowers)
                unprivileged.emplace();
            krax::test::runInsideEventLoop([&] {
                answer = fault ? KRAXCore::testing::CreateKRAXSupportWithFault(fault)
                               : KRAXCore::CreateKRAXSupport();
            });
        });
        return answer;
    }

    QString m_bundle;
};

// --- Support folder and backup ---

TEST_F(GameLevelsTest, TheFirstStartBacksTheLevelsUpAndLaterStartsKeepThatBackup)
{
    ASSERT_TRUE(createSupport());
    EXPECT_TRUE(QFileInfo(supportFolder()).isDir());
    EXPECT_EQ(fileBytes(backup()), kGameLevels);

    // The game's levels now differ from the backup, so a second copy would show in the backup's
    // bytes.
    writeFileBytes(gameLevels(), kMyLevels);
    ASSERT_TRUE(createSupport());
    EXPECT_EQ(fileBytes(backup()), kGameLevels) << "never refreshed";

    // A backup the user deleted is made again, from the game's levels as they are now.
    ASSERT_TRUE(QFile::remove(backup()));
    // This backup therefore holds the user's levels and no longer those the game was shipped with.
    ASSERT_TRUE(createSupport());
    EXPECT_EQ(fileBytes(backup()), kMyLevels);
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_TRUE(temporaryFilesIn(supportFolder()).isEmpty());
}

// Takes away first the levels file and then any place for the user's data. Comparing with a list
// of one text also proves that only one box appeared.
TEST_F(GameLevelsTest, EachSupportFailureIsReportedOnceAndLogged)
{
    const QString levelsMissing =
        "The level editor cannot be launched as the KRAX Levels file could not be found!\n\n"
        "Please download KRAX from Quillon Software's web site and try again.";
    const QString noApplicationSupport =
        "The level editor cannot be launched the user Application Support folder could not be found or "
        "created!\n\nPlease ensure you have read/write permissions to your home directory and try again.";

    // A game without its levels file: nothing is made in the user's data.
    ASSERT_TRUE(QFile::remove(gameLevels()));
    EXPECT_FALSE(createSupport());
    EXPECT_EQ(shown, QStringList{levelsMissing});
    EXPECT_TRUE(log.contains(levelsMissing.toUtf8()));
    // The levels file is looked for before the folder is made, so a failed start leaves nothing
    // behind.
    EXPECT_FALSE(QFileInfo::exists(supportFolder()));

    // No application-support folder can be had where a file stands in the way.
    writeFileBytes(gameLevels(), kGameLevels);
    writeFileBytes(homePath() + "/not-a-folder", "x");
    // A path below a regular file cannot be created even by root, so this case needs no change of
    // user.
    qputenv("XDG_DATA_HOME", QFile::encodeName(homePath() + "/not-a-folder/share"));
    shown.clear();
    EXPECT_FALSE(createSupport());
    EXPECT_EQ(shown, QStringList{noApplicationSupport});
}

// The parent folder exists here, so the failure concerns the program's own folder inside it and
// gives a different message from the one in the test above.
TEST_F(GameLevelsTest, ASupportFolderThatCannotBeMadeShowsItsErrorCode)
{
    ASSERT_TRUE(QDir().mkpath(homePath() + "/.local/share"));
    openHomeToOthers();
    setMode(homePath() + "/.local", 0755);
    // Others may enter and list this folder but not create anything in it.
    setMode(homePath() + "/.local/share", 0555);
    {
        const krax::test::WithoutRootPowers unprivileged;
        // Makes sure that the refusal really works for the other user; otherwise the start-up step
        // would succeed and the test would fail for a misleading reason. The block ends here
        // because the start-up step changes the user itself.
        ASSERT_FALSE(krax::test::WithoutRootPowers::canCreateIn(homePath() + "/.local/share"));
    }
    EXPECT_FALSE(createSupportWithoutRootPowers());
    EXPECT_EQ(shown, QStringList{"The level editor cannot be launched the KRAX-specific Application Support "
                                 "folder could not be found or created!\n\n"
                                 "Please ensure you have read/write permissions to your home directory and "
                                 "try again.\n\nError Code: AccessDenied (Code 102)."})
        << shown.join("|").toStdString();
}

TEST_F(GameLevelsTest, ABackupCutOffMidwayLeavesNoBackupAndTheNextStartMakesIt)
{
    // The disk fills up while the levels are copied.
    const SaveFault diskFull = [](SaveStep step, const FolderItem& temporary) {
        // The fault is asked at several steps of the copy: 0 lets the step go on, and an error
        // number makes it fail.
        if (step != SaveStep::ContentWritten)
            return 0;
        // Cuts the temporary file to its first 5 bytes, as a full disk would leave it.
        QFile partial(temporary.path());
        partial.resize(5);
        return ENOSPC;
    };
    EXPECT_FALSE(createSupport(diskFull));
    EXPECT_EQ(shown, QStringList{"The level editor cannot be launched the original KRAX levels could not be "
                                 "backed up!\n\nPlease ensure you have read/write permissions to your home "
                                 "directory and try again.\n\nError: No space left on disk (Code -34)."});
    // A later start keeps any backup it finds, so a partial one would stay for good. That is why
    // the backup may appear only once it is complete.
    EXPECT_FALSE(QFileInfo::exists(backup()));
    EXPECT_TRUE(temporaryFilesIn(supportFolder()).isEmpty());

    // A copy that was interrupted outright (the program killed) left its
    // temporary file; the next start clears it away and makes the backup.
    const QString leftover = supportFolder() + "/TVXTemp-abcdefghij0123456789";
    // Has the same prefix but only 5 characters after it, where the leftover has 20, so clearing
    // by prefix alone would delete it.
    const QString notOurs = supportFolder() + "/TVXTemp-notes";
    // The first 16 bytes of the game's levels, as an interrupted copy would leave them.
    writeFileBytes(leftover, "the levels the g");
    writeFileBytes(notOurs, "kept");
    // A link of that form is no file of ours; what it points at stays too.
    const QString link = supportFolder() + "/TVXTemp-link0123456789abcdef";
    // The link's name has the full form with 20 characters, so only its being a link can keep it
    // from being cleared.
    ASSERT_TRUE(QFile::link(notOurs, link));
    shown.clear();
    EXPECT_TRUE(createSupport());
    EXPECT_EQ(fileBytes(backup()), kGameLevels);
    EXPECT_FALSE(QFileInfo::exists(leftover));
    EXPECT_EQ(fileBytes(notOurs), "kept");
    // Asks about the link itself; a plain check for existence would follow it to its target.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(shown.isEmpty());
}

// --- Install and restore ---

TEST_F(GameLevelsTest, InstallAndRestoreReplaceTheLevelsAndKeepTheFileMode)
{
    // The restore below needs this backup.
    ASSERT_TRUE(createSupport());
    // A new file usually gets 0644, so 0640 shows whether the old mode was carried over to the
    // replacement.
    setMode(gameLevels(), 0640);

    replaceLevels(FolderItem(writeMyLevels()));
    EXPECT_EQ(fileBytes(gameLevels()), kMyLevels);
    EXPECT_EQ(modeOf(gameLevels()), 0640);
    replaceLevels(std::nullopt);
    EXPECT_EQ(fileBytes(gameLevels()), kGameLevels);
    EXPECT_EQ(modeOf(gameLevels()), 0640);
    EXPECT_EQ(fileBytes(backup()), kGameLevels) << "the backup is never touched";
    EXPECT_EQ(shown, (QStringList{kInstalled, kRestored}));
    EXPECT_TRUE(temporaryFilesIn(resources()).isEmpty());

    // A game without a levels file gets one.
    ASSERT_TRUE(QFile::remove(gameLevels()));
    // There is no old file whose mode or bytes could be kept, and the install still succeeds.
    replaceLevels(FolderItem(writeMyLevels()));
    EXPECT_EQ(fileBytes(gameLevels()), kMyLevels);
    ASSERT_TRUE(QFile::remove(gameLevels()));
    replaceLevels(std::nullopt);
    EXPECT_EQ(fileBytes(gameLevels()), kGameLevels);
    // Skips the two messages already checked above.
    EXPECT_EQ(shown.mid(2), (QStringList{kInstalled, kRestored}));
}

// Whatever fails, the game's levels file holds its old bytes, and each case
// shows its own message.
TEST_F(GameLevelsTest, AFailedReplacementLeavesTheOldLevelsInPlace)
{
    const QString installFailed = "KRAX Levels could not be installed";
    const QString restoreFailed = "KRAX Levels could not be restored";
    // This text belongs to a failure while the new file is being copied, and the next one to a
    // failure when the finished copy is to take the old file's place.
    const QString notCopied = " as the replacement levels file could not be copied to the destination!\n\n"
                              "Levels will need to be restored manually.\n\nError: ";
    const QString notReplaced = " as the internal levels file could not be deleted!\n\n"
                                "Levels will need to be restored manually.\n\nError: ";
    struct Case
    {
        const char* name;
        // A function, so that the files are prepared only when the case's turn comes.
        std::function<std::optional<FolderItem>()> prepare; // answers the file to install, none to restore
        SaveFault fault;
        QString message;
    };
    const SaveFault diskFullMidway = [](SaveStep step, const FolderItem& temporary) {
        if (step != SaveStep::ContentWritten)
            return 0;
        QFile(temporary.path()).resize(3);
        return ENOSPC;
    };
    // Lets the copy finish and refuses only the last step, when a complete temporary file is
    // waiting beside the old levels.
    const SaveFault renameRefused = [](SaveStep step, const FolderItem&) {
        return step == SaveStep::ReadyToReplace ? EACCES : 0;
    };
    // The first case relies on there being no backup, so createSupport may be called only after
    // the loop.
    const QList<Case> cases{
        {"no backup",
         [] { return std::nullopt; },
         {},
         restoreFailed + " as no automatic level backup could "
                         "be found.\n\nPlease download a fresh "
                         "copy of KRAX from Quillon Software."},
        {"the copy fails midway", [this] { return FolderItem(writeMyLevels()); }, diskFullMidway,
         installFailed + notCopied + "No space left on disk (Code -34).\n\n" + kManualSteps +
             kInstallLastStep},
        {"the replacement fails", [this] { return FolderItem(writeMyLevels()); }, renameRefused,
         installFailed + notReplaced + "AccessDenied (Code 102).\n\n" + kManualSteps + kInstallLastStep},
        {"the source vanished",
         [this] {
             // Written and then removed, which gives a path of the usual form with no file behind
             // it.
             const QString path = writeMyLevels();
             QFile::remove(path);
             return FolderItem(path);
         },
         {},
         installFailed + notCopied + "FileNotFound (Code 101).\n\n" + kManualSteps + kInstallLastStep},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shown.clear();
        replaceLevels(c.prepare(), c.fault);
        EXPECT_EQ(shown, QStringList{c.message});
        EXPECT_EQ(fileBytes(gameLevels()), kGameLevels);
        // Each failure has to clear away its own temporary file, even when the copy was already
        // complete.
        EXPECT_TRUE(temporaryFilesIn(resources()).isEmpty());
    }

    // The restore's own texts name the backup where it really is.
    ASSERT_TRUE(createSupport());
    shown.clear();
    // With a backup in place the restore gets past the "no backup" message and reaches the refused
    // last step.
    replaceLevels(std::nullopt, renameRefused);
    EXPECT_EQ(shown, QStringList{restoreFailed + notReplaced + "AccessDenied (Code 102).\n\n" + kManualSteps +
                                 kRestoreLastStep});
    EXPECT_EQ(fileBytes(gameLevels()), kGameLevels);
}

// Installs the levels file onto itself in three ways: by its own path, through a symbolic link and
// through a hard link. Each time the program reports success.
TEST_F(GameLevelsTest, InstallingTheGamesOwnLevelsChangesNothing)
{
    const QString link = homePath() + "/link.plist";
    ASSERT_TRUE(QFile::link(gameLevels(), link));
    const QString hardLink = homePath() + "/Applications/hard.plist";
    // QFile::link makes symbolic links, so the hard link needs the system call. It has to be on
    // the same file system as the levels file, which the shared Applications folder provides.
    ASSERT_EQ(::link(QFile::encodeName(gameLevels()).constData(), QFile::encodeName(hardLink).constData()),
              0);
    struct stat before = {};
    ASSERT_EQ(::stat(QFile::encodeName(gameLevels()).constData(), &before), 0);

    for (const QString& path : {gameLevels(), link, hardLink})
        replaceLevels(FolderItem(path));
    EXPECT_EQ(shown, QStringList(3, kInstalled));
    struct stat after = {};
    ASSERT_EQ(::stat(QFile::encodeName(gameLevels()).constData(), &after), 0);
    // The bytes would be equal after a copy too; only the inode number shows that the file was not
    // replaced by another.
    EXPECT_EQ(after.st_ino, before.st_ino) << "the very same file, not a copy";
    EXPECT_EQ(fileBytes(gameLevels()), kGameLevels);
}

// Goes through three obstacles in turn: a levels file that cannot be written, a folder that cannot
// be written and a folder that is gone. Each has its own message.
TEST_F(GameLevelsTest, ProtectedOrMissingGameFoldersStopBeforeAnythingChanges)
{
    // With a backup present, the restores below are stopped by the obstacle and not by a missing
    // backup.
    ASSERT_TRUE(createSupport());
    const QString mine = writeMyLevels();
    openHomeToOthers();
    // The other user has to be able to read the file to install, so that only the destination can
    // fail.
    setMode(mine, 0644);

    // A levels file this user may not write: nothing is tried. Root may
    // write any file, so there the file is locked as well.
    setMode(gameLevels(), 0444);
    // For an ordinary user the mode is enough and no lock is attempted. Root needs the lock, and
    // without it the install would go through.
    if (::geteuid() == 0 && !setLocked(gameLevels(), true))
        GTEST_SKIP() << "the file system cannot lock files";
    {
        // A locked file would outlive the test's home.
        const auto unlock = qScopeGuard([this] { setLocked(gameLevels(), false); });
        replaceLevels(FolderItem(mine));
        replaceLevels(std::nullopt);
    }
    // This text has no error code, because the check comes before any copy is tried.
    const QString notWritable = " as the KRAX Levels.plist file is not writable by this user.\n\n"
                                "Levels will need to be restored manually.\n\n" +
                                kManualSteps;
    EXPECT_EQ(shown, (QStringList{"KRAX Levels could not be installed" + notWritable + kInstallLastStep,
                                  "KRAX Levels could not be restored" + notWritable + kRestoreLastStep}));
    EXPECT_EQ(fileBytes(gameLevels()), kGameLevels);

    // A "Resources" folder this user may not write: the copy cannot be made
    // beside the levels, and they stay as they are.
    setMode(gameLevels(), 0666);
    // The levels file itself is now writable by everyone, so the earlier check passes and the
    // failure comes when the copy is to be made in this folder.
    setMode(resources(), 0555);
    shown.clear();
    {
        krax::test::WithoutRootPowers unprivileged;
        replaceLevels(FolderItem(mine));
    }
    // Done outside the block, once the change of user is over. The folder must be writable again
    // before its contents can be removed further down.
    setMode(resources(), 0755);
    EXPECT_EQ(shown,
              QStringList{"KRAX Levels could not be installed as the replacement levels file could not "
                          "be copied to the destination!\n\nLevels will need to be restored manually."
                          "\n\nError: AccessDenied (Code 102).\n\n" +
                          kManualSteps + kInstallLastStep});
    // Being allowed to write the levels file is no reason to overwrite it in place when the copy
    // beside it fails.
    EXPECT_EQ(fileBytes(gameLevels()), kGameLevels);

    // A bundle without its "Resources" folder.
    ASSERT_TRUE(QDir(resources()).removeRecursively());
    shown.clear();
    // Both the file to install and the backup lie outside the bundle and still exist, so the
    // missing folder is the only obstacle.
    replaceLevels(FolderItem(mine));
    replaceLevels(std::nullopt);
    // The manual steps are left out of this text, as there is no folder to put a file into.
    const QString noResources = " as the KRAX resources folder could not be found!\n\n"
                                "Please download KRAX from Quillon Software's web site and try again.";
    EXPECT_EQ(shown, (QStringList{"KRAX Levels could not be installed" + noResources,
                                  "KRAX Levels could not be restored" + noResources}));
}

} // namespace
