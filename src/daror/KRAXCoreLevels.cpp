/*
 * Backs up the game's original levels in the user's support folder at start-up, and later puts a
 * chosen level set or that backup in their place. Both jobs find the game through the running App
 * and copy through copyReplacing, so the backup made by createSupport is what restoreLevels reads
 * when it is given no file. Start-up failures go to the App, which ends the program, while
 * outcomes of a replacement go to a message box. The public functions and their testing twins run
 * the same two routines and differ only in the fault they pass.
 */
#include "daror/KRAXCoreLevels.h"

#include "app/App.h"
#include "app/MsgBoxTVX.h"
#include "daror/KRAXCoreLevelsTesting.h"
#include "foundation/files/FileErrorText.h"
#include "foundation/files/FilePaths.h"
#include "foundation/files/SafeSave.h"
#include "platform/AppIdentity.h"
#include "platform/ApplicationSupport.h"
#include "platform/FileLocks.h"
#include "platform/SystemLog.h"
#include "platform/XdgPaths.h"

namespace krax::daror::KRAXCore {
namespace {

using foundation::FolderItemExtension::CopyOutcome;
using foundation::FolderItemExtension::RetrieveFolderItemErrMsg;
using foundation::FolderItemExtension::testing::SaveFault;
using platform::FolderItem;

const QString kLocal_LevelsFileMissing =
    QStringLiteral("The level editor cannot be launched as the KRAX Levels file could not be found!\n\n"
                   "Please download KRAX from Quillon Software's web site and try again.");
const QString kLocal_NoApplicationSupport =
    QStringLiteral("The level editor cannot be launched the user Application Support folder could not be "
                   "found or created!\n\n"
                   "Please ensure you have read/write permissions to your home directory and try again.");
// This message and the backup one end in an open label, which createSupport completes with
// errorHeadline's text.
const QString kLocal_NoSupportFolder =
    QStringLiteral("The level editor cannot be launched the KRAX-specific Application Support folder could "
                   "not be found or created!\n\n"
                   "Please ensure you have read/write permissions to your home directory and try again.\n\n"
                   "Error Code: ");
const QString kLocal_BackupFailed =
    QStringLiteral("The level editor cannot be launched the original KRAX levels could not be backed up!\n\n"
                   "Please ensure you have read/write permissions to your home directory and try again.\n\n"
                   "Error: ");

// Outcome messages are joined from parts: a stem, a reason that begins with a space, and for some
// failures an error text and the manual steps. Installing into a game without its folder thus
// reads "KRAX Levels could not be installed as the KRAX resources folder could not be found!".
// Keep the leading space when editing a reason.
const QString kLocal_RestoreStem = QStringLiteral("KRAX Levels could not be restored");
const QString kLocal_InstallStem = QStringLiteral("KRAX Levels could not be installed");
const QString kLocal_RestoreLastStep =
    QStringLiteral("5. Replace KRAX Levels.plist with the original file from ");
const QString kLocal_InstallLastStep = QStringLiteral("5. Replace KRAX Levels.plist with your file.");
const QString kLocal_Restored = QStringLiteral("Original KRAX Levels have been successfully restored.");
const QString kLocal_Installed = QStringLiteral("New KRAX Levels have been successfully installed.");
// Steps 1 to 4 are shared; restoreLevels appends the fifth, which differs between installing and
// restoring. The closing line break keeps that step on its own line.
const QString kLocal_ManualSteps = QStringLiteral("1. Save out the levels file\n"
                                                  "2. Right-click KRAX.app\n"
                                                  "3. Choose 'Show Package Contents'\n"
                                                  "4. Open 'Contents' and then 'Resources'\n");
const QString kLocal_NoResources = QStringLiteral(" as the KRAX resources folder could not be found!\n\n"
                                                  "Please download KRAX from Quillon Software's web site "
                                                  "and try again.");
const QString kLocal_NotWritable = QStringLiteral(" as the KRAX Levels.plist file is not writable by this "
                                                  "user.\n\nLevels will need to be restored manually.\n\n");
const QString kLocal_NoBackup = QStringLiteral(" as no automatic level backup could be found.\n\n"
                                               "Please download a fresh copy of KRAX from Quillon Software.");
const QString kLocal_NotDeleted = QStringLiteral(" as the internal levels file could not be deleted!\n\n"
                                                 "Levels will need to be restored manually.\n\nError: ");
const QString kLocal_NotCopied =
    QStringLiteral(" as the replacement levels file could not be copied to the destination!\n\n"
                   "Levels will need to be restored manually.\n\nError: ");
const QString kLocal_LaunchToConfirm = QStringLiteral("\n\nPlease launch the game to confirm.");

QString errorHeadline(int code)
{
    return RetrieveFolderItemErrMsg(code, true);
}

// The one place where a test's fault enters: with an empty fault the ordinary copy runs, otherwise
// its fault-injecting counterpart does. Both report the stage reached and an error code in the
// same CopyOutcome.
CopyOutcome copyReplacing(const FolderItem& source, const FolderItem& destination, const SaveFault& fault)
{
    if (fault)
        return foundation::FolderItemExtension::testing::CopyFileReplacingWithFault(source, destination,
                                                                                    fault);
    return foundation::FolderItemExtension::CopyFileReplacingTVX(source, destination);
}

// Without an App object there is nobody to end the program, so the message goes to the system log
// alone and the caller's false result carries the failure.
void reportStartupFailure(const QString& message)
{
    if (app::App* application = app::App::Instance())
        application->AppInitFailed(message);
    else
        platform::SystemLog::write(message);
}

// The answer can be empty, or can name a file that is not there, so a caller has to test for both.
std::optional<FolderItem> gameLevelsFile()
{
    const app::App* application = app::App::Instance();
    return foundation::FolderItemExtension::GetSubFolderItem(
        application ? application->KRAXApp() : std::nullopt, QStringLiteral("Contents"),
        QStringLiteral("Resources"), kLevelsFileName);
}

// The steps run from the game towards the backup: the game's file is checked before a folder is
// made, and leftovers are cleared before a new copy starts. Each failure is reported once, here,
// so callers need only the result.
bool createSupport(const SaveFault& fault)
{
    const std::optional<FolderItem> levels = gameLevelsFile();
    if (!levels || !levels->exists()) {
        reportStartupFailure(kLocal_LevelsFileMissing);
        return false;
    }

    const std::optional<FolderItem> applicationSupport =
        platform::ApplicationSupport::CreateApplicationSupportFolder();
    if (!applicationSupport) {
        reportStartupFailure(kLocal_NoApplicationSupport);
        return false;
    }

    FolderItem supportFolder = applicationSupport->child(platform::AppIdentity::bundleIdentifier());
    if (!supportFolder.exists())
        supportFolder.createFolder();
    // Tested for a folder that already existed as well as for one just created; nothing is written
    // into it until the error code is clear.
    if (supportFolder.lastErrorCode() != FolderItem::NoError) {
        reportStartupFailure(kLocal_NoSupportFolder + errorHeadline(supportFolder.lastErrorCode()));
        return false;
    }
    // A backup copy cut off part-way left its temporary file; only one copy of
    // the program runs for a user, so none of them is in use now.
    foundation::FolderItemExtension::RemoveLeftoverTempFilesTVX(supportFolder);

    const FolderItem backup = supportFolder.child(kLevelsFileName);
    // An existing backup must end the work here. By a later start the game may hold levels
    // installed by RestoreKRAXLevels, and copying those would overwrite the only saved originals.
    if (backup.exists())
        return true;
    const CopyOutcome copied = copyReplacing(*levels, backup, fault);
    if (!copied.succeeded()) {
        reportStartupFailure(kLocal_BackupFailed + errorHeadline(copied.errorCode));
        return false;
    }
    return true;
}

// Where the backup lives, as the user would type it: the home folder as "~".
QString backupPathText()
{
    // The path is only composed, not looked up, so the manual steps can name it before
    // restoreLevels has checked that a backup exists.
    const FolderItem backup = FolderItem(platform::XdgPaths::supportFolder()).child(kLevelsFileName);
    return foundation::FolderItemExtension::UnixPathTVX(backup, true);
}

void showMessage(const QString& message)
{
    app::MsgBoxTVX(message, false, true);
}

// A given file means install, none means restore. Checks run from the destination to the source,
// and the copy comes last, so an early return leaves the game's levels untouched. Each way out
// shows exactly one message.
void restoreLevels(const std::optional<FolderItem>& file, const SaveFault& fault)
{
    const bool installing = file.has_value();
    const QString stem = installing ? kLocal_InstallStem : kLocal_RestoreStem;
    const QString steps = kLocal_ManualSteps +
                          (installing ? kLocal_InstallLastStep : kLocal_RestoreLastStep + backupPathText());

    const app::App* application = app::App::Instance();
    const std::optional<FolderItem> resources = foundation::FolderItemExtension::GetSubFolderItem(
        application ? application->KRAXApp() : std::nullopt, QStringLiteral("Contents"),
        QStringLiteral("Resources"));
    if (!resources || !resources->isFolder()) {
        showMessage(stem + kLocal_NoResources);
        return;
    }

    const FolderItem target = resources->child(kLevelsFileName);
    // A missing target passes this test, so a game that has lost its levels file can still be
    // given one. The lock is asked about separately because write permission alone does not rule
    // it out.
    if (target.exists() && (!target.isWriteable() || platform::FileLocks::IsLocked(target))) {
        showMessage(stem + kLocal_NotWritable + steps);
        return;
    }

    // When restoring, this starts empty and stays empty if the support folder cannot be had, so
    // the single test below covers both a missing folder and a missing backup.
    std::optional<FolderItem> source = file;
    if (!installing) {
        const std::optional<FolderItem> applicationSupport =
            platform::ApplicationSupport::CreateApplicationSupportFolder();
        const std::optional<FolderItem> supportFolder =
            applicationSupport
                ? std::optional(applicationSupport->child(platform::AppIdentity::bundleIdentifier()))
                : std::nullopt;
        if (supportFolder && supportFolder->exists())
            source = supportFolder->child(kLevelsFileName);
        if (!source || !source->exists()) {
            showMessage(stem + kLocal_NoBackup);
            return;
        }
    }

    const QString success = (installing ? kLocal_Installed : kLocal_Restored) + kLocal_LaunchToConfirm;
    // Copying the game's own file over itself would change nothing.
    if (foundation::FolderItemExtension::IsSameFileTVX(source, target)) {
        showMessage(success);
        return;
    }

    // The copy replaces the old file only once it is complete: a failed copy
    // leaves the game's levels as they were, and only the final replacement
    // itself can fail after that.
    const CopyOutcome copied = copyReplacing(*source, target, fault);
    // Copy means the new bytes were not completed; Replace means they were, but could not take the
    // old file's place, which the user reads as the old file not being deleted. Leaving out a
    // default label lets a compiler warn when a stage is added without its message.
    switch (copied.failedAt) {
    case CopyOutcome::Stage::Done:
        showMessage(success);
        return;
    case CopyOutcome::Stage::Copy:
        showMessage(stem + kLocal_NotCopied + errorHeadline(copied.errorCode) + QStringLiteral("\n\n") +
                    steps);
        return;
    case CopyOutcome::Stage::Replace:
        showMessage(stem + kLocal_NotDeleted + errorHeadline(copied.errorCode) + QStringLiteral("\n\n") +
                    steps);
        return;
    }
}

} // namespace

bool CreateKRAXSupport()
{
    // An empty fault selects the ordinary copy in copyReplacing.
    return createSupport(SaveFault());
}

void RestoreKRAXLevels(const std::optional<platform::FolderItem>& file)
{
    restoreLevels(file, SaveFault());
}

namespace testing {

bool CreateKRAXSupportWithFault(const SaveFault& fault)
{
    // Runs the same checks and reports as the real start-up; only the copy differs.
    return createSupport(fault);
}

void RestoreKRAXLevelsWithFault(const std::optional<platform::FolderItem>& file, const SaveFault& fault)
{
    restoreLevels(file, fault);
}

} // namespace testing

} // namespace krax::daror::KRAXCore
