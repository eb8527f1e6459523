#include "daror/CoreEngine.h"

#include "daror/wndDarorEditor.h"
#include "foundation/files/FilePaths.h"
#include "platform/WindowRegistry.h"

#include <QPointer>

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
    // Once set up, the window deletes itself when it closes. Should making or
    // setting it up fail (memory running out, say), nothing half-built stays
    // behind: a window made and not set up would be left hidden, unfinished
    // and standing for the file. A message box during set-up runs an event
    // loop in which the window may have gone already, hence the weak pointer.
    auto* editor = new wndDarorEditor();
    const QPointer<wndDarorEditor> made(editor);
    try {
        editor->SetupWindow(file, isGameLevels);
    } catch (...) {
        delete made.data();
        throw;
    }
}

} // namespace krax::daror::CoreEngine
