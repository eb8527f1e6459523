#pragma once

#include "platform/FolderItem.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QSize>
#include <QString>

#include <optional>
#include <utility>

class QCloseEvent;
class QMoveEvent;
class QPaintEvent;
class QResizeEvent;

namespace krax::graphics {
class Graphics;
}

namespace krax::windows {

class CrossToolbarTVX;
class ModalWindowHost;
class TimerWindowResizeRefresh;
class TimerWindowResizeWait;
struct WindowDimensionsTVX;

// The base of every window of the program. It handles the window system's
// events itself, keeps the window's state flags and resize timers, and passes
// each event on to the concrete window through a protected handler of the
// same name (Open, Activate, Close, ...), which the concrete window overrides;
// one it does not override does nothing (CancelClose then keeps nothing open).
// It also carries the window's geometry and style operations, its
// presentation as a sheet, its placement from saved values, the file it
// stands for, the undo reset of its text controls and the standard window
// commands.
//
// Order of the handlers:
//   Open        once, before the window is first shown (or, for a window not
//               shown at once, at the next pass of the event loop); embedded
//               panels and the toolbar open first, then every control's size
//               is checked (debugging mode only), then Open.
//   Activate,   the flag IsActive is set and the drawn controls are marked
//   Deactivate  for repainting before the handler runs.
//   Resized     first the handler, then the refresh timer's restart.
//   CancelClose asked first when the window is to close; true keeps it open.
//   Close       after the floating windows hidden for a sheet are shown
//               again, the window is marked closed and its timers stopped;
//               the toolbar closes after it.
//
// A closed window is not shown again, and the deactivation that its hiding
// brings is not passed on. Nobody deletes a window here: its maker either
// holds it or sets Qt::WA_DeleteOnClose.
class WindowTVX : public QMainWindow
{
    Q_OBJECT

public:
    explicit WindowTVX(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~WindowTVX() override;

    // --- State flags ---
    // The window is maximized (zoomed); decides what Zoom does.
    bool IsMaximizedTVX() const { return m_isMaximized; }
    // Whether the Window menu lists this window (true unless the window says otherwise).
    bool IncludeInWindowMenu() const { return m_includeInWindowMenu; }
    void SetIncludeInWindowMenu(bool include) { m_includeInWindowMenu = include; }
    // The window has really closed (its close was not cancelled).
    bool ClosedForSureTVX() const { return m_closedForSure; }
    // The window is the active window.
    bool IsActive() const { return m_isActive; }
    // A sheet presentation has looked for floating windows to hide.
    bool HasHiddenFloaters() const { return m_hasHiddenFloaters; }
    // Whether ShowWithin hides the floating windows (true unless set otherwise).
    bool HideFloatersWhenShowWithin() const { return m_hideFloatersWhenShowWithin; }
    void SetHideFloatersWhenShowWithin(bool hide) { m_hideFloatersWhenShowWithin = hide; }

    // --- Closing ---
    // Whether the window, shown, keeps the program running once every other
    // window is closed: true unless the window says otherwise.
    virtual bool KeepsProgramRunning() const { return true; }
    // Asks the window to close as the user's close would, telling its
    // CancelClose whether the program is quitting; answers whether it closed.
    bool RequestClose(bool appQuitting);

    // --- Positioning ---
    // The resize-wait timer reports that a requested rectangle has been
    // reached or given up: writes a diagnostic line in debugging mode, then
    // runs PositioningComplete.
    void NotifyPositioningComplete();
    // Puts the window at a rectangle given as decimal texts (empty: leave that
    // value as it is), kept reachable on the screens and within the window's
    // size limits; PositioningComplete follows once the window has arrived or
    // five seconds have passed.
    virtual void PositionWindowStrTVX(const QString& top, const QString& left, const QString& width,
                                      const QString& height);

    // --- The file the window stands for ---
    virtual std::optional<platform::FolderItem> GetWindowFileTVX() const;
    // Makes the file (none allowed) the one the window stands for, shown by
    // the window system with the window (its name is the title while the
    // window has no title of its own).
    virtual void SetWindowFileTVX(const std::optional<platform::FolderItem>& file);
    // Empties the undo history of every control on the window that keeps one.
    virtual void ResetUndo();

    // --- Geometry and state ---
    // Centres the window across the main screen and one third down its free height.
    virtual void SetWindowCenterTVX();
    virtual void MinimizeTVX();
    virtual void MaximizeTVX();
    virtual bool IsMinimizedTVX() const;
    // The height of the window frame around the content (title bar, borders).
    virtual qint32 GetWindowFrameHeight() const;
    virtual void GetWindowRect(qint32& top, qint32& left, qint32& width, qint32& height) const;
    // The height of the menu bar that the window carries inside, 0 without one.
    virtual qint32 GetWindowMenuBarHeightTVX() const;
    // Nothing on this platform.
    virtual void Win32BringSelfForemostTVX();

    // --- Window-style switches ---
    virtual bool ResizeableTVX() const;
    virtual void SetResizeableTVX(bool resizeable);
    virtual bool HasCloseBoxTVX() const;
    virtual void SetHasCloseBoxTVX(bool hasCloseBox);
    virtual bool HasMinimizeBoxTVX() const;
    virtual void SetHasMinimizeBoxTVX(bool hasMinimizeBox);
    virtual bool HasMaximizeBoxTVX() const;
    virtual void SetHasMaximizeBoxTVX(bool hasMaximizeBox);

    // The window's toolbar: the first toolbar control placed on it, or null.
    virtual CrossToolbarTVX* GetToolbarTVX() const;
    // Shows the window and brings it to the front; with `activate`, also the
    // whole program when its information dictionary asks for that.
    virtual void Show(bool activate);
    // The screen that holds the window, or the largest share of it; -1 for none.
    virtual qint32 ScreenIndexTVX() const;

    // The content rectangle in screen coordinates, read and set one value at a time.
    qint32 Top() const;
    qint32 Left() const;
    qint32 Width() const;
    qint32 Height() const;
    virtual void SetTop(qint32 top);
    virtual void SetLeft(qint32 left);
    virtual void SetWidth(qint32 width);
    virtual void SetHeight(qint32 height);

    // The window's open and close animation: 1 utility, 2 alert panel, 3
    // document; reading answers the platform's own code for it (4, 5, 3), 0
    // before any was set. Other values change nothing.
    qint32 AnimationStyle() const;
    void SetAnimationStyle(qint32 style);

    // --- Modal and sheet presentation ---
    // Shows the window as a sheet on the parent's window, modal to that
    // window, and returns once it has closed or been hidden. The floating
    // windows are hidden meanwhile and shown again when this window closes.
    void ShowModalWithin(QWidget& parent);
    // Shows the window as a sheet on the parent's window and returns at once;
    // hides the floating windows first when HideFloatersWhenShowWithin is
    // true. `facing` is kept for callers and has no meaning here.
    void ShowWithin(QWidget& parent, qint32 facing = -1);
    // Shows the window modal to the whole program and returns once it has
    // closed or been hidden.
    void ShowModal();

    // --- Standard window commands ---
    // The enabling pass, run on the frontmost window before its menus open
    // and before a shortcut fires: enables Minimize, Zoom and Close where the
    // window has those buttons, captions and enables the toolbar items, then
    // runs the window's own EnableMenuItems.
    void HandleEnableMenuItems();
    // Runs the command of the menu item of that name; false for an item that
    // is not one of the window's standard commands.
    bool HandleMenuAction(const QString& itemName);
    // Each answers true: the command counts as handled even when it found
    // nothing to act on.
    virtual bool WindowMinimizeAction();
    virtual bool WindowZoomAction();
    virtual bool FileCloseAction();
    virtual bool ViewHideShowToolbarAction();
    virtual bool ViewCustomizeToolbarAction();

    // --- The control-size check of debugging mode ---
    // Writes a line to the system log for a control whose height (and, while
    // the Alt key is held, width) is not the standard one for its kind.
    static void DebugCheckControlHeightsMacTVX(QObject& control);
    // Nothing on this platform.
    static void AdjustControlHeightForWin32TVX(QObject& control);

    // The two timers, made with the window.
    TimerWindowResizeWait* ResizeWaitTimer() const { return m_resizeWait; }
    TimerWindowResizeRefresh* ResizeRefreshTimer() const { return m_resizeRefresh; }

protected:
    // --- The window's events, for concrete windows ---
    virtual void Activate() {}
    virtual void Deactivate() {}
    virtual void Open() {}
    virtual void Moved() {}
    virtual void Restore() {}
    virtual void EnableMenuItems() {}
    virtual void Maximize() {}
    virtual void Close() {}
    virtual void Resized() {}
    // Kept for a window system that tells a live resize from its end; X11
    // and Wayland report only the new size, which arrives as Resized.
    virtual void Resizing() {}
    virtual void PositioningComplete() {}
    virtual void Paint(graphics::Graphics& g);
    virtual bool CancelClose(bool appQuitting);

    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

public:
    void setVisible(bool visible) override;

private:
    friend class ModalWindowHost;

    // A platform could supply a control's best size here; this one does not.
    static bool GetBestControlRectTVX(QWidget& control, qint32& width, qint32& height);

    void InitializeWindow();
    void EnsureOpened();
    void ActivateDeactivate();
    void HandleActivate();
    void HandleDeactivate();
    void HandleResized();
    void FixTopLeftTVX(WindowDimensionsTVX& request) const;
    void FixWidthHeightTVX(WindowDimensionsTVX& request);
    void HideFloatingWindows();
    void SetWindowHint(Qt::WindowType hint, bool on);
    // The flags of the frame the window shows: while it is shown modally, the
    // dialog that hosts it wears its frame, and the window itself is a plain
    // widget whose own flags say nothing about its buttons.
    Qt::WindowFlags FrameFlags() const;
    void SetModalHost(ModalWindowHost* host);
    void RunModal(QWidget* parent);

    bool m_isMaximized = false;
    bool m_includeInWindowMenu = true;
    bool m_closedForSure = false;
    bool m_isActive = false;
    bool m_hasHiddenFloaters = false;
    bool m_hideFloatersWhenShowWithin = true;
    bool m_opened = false;
    bool m_closingForQuit = false;
    // The platform's code for the window's animation (none on this desktop, so kept here).
    qint32 m_animationBehavior = 0;
    std::optional<platform::FolderItem> m_associatedFile;
    // The floating windows hidden while this window was shown as a sheet,
    // by weak reference: one destroyed meanwhile is simply gone.
    QList<QPointer<QWidget>> m_hiddenWindows;
    // The size limits the window had before it was made not resizeable.
    std::optional<std::pair<QSize, QSize>> m_limitsWhileResizeable;
    TimerWindowResizeWait* m_resizeWait = nullptr;       // child of this window
    TimerWindowResizeRefresh* m_resizeRefresh = nullptr; // child of this window
    QPointer<ModalWindowHost> m_host;
};

} // namespace krax::windows
