#include "daror/CoreEngine.h"

#include "daror/wndDarorEditor.h"
#include "foundation/files/FilePaths.h"
#include "platform/WindowRegistry.h"

namespace krax::daror::CoreEngine {
namespace {

// Offers the file to the open editor windows; true when one of them took it
// or already stands for it.
bool RouteToOpenWindow(const platform::FolderItem& file)
{
    for (QWidget* window : platform::WindowRegistry::instance().windows()) {
        auto* editor = qobject_cast<wndDarorEditor*>(window);
        if (!editor)
            continue;
        const std::optional<platform::FolderItem> own = editor->GetWindowFileTVX();
        if (foundation::FolderItemExtension::IsSameFileTVX(own, file)) {
            if (editor->WindowHasBeenPrepared())
                editor->Show(true);
            return true;
        }
        if (!own && !editor->isWindowModified() && editor->WindowHasBeenPrepared()) {
            editor->LoadLevelsFromFile(file, false);
            editor->Show(true);
            return true;
        }
    }
    return false;
}

} // namespace

void NewMainWindow(const std::optional<platform::FolderItem>& file, bool isGameLevels)
{
    if (file && !isGameLevels && RouteToOpenWindow(*file))
        return;
    // The window deletes itself when it closes.
    auto* editor = new wndDarorEditor();
    editor->SetupWindow(file, isGameLevels);
}

} // namespace krax::daror::CoreEngine
