/*
 * Hands the shell's level-editing calls on to KRAXCore, CoreEngine and the locate dialog, and
 * keeps no state of its own. Their answers go back unchanged; only the dialog's two flags are
 * turned into an outcome here.
 */
#include "daror/DarorEditing.h"

#include "daror/CoreEngine.h"
#include "daror/KRAXCoreImages.h"
#include "daror/KRAXCoreLevels.h"
#include "daror/wndDarorEditor.h"
#include "daror/wndLocateKRAX.h"
#include "platform/ModalSeam.h"

namespace krax::daror {

DarorEditing::LocateOutcome DarorEditing::LocateKRAX()
{
    wndLocateKRAX dialog;
    platform::ModalSeam::current().runDialog(dialog);
    // AllowContinue is asked first, so it wins if both flags are set.
    if (dialog.AllowContinue())
        return LocateOutcome::Located;
    if (dialog.AskedQuit())
        return LocateOutcome::AskedQuit;
    return LocateOutcome::NotLocated;
}

bool DarorEditing::CreateKRAXSupport()
{
    return KRAXCore::CreateKRAXSupport();
}

bool DarorEditing::LoadKRAXImages()
{
    return KRAXCore::LoadKRAXImages();
}

void DarorEditing::NewMainWindow(const std::optional<platform::FolderItem>& file, bool isGameLevels)
{
    CoreEngine::NewMainWindow(file, isGameLevels);
}

void DarorEditing::RestoreKRAXLevels(const std::optional<platform::FolderItem>& file)
{
    KRAXCore::RestoreKRAXLevels(file);
}

bool DarorEditing::IsPreparedEditorWindow(const QWidget& window) const
{
    // The cast gives null for another kind of window, which then counts as not prepared.
    const auto* editor = qobject_cast<const wndDarorEditor*>(&window);
    return editor && editor->WindowHasBeenPrepared();
}

} // namespace krax::daror
