/*
 * Answers the shell's level-editing calls, holding no state of its own. Locating the game runs a
 * modal dialog, and the support check then looks for the levels file in the game that the App
 * object names at that moment. Level-set files go on to CoreEngine, image loading simply reports
 * success, and a restore ends in a message to the user.
 */
#include "daror/DarorEditingStandIn.h"

#include "app/App.h"
#include "app/MsgBoxTVX.h"
#include "daror/CoreEngine.h"
#include "daror/wndDarorEditor.h"
#include "daror/wndLocateKRAX.h"
#include "foundation/files/FilePaths.h"
#include "platform/ModalSeam.h"
#include "platform/SystemLog.h"

namespace krax::daror {
namespace {

const QString kLevelsNotReplaced =
    QStringLiteral("KRAX's levels were not replaced.\n\n"
                   "Installing and restoring levels is not available in this version of KRAX Daror Editor.");
const QString kLevelsFileMissing =
    QStringLiteral("The level editor cannot be launched as the KRAX Levels file could not be found!\n\n"
                   "Please download KRAX from Quillon Software's web site and try again.");

} // namespace

DarorEditingStandIn::LocateOutcome DarorEditingStandIn::LocateKRAX()
{
    wndLocateKRAX dialog;
    platform::ModalSeam::current().runDialog(dialog);
    // Permission to continue outranks a wish to quit; a dialog that ends with neither counts as
    // not located.
    if (dialog.AllowContinue())
        return LocateOutcome::Located;
    if (dialog.AskedQuit())
        return LocateOutcome::AskedQuit;
    return LocateOutcome::NotLocated;
}

bool DarorEditingStandIn::CreateKRAXSupport()
{
    app::App* application = app::App::Instance();
    // Without an application object there is no game to look in, so this stays empty and the check
    // below fails just as for a missing file.
    const std::optional<platform::FolderItem> levels =
        application ? foundation::FolderItemExtension::GetSubFolderItem(
                          application->KRAXApp(), QStringLiteral("Contents"), QStringLiteral("Resources"),
                          QStringLiteral("KRAX Levels.plist"))
                    : std::nullopt;
    // Both tests are needed: the lookup may give no item, and an item may name a file that is not
    // there.
    if (levels && levels->exists())
        return true;
    if (application)
        application->AppInitFailed(kLevelsFileMissing);
    else
        platform::SystemLog::write(kLevelsFileMissing);
    return false;
}

bool DarorEditingStandIn::LoadKRAXImages()
{
    return true;
}

void DarorEditingStandIn::NewMainWindow(const std::optional<platform::FolderItem>& file, bool isGameLevels)
{
    CoreEngine::NewMainWindow(file, isGameLevels);
}

void DarorEditingStandIn::RestoreKRAXLevels(const std::optional<platform::FolderItem>& /*file*/)
{
    // The file argument is ignored, so a call with a file and one without end the same way.
    platform::SystemLog::write(
        QStringLiteral("Restoring or installing the game's levels is not available in this build."));
    // The commands that come here show nothing of their own: without a word
    // the user would take the game's levels for replaced.
    app::MsgBoxTVX(kLevelsNotReplaced, false, true);
}

bool DarorEditingStandIn::IsPreparedEditorWindow(const QWidget& window) const
{
    const auto* editor = qobject_cast<const wndDarorEditor*>(&window);
    return editor && editor->WindowHasBeenPrepared();
}

} // namespace krax::daror
