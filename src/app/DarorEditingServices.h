#pragma once

#include "app/InstalledService.h"
#include "platform/FolderItem.h"

#include <optional>

class QWidget;

namespace krax::app {

// What the shell asks of level editing: locating the game at start-up, its
// support folder and backup, its images, the routing of level-set files to
// editor windows and the restore of the game's levels.
class DarorEditingServices : public InstalledService<DarorEditingServices>
{
public:
    static constexpr const char* kServiceName = "level editing";

    // How the locate-game dialog ended.
    enum class LocateOutcome
    {
        Located,    // the user chose a bundle that exists; it is App::KRAXApp
        AskedQuit,  // the user pressed Quit
        NotLocated, // closed otherwise, without a game
    };

    virtual ~DarorEditingServices() = default;

    // Shows the locate-game dialog modally; the user's choice is stored in
    // App::KRAXApp while it is open.
    virtual LocateOutcome LocateKRAX() = 0;
    // Makes sure the game holds its levels file and that the program's
    // support folder and the one-time backup of the levels exist. On failure
    // it has reported the reason through App::AppInitFailed and answers false.
    virtual bool CreateKRAXSupport() = 0;
    // Loads every image the editor needs from the game; false at the first
    // one missing or unreadable (logged, nothing shown).
    virtual bool LoadKRAXImages() = 0;
    // Routes a level-set file (or none) to an editor window: an editor
    // window standing for the file is brought forward, else an untouched
    // untitled one takes it, else a new one opens it. With no file, or with
    // `isGameLevels`, a new editor window always opens; with `isGameLevels`
    // it shows the file's levels but stays untitled. An exception while a
    // window is made or set up (running out of memory) passes on, and leaves
    // no window behind.
    virtual void NewMainWindow(const std::optional<platform::FolderItem>& file, bool isGameLevels) = 0;
    // Copies the backup (no file) or the given file over the game's levels
    // file and reports the outcome itself. Asks nothing first.
    virtual void RestoreKRAXLevels(const std::optional<platform::FolderItem>& file) = 0;
    // Whether the window is a level editor window whose set-up has run.
    virtual bool IsPreparedEditorWindow(const QWidget& window) const = 0;
};

} // namespace krax::app
