#pragma once

#include "app/DarorEditingServices.h"

namespace krax::daror {

// Level editing as the shell reaches it: the locate-game dialog, the support
// folder and backup, the game's images and the install and restore of the
// game's levels (KRAXCore), and the routing of level-set files to editor
// windows (CoreEngine).
class DarorEditing : public app::DarorEditingServices
{
public:
    // Runs the locate-game dialog modally and tells how it ended.
    LocateOutcome LocateKRAX() override;
    // See KRAXCore::CreateKRAXSupport.
    bool CreateKRAXSupport() override;
    // See KRAXCore::LoadKRAXImages.
    bool LoadKRAXImages() override;
    // See CoreEngine::NewMainWindow.
    void NewMainWindow(const std::optional<platform::FolderItem>& file, bool isGameLevels) override;
    // See KRAXCore::RestoreKRAXLevels.
    void RestoreKRAXLevels(const std::optional<platform::FolderItem>& file) override;
    // Whether the window is a wndDarorEditor whose set-up has run.
    bool IsPreparedEditorWindow(const QWidget& window) const override;
};

} // namespace krax::daror
