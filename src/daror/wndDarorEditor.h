#pragma once

#include "platform/FolderItem.h"
#include "windows/WindowTVX.h"

#include <optional>

class QLabel;

namespace krax::daror {

// The level editor window as it stands in this build: a document window that
// stands for a level-set file (or none) and says which level set it shows.
// It does not read the levels or offer any editing yet.
//
// Its title is the name of its file, or "Untitled" without one. The game's
// own levels are shown without the window taking the file as its own, so
// such a window stays untitled. The window deletes itself when it closes.
class wndDarorEditor : public windows::WindowTVX
{
    Q_OBJECT

public:
    explicit wndDarorEditor(QWidget* parent = nullptr);

    // False until SetupWindow has run.
    bool WindowHasBeenPrepared() const { return m_prepared; }

    // Marks the window prepared and unchanged, makes it stand for the level
    // set (none: a new one; with `isGameLevels`, the game's own levels) and
    // shows it.
    void SetupWindow(const std::optional<platform::FolderItem>& file, bool isGameLevels);
    // Makes the window stand for the level set: unless it is the game's own
    // file, the window takes the file as its own and is named after it.
    void LoadLevelsFromFile(const platform::FolderItem& file, bool isGameLevels);

    // The label that says which level set the window shows.
    QLabel* lblLevelSet() const { return m_levelSet; }

private:
    void ShowLevelSet(const std::optional<platform::FolderItem>& file, bool isGameLevels);

    bool m_prepared = false;
    QLabel* m_levelSet;
};

} // namespace krax::daror
