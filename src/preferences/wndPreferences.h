#pragma once

#include "app/PreferencesWindowBase.h"
#include "windows/toolbar/CrossToolbarItemTVX.h"

#include <optional>

class QLabel;
class QStackedWidget;

namespace krax::windows {
class CrossToolbarTVX;
}

namespace krax::preferences {

class ccDebugSettings;
class ccSoftwareUpdate;

// The Preferences window: one pane at a time, chosen from its toolbar:
// General (nothing to configure), Software Update (ccSoftwareUpdate) and,
// when debugging mode was on as the toolbar was made, Debug
// (ccDebugSettings). Showing a pane names the window after it, marks its
// toolbar item and fits the window's height to the pane, through an animated
// resize when the user chose it. There is no OK or Cancel: the panels write
// every change at once, and closing stores only the window's own state under
// "WindowPreferences", the pane shown last included.
//
// The window deletes itself when it closes.
class wndPreferences : public app::PreferencesWindowBase
{
    Q_OBJECT

public:
    // The panes, by their page in the page panel; the page after them is the
    // blank one shown while the window changes size.
    enum Pane : qint32
    {
        PaneGeneral = 0,
        PaneSoftwareUpdate = 1,
        PaneDebug = 2,
        PageBlank = 3
    };

    static constexpr int kWidth = 481;

    explicit wndPreferences(QWidget* parent = nullptr);

    QStackedWidget* panMain() const { return m_pages; }
    ccSoftwareUpdate* ccSoftwareUpdate1() const { return m_softwareUpdate; }
    ccDebugSettings* ccDebugSettings1() const { return m_debugSettings; }
    QLabel* lblNoPrefs() const { return m_noPrefs; }
    windows::CrossToolbarTVX* xToolbar() const { return m_toolbar; }

    // Builds the toolbar "wndPreferences.R1" (neither saved nor customisable)
    // with the saved display and size modes: General, Software Update, and
    // Debug when debugging mode is on now.
    void ToolbarInitialize() override;
    // The software-update panel, then the advanced settings panel.
    void LoadPanelSettings() override;
    // The window has no settings of its own to fill.
    void ConfigureControls() override;
    // Shows the pane with its title, its toolbar item marked and the window's
    // height fitted to it; animated, through the blank page, unless the pane
    // is already shown or the height already fits. The Debug pane of a window
    // made without it shows General; numbers that are no pane change nothing.
    void ChangeTitle(qint32 pane, bool animate, bool unused) override;
    qint32 PageCount() const override;
    void RedrawPages() override;
    app::UpdateCheckDisplay& UpdateCheckPanel() override;

    // Whether the toolbar offers the Debug pane.
    bool HasDebugPane() const { return m_hasDebugPane; }
    // The pane shown, or being resized to.
    qint32 CurrentPane() const;

protected:
    void Open() override;
    void Close() override;

private:
    void xToolbar_Action(windows::CrossToolbarTVX* toolbar, const windows::CrossToolbarItemPtr& item);
    // The height the page panel needs for the pane, from its content's live bounds.
    int PaneHeight(qint32 pane) const;
    // The window's height with the page panel that high: what lies above it
    // (the toolbar) is added.
    int WindowHeightFor(int paneHeight) const;

    bool m_assigningValues = false;
    bool m_hasDebugPane = false;
    // The pane an animated resize is on its way to.
    std::optional<qint32> m_resizingTo;
    QStackedWidget* m_pages;
    ccSoftwareUpdate* m_softwareUpdate;
    ccDebugSettings* m_debugSettings;
    QLabel* m_noPrefs;
    windows::CrossToolbarTVX* m_toolbar;
};

} // namespace krax::preferences
