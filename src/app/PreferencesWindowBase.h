#pragma once

#include "windows/WindowTVX.h"

namespace krax::app {
class UpdateCheckDisplay;
}

namespace krax::app {

// What the shell uses of the Preferences window when it makes and shows it.
// The window itself belongs to the preferences subsystem, which derives it
// from this class; the shell recognises an open one by this type.
class PreferencesWindowBase : public windows::WindowTVX
{
    Q_OBJECT

public:
    using WindowTVX::WindowTVX;

    // Builds the pane toolbar from the saved "WindowPreferences" state.
    virtual void ToolbarInitialize() = 0;
    // The software-update panel, then the advanced-settings panel, fill
    // their controls from their preference keys.
    virtual void LoadPanelSettings() = 0;
    virtual void ConfigureControls() = 0;
    // Shows the pane (0 General, 1 Software Update, 2 Debug) with its title
    // and height; `animate` resizes smoothly when the pane changes.
    virtual void ChangeTitle(qint32 pane, bool animate, bool unused) = 0;
    // The number of pages of the page panel; its last page is not a pane.
    virtual qint32 PageCount() const = 0;
    // Redraws the page panel without erasing its background first.
    virtual void RedrawPages() = 0;
    // The software-update panel, for the update checker to show its progress in.
    virtual UpdateCheckDisplay& UpdateCheckPanel() = 0;
};

} // namespace krax::app
