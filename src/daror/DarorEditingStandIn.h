#pragma once

#include "app/DarorEditingServices.h"

namespace krax::daror {

// Level editing as the shell reaches it, as it stands in this build.
//
// Built: the locate-game dialog, the check that the located game holds its
// levels file, and the routing of level-set files to editor windows.
// Not built yet: the support folder and the one-time backup of the game's
// levels, the game's images, and the restore and install of levels. The
// editor windows say which level set they stand for but do not read or edit
// it.
class DarorEditingStandIn : public app::DarorEditingServices
{
public:
    // Runs the locate-game dialog modally and tells how it ended.
    LocateOutcome LocateKRAX() override;
    // True when the located game holds "Contents/Resources/KRAX Levels.plist";
    // otherwise reports the missing levels file through App::AppInitFailed
    // (only to the system log when there is no application object) and
    // answers false. It makes neither the support folder nor the backup yet.
    bool CreateKRAXSupport() override;
    // Loads nothing yet and answers true.
    bool LoadKRAXImages() override;
    // See CoreEngine::NewMainWindow.
    void NewMainWindow(const std::optional<platform::FolderItem>& file, bool isGameLevels) override;
    // Not built yet: touches no file, writes one line to the system log and
    // tells the user in the message box that the levels were not replaced.
    void RestoreKRAXLevels(const std::optional<platform::FolderItem>& file) override;
    // Whether the window is a wndDarorEditor whose set-up has run.
    bool IsPreparedEditorWindow(const QWidget& window) const override;
};

} // namespace krax::daror
