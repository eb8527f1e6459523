#include "windows/WindowTVX.h"

#include "foundation/files/Bundle.h"
#include "foundation/preferences/CoreFoundationExtension.h"
#include "foundation/preferences/CorePreferences.h"
#include "foundation/util/GlobalMethods.h"
#include "foundation/util/UniversalExtension.h"
#include "graphics/ExtensionRectControl.h"
#include "graphics/Graphics.h"
#include "platform/MenuItems.h"
#include "platform/SystemLog.h"
#include "platform/WindowRegistry.h"
#include "windows/ContainerTVX.h"
#include "windows/ModalWindowHost.h"
#include "windows/TimerWindowResizeRefresh.h"
#include "windows/TimerWindowResizeWait.h"
#include "windows/WindowControls.h"
#include "windows/WindowDimensionsTVX.h"
#include "windows/WindowGeometry.h"
#include "windows/toolbar/CrossToolbarTVX.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSlider>
#include <QToolButton>
#include <QWindow>
#include <QWindowStateChangeEvent>

namespace krax::windows {
namespace {

const QString kSystemFont = QStringLiteral("System");
const QString kSmallSystemFont = QStringLiteral("SmallSystem");

// The names under which the menu bar registers the items of the standard commands.
const QString kWindowMinimize = QStringLiteral("WindowMinimize");
const QString kWindowZoom = QStringLiteral("WindowZoom");
const QString kFileClose = QStringLiteral("FileClose");
const QString kViewHideShowToolbar = QStringLiteral("ViewHideShowToolbar");
const QString kViewCustomizeToolbar = QStringLiteral("ViewCustomizeToolbar");

// The height of a standard control in the small system font and in the system font.
constexpr qint32 kSmallControlHeight = 19;
constexpr qint32 kControlHeight = 20;
constexpr qint32 kSliderHeight = 23;
constexpr qint32 kHelpButtonHeight = 24;
constexpr qint32 kHelpButtonWidth = 25;
// The line heights that a label of several lines may be a multiple of.
constexpr qint32 kSystemLineHeight = 17;
constexpr qint32 kSmallSystemLineHeight = 14;

bool sameName(const QString& left, const QString& right)
{
    return left.compare(right, Qt::CaseInsensitive) == 0;
}

// A control's font by the names the layouts use: "System" for the program's
// font at its own size or larger, "SmallSystem" for it at a smaller size, a
// family name for any other font.
QString textFontOf(const QWidget& control)
{
    const QFont font = control.font();
    const QFont standard = QApplication::font(&control);
    if (font.family() != standard.family())
        return font.family();
    return QFontInfo(font).pixelSize() < QFontInfo(standard).pixelSize() ? kSmallSystemFont : kSystemFont;
}

// The font size a control sets for itself: 0 when it keeps the size that its
// font name stands for (the system fonts at their own sizes).
qint32 textSizeOf(const QWidget& control)
{
    const QString name = textFontOf(control);
    if (sameName(name, kSmallSystemFont))
        return 0;
    const QFont font = control.font();
    if (sameName(name, kSystemFont) &&
        QFontInfo(font).pixelSize() == QFontInfo(QApplication::font(&control)).pixelSize())
        return 0;
    return font.pointSize() > 0 ? font.pointSize() : QFontInfo(font).pointSize();
}

// A label that shows a picture stands for an image well.
bool isImageWell(const QWidget& control)
{
    const auto* label = qobject_cast<const QLabel*>(&control);
    return label && !label->pixmap().isNull();
}

const QLabel* textLabel(const QWidget& control)
{
    const auto* label = qobject_cast<const QLabel*>(&control);
    return label && !isImageWell(*label) ? label : nullptr;
}

} // namespace

WindowTVX::WindowTVX(QWidget* parent, Qt::WindowFlags flags)
    : QMainWindow(parent, flags)
{
    InitializeWindow();
    // A window opens once its maker has placed its controls: at its first show,
    // or at the next pass of the event loop for one that is not shown at once.
    QMetaObject::invokeMethod(this, &WindowTVX::EnsureOpened, Qt::QueuedConnection);
}

WindowTVX::~WindowTVX()
{
    platform::WindowRegistry::instance().leave(*this);
}

void WindowTVX::InitializeWindow()
{
    if (m_resizeWait)
        return;
    m_resizeWait = new TimerWindowResizeWait(this);
    m_resizeWait->wParent = this;
    m_resizeRefresh = new TimerWindowResizeRefresh(this);
    m_resizeRefresh->wParent = this;
    m_resizeRefresh->setInterval(1);
}

// --- Events ---

void WindowTVX::EnsureOpened()
{
    if (m_opened)
        return;
    m_opened = true;
    const QList<QWidget*> controls = WindowControls::ControlsOf(*this);
    // Controls open before their window: the embedded panels and the toolbar.
    for (QWidget* control : controls) {
        if (auto* panel = qobject_cast<ContainerTVX*>(control))
            panel->EnsureOpened();
    }
    for (CrossToolbarTVX* toolbar : findChildren<CrossToolbarTVX*>(QString(), Qt::FindDirectChildrenOnly))
        toolbar->Event_Open();
    for (QWidget* control : controls) {
        AdjustControlHeightForWin32TVX(*control);
        DebugCheckControlHeightsMacTVX(*control);
    }
    Open();
}

void WindowTVX::setVisible(bool visible)
{
    // A closed window is gone for good: its timers are detached and it has
    // left the window list, so showing it again would bring back a shell.
    if (visible && m_closedForSure)
        return;
    if (visible)
        EnsureOpened();
    QMainWindow::setVisible(visible);
    if (visible) {
        platform::WindowRegistry::instance().enter(*this);
    } else if (m_host) {
        // Hidden or closed while shown modally: the modal run ends.
        m_host->done(QDialog::Accepted);
    }
}

bool WindowTVX::event(QEvent* event)
{
    const bool activation =
        event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate;
    // A closed window is gone for its subclass and for its panels: the
    // deactivation that follows its hiding, for one, reaches neither.
    if (activation && m_closedForSure)
        return true;
    if (event->type() == QEvent::WindowActivate)
        HandleActivate();
    else if (event->type() == QEvent::WindowDeactivate)
        HandleDeactivate();
    // The base class passes activation on to the controls.
    return QMainWindow::event(event);
}

void WindowTVX::HandleActivate()
{
    platform::WindowRegistry::instance().bringToFront(*this);
    m_isActive = true;
    ActivateDeactivate();
    Activate();
}

void WindowTVX::HandleDeactivate()
{
    m_isActive = false;
    ActivateDeactivate();
    Deactivate();
}

void WindowTVX::ActivateDeactivate()
{
    // Marks for repainting the controls that draw differently in an inactive
    // window, last control first; the repaint itself comes later, when the
    // flag already holds the new state. Qt composes every repaint in the
    // window's backing store, so whether a canvas's background is erased
    // first is the canvas's own setting, not the caller's: a button-bar
    // segment and any other canvas are simply marked.
    const QList<QWidget*> controls = WindowControls::ControlsOf(*this);
    for (qsizetype i = controls.size() - 1; i >= 0; --i) {
        QWidget* control = controls.at(i);
        if (control->inherits("krax::controls::extra::UtilityButtonBar") ||
            WindowControls::IsCanvas(*control)) {
            control->update();
        } else if (auto* list = qobject_cast<QAbstractItemView*>(control)) {
            list->viewport()->update();
        }
    }
}

void WindowTVX::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    const Qt::WindowStates before = static_cast<QWindowStateChangeEvent*>(event)->oldState();
    const Qt::WindowStates now = windowState();
    const Qt::WindowStates enlargedOrIconic = Qt::WindowMaximized | Qt::WindowMinimized;
    if (now.testFlag(Qt::WindowMaximized) && !before.testFlag(Qt::WindowMaximized)) {
        m_isMaximized = true;
        Maximize();
    } else if (!(now & enlargedOrIconic) && (before & enlargedOrIconic)) {
        m_isMaximized = false;
        Restore();
    }
}

void WindowTVX::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    Moved();
}

void WindowTVX::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    HandleResized();
}

void WindowTVX::HandleResized()
{
    Resized();
    InitializeWindow();
    m_resizeRefresh->setSingleShot(true);
    m_resizeRefresh->start();
}

void WindowTVX::paintEvent(QPaintEvent* event)
{
    QMainWindow::paintEvent(event);
    QPainter painter(this);
    graphics::Graphics g(painter, width(), height());
    Paint(g);
}

void WindowTVX::Paint(graphics::Graphics&) {}

bool WindowTVX::CancelClose(bool)
{
    return false;
}

bool WindowTVX::RequestClose(bool appQuitting)
{
    m_closingForQuit = appQuitting;
    const auto reset = qScopeGuard([this] { m_closingForQuit = false; });
    close();
    return m_closedForSure;
}

void WindowTVX::closeEvent(QCloseEvent* event)
{
    // A window closes once; asked again it is already gone.
    if (m_closedForSure) {
        event->accept();
        return;
    }
    if (CancelClose(m_closingForQuit)) {
        event->ignore();
        return;
    }
    // The floating windows hidden while this was a sheet come back, unless
    // something else has shown them again or they have been closed meanwhile.
    platform::WindowRegistry& registry = platform::WindowRegistry::instance();
    for (qsizetype i = 0; i < registry.count(); ++i) {
        QWidget* window = registry.window(i);
        if (window && !window->isVisible() && m_hiddenWindows.contains(QPointer<QWidget>(window)))
            window->show();
    }
    m_closedForSure = true;
    InitializeWindow();
    m_resizeRefresh->stop();
    m_resizeRefresh->wParent = nullptr;
    m_resizeWait->stop();
    m_resizeWait->wParent = nullptr;
    registry.leave(*this);
    event->accept();
    Close();
    for (CrossToolbarTVX* toolbar : findChildren<CrossToolbarTVX*>(QString(), Qt::FindDirectChildrenOnly))
        toolbar->Event_Close();
}

// --- Positioning ---

void WindowTVX::NotifyPositioningComplete()
{
    if (foundation::GlobalMethods::DebuggingEnabledTVX())
        platform::SystemLog::write(QStringLiteral("WindowTVX.PositioningComplete"));
    PositioningComplete();
}

void WindowTVX::PositionWindowStrTVX(const QString& top, const QString& left, const QString& width,
                                     const QString& height)
{
    using foundation::UniversalExtension::leadingNumber;
    using foundation::UniversalExtension::toInt32;
    WindowDimensionsTVX request;
    request.Top = toInt32(leadingNumber(top));
    request.Left = toInt32(leadingNumber(left));
    request.Width = toInt32(leadingNumber(width));
    request.Height = toInt32(leadingNumber(height));
    FixTopLeftTVX(request);
    request.TopSet = !top.isEmpty();
    request.LeftSet = !left.isEmpty();
    FixWidthHeightTVX(request);
    request.WidthSet = !width.isEmpty();
    request.HeightSet = !height.isEmpty();
    InitializeWindow();
    m_resizeWait->BeginWaitForSize(request);
}

namespace {

WindowGeometry::PlacementContext placementContextFor(const WindowTVX& window)
{
    WindowGeometry::PlacementContext context;
    QList<QRect> screens;
    for (const WindowGeometry::Screen& screen : WindowGeometry::Screens())
        screens.append(screen.geometry);
    WindowGeometry::SetScreens(context, screens);
    context.menuBarHeight = foundation::GlobalMethods::GetMenuBarHeight();
    context.frameHeight = window.GetWindowFrameHeight();
    context.currentLeft = window.Left();
    context.currentWidth = window.Width();
    context.minimumSize = window.minimumSize();
    context.maximumSize = window.maximumSize();
    return context;
}

} // namespace

void WindowTVX::FixTopLeftTVX(WindowDimensionsTVX& request) const
{
    WindowGeometry::FixTopLeft(request, placementContextFor(*this));
}

void WindowTVX::FixWidthHeightTVX(WindowDimensionsTVX& request)
{
    // A window lying too far left for the new width is moved at once.
    if (const std::optional<qint32> left =
            WindowGeometry::FixWidthHeight(request, placementContextFor(*this)))
        SetLeft(*left);
}

// --- The file the window stands for ---

std::optional<platform::FolderItem> WindowTVX::GetWindowFileTVX() const
{
    if (!foundation::CorePreferences::GetPrefsBoolValue(QStringLiteral("ResolveFileLocationsExtensively")))
        return m_associatedFile;
    const QString path = window()->windowFilePath();
    if (path.isEmpty())
        return std::nullopt;
    return platform::FolderItem(path);
}

void WindowTVX::SetWindowFileTVX(const std::optional<platform::FolderItem>& file)
{
    window()->setWindowFilePath(file ? file->path() : QString());
    m_associatedFile = file;
}

void WindowTVX::ResetUndo()
{
    WindowControls::ResetUndoHistories(WindowControls::ControlsOf(*this));
}

CrossToolbarTVX* WindowTVX::GetToolbarTVX() const
{
    return findChild<CrossToolbarTVX*>(QString(), Qt::FindDirectChildrenOnly);
}

void WindowTVX::Show(bool activate)
{
    show();
    raise();
    activateWindow();
    if (!activate)
        return;
    const std::optional<foundation::Bundle> bundle = foundation::Bundle::main();
    if (!bundle)
        return;
    const platform::PlistValue agentOnly = bundle->valueForInfoDictionaryKey(QStringLiteral("NSUIElement"));
    if (agentOnly.isNull())
        return;
    if (foundation::CoreFoundationExtension::ToBooleanTVX(agentOnly, QString(), false))
        platform::WindowRegistry::instance().raiseAll();
}

// --- Geometry and state ---

qint32 WindowTVX::Top() const
{
    return window()->geometry().top();
}

qint32 WindowTVX::Left() const
{
    return window()->geometry().left();
}

qint32 WindowTVX::Width() const
{
    return window()->geometry().width();
}

qint32 WindowTVX::Height() const
{
    return window()->geometry().height();
}

void WindowTVX::SetTop(qint32 top)
{
    QRect area = window()->geometry();
    area.moveTop(top);
    window()->setGeometry(area);
}

void WindowTVX::SetLeft(qint32 left)
{
    QRect area = window()->geometry();
    area.moveLeft(left);
    window()->setGeometry(area);
}

void WindowTVX::SetWidth(qint32 width)
{
    window()->resize(width, window()->height());
}

void WindowTVX::SetHeight(qint32 height)
{
    window()->resize(window()->width(), height);
}

void WindowTVX::GetWindowRect(qint32& top, qint32& left, qint32& width, qint32& height) const
{
    top = Top();
    left = Left();
    width = Width();
    height = Height();
}

void WindowTVX::SetWindowCenterTVX()
{
    const QList<WindowGeometry::Screen> screens = WindowGeometry::Screens();
    if (screens.isEmpty())
        return;
    const QPoint topLeft =
        WindowGeometry::CenteredTopLeft(QSize(Width(), Height()), GetWindowFrameHeight(),
                                        foundation::GlobalMethods::GetMenuBarHeight(), screens.first());
    SetTop(topLeft.y());
    SetLeft(topLeft.x());
}

void WindowTVX::MinimizeTVX()
{
    setWindowState(windowState() | Qt::WindowMinimized);
}

void WindowTVX::MaximizeTVX()
{
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
    m_isMaximized = true;
}

bool WindowTVX::IsMinimizedTVX() const
{
    return window()->isMinimized();
}

qint32 WindowTVX::GetWindowFrameHeight() const
{
    const QWidget* frame = window();
    return frame->frameGeometry().height() - frame->geometry().height();
}

qint32 WindowTVX::GetWindowMenuBarHeightTVX() const
{
    // Each window here carries its own menu bar, inside its content.
    const QWidget* bar = menuWidget();
    if (!bar || bar->isHidden())
        return 0;
    if (const auto* menuBar = qobject_cast<const QMenuBar*>(bar); menuBar && menuBar->isNativeMenuBar())
        return 0;
    return bar->height();
}

void WindowTVX::Win32BringSelfForemostTVX() {}

qint32 WindowTVX::ScreenIndexTVX() const
{
    QList<QRect> screens;
    for (const WindowGeometry::Screen& screen : WindowGeometry::Screens())
        screens.append(screen.geometry);
    return WindowGeometry::ScreenIndex(window()->geometry(), screens);
}

// --- Window-style switches ---

bool WindowTVX::ResizeableTVX() const
{
    // A window whose smallest and largest sizes are the same cannot be resized:
    // that is how X11 and Wayland window managers learn of a fixed size.
    return minimumSize() != maximumSize();
}

void WindowTVX::SetResizeableTVX(bool resizeable)
{
    if (resizeable == ResizeableTVX())
        return;
    if (!resizeable) {
        m_limitsWhileResizeable = std::make_pair(minimumSize(), maximumSize());
        setFixedSize(size());
        return;
    }
    const auto limits = m_limitsWhileResizeable.value_or(
        std::make_pair(QSize(0, 0), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)));
    m_limitsWhileResizeable.reset();
    setMinimumSize(limits.first);
    setMaximumSize(limits.second);
}

bool WindowTVX::HasCloseBoxTVX() const
{
    return FrameFlags().testFlag(Qt::WindowCloseButtonHint);
}

void WindowTVX::SetHasCloseBoxTVX(bool hasCloseBox)
{
    SetWindowHint(Qt::WindowCloseButtonHint, hasCloseBox);
}

bool WindowTVX::HasMinimizeBoxTVX() const
{
    return FrameFlags().testFlag(Qt::WindowMinimizeButtonHint);
}

void WindowTVX::SetHasMinimizeBoxTVX(bool hasMinimizeBox)
{
    SetWindowHint(Qt::WindowMinimizeButtonHint, hasMinimizeBox);
}

bool WindowTVX::HasMaximizeBoxTVX() const
{
    return FrameFlags().testFlag(Qt::WindowMaximizeButtonHint);
}

void WindowTVX::SetHasMaximizeBoxTVX(bool hasMaximizeBox)
{
    // The window manager can only leave the zoom button out, not show it disabled.
    SetWindowHint(Qt::WindowMaximizeButtonHint, hasMaximizeBox);
}

Qt::WindowFlags WindowTVX::FrameFlags() const
{
    return m_host ? m_host->windowFlags() : windowFlags();
}

void WindowTVX::SetWindowHint(Qt::WindowType hint, bool on)
{
    Qt::WindowFlags flags = windowFlags();
    if (flags.testFlag(hint) == on)
        return;
    flags.setFlag(hint, on);
    // Without this the window manager would show its standard buttons whatever the hints say.
    flags |= Qt::CustomizeWindowHint;
    // A window that changes its flags is hidden by Qt; it is shown again as it was.
    const bool wasVisible = isVisible();
    setWindowFlags(flags);
    if (wasVisible)
        show();
}

qint32 WindowTVX::AnimationStyle() const
{
    if (!foundation::GlobalMethods::IsAtLeastOS(0x1070))
        return 0;
    return m_animationBehavior;
}

void WindowTVX::SetAnimationStyle(qint32 style)
{
    if (!foundation::GlobalMethods::IsAtLeastOS(0x1070))
        return;
    // The platform's codes: utility window 4, alert panel 5, document window 3.
    switch (style) {
    case 1:
        m_animationBehavior = 4;
        break;
    case 2:
        m_animationBehavior = 5;
        break;
    case 3:
        m_animationBehavior = 3;
        break;
    default:
        break;
    }
}

// --- Modal and sheet presentation ---

void WindowTVX::HideFloatingWindows()
{
    // From the back to the front. Only floating windows that are shown are
    // hidden and remembered: one already hidden is not this sheet's to show again.
    platform::WindowRegistry& registry = platform::WindowRegistry::instance();
    for (qsizetype i = registry.count() - 1; i >= 0; --i) {
        QWidget* window = registry.window(i);
        if (!window || window == this || window->windowType() != Qt::Tool || !window->isVisible())
            continue;
        m_hiddenWindows.append(QPointer<QWidget>(window));
        window->hide();
    }
    m_hasHiddenFloaters = true;
}

void WindowTVX::SetModalHost(ModalWindowHost* host)
{
    m_host = host;
}

void WindowTVX::ShowModalWithin(QWidget& parent)
{
    // A closed window shows no more, and hides nothing it could not show again.
    if (m_closedForSure)
        return;
    HideFloatingWindows();
    RunModal(parent.window());
}

void WindowTVX::ShowModal()
{
    RunModal(nullptr);
}

void WindowTVX::RunModal(QWidget* parent)
{
    if (m_closedForSure)
        return;
    // The dialog belongs to the parent window, which may take it down while
    // it runs; it is deleted here otherwise.
    QPointer<ModalWindowHost> host(new ModalWindowHost(*this, parent));
    const auto release = qScopeGuard([&host] { delete host.data(); });
    host->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    host->Run();
}

void WindowTVX::ShowWithin(QWidget& parent, qint32 facing)
{
    Q_UNUSED(facing);
    if (m_closedForSure)
        return;
    if (m_hideFloatersWhenShowWithin)
        HideFloatingWindows();
    // Modal to the parent's window, which stays its owner's: the window system
    // learns the relation from the transient parent, not from a reparenting.
    QWidget* parentWindow = parent.window();
    setWindowModality(Qt::WindowModal);
    winId();
    parentWindow->winId();
    if (QWindow* handle = windowHandle())
        handle->setTransientParent(parentWindow->windowHandle());
    show();
    raise();
    activateWindow();
}

// --- Standard window commands ---

void WindowTVX::HandleEnableMenuItems()
{
    using platform::MenuItems::Find;
    if (HasMinimizeBoxTVX()) {
        if (QAction* item = Find(kWindowMinimize))
            item->setEnabled(true);
    }
    if (HasMaximizeBoxTVX()) {
        if (QAction* item = Find(kWindowZoom))
            item->setEnabled(true);
    }
    if (HasCloseBoxTVX()) {
        if (QAction* item = Find(kFileClose))
            item->setEnabled(true);
    }
    if (CrossToolbarTVX* toolbar = GetToolbarTVX()) {
        // A menu bar without the View items has nothing to enable here.
        if (QAction* item = Find(kViewHideShowToolbar)) {
            item->setText(toolbar->Visible() ? QStringLiteral("Hide Toolbar")
                                             : QStringLiteral("Show Toolbar"));
            item->setEnabled(true);
        }
        if (toolbar->IsCustomizable()) {
            if (QAction* item = Find(kViewCustomizeToolbar)) {
                if (!item->isVisible())
                    item->setVisible(true);
                item->setEnabled(true);
            }
        }
    }
    EnableMenuItems();
}

bool WindowTVX::HandleMenuAction(const QString& itemName)
{
    if (itemName == kWindowMinimize)
        return WindowMinimizeAction();
    if (itemName == kWindowZoom)
        return WindowZoomAction();
    if (itemName == kFileClose)
        return FileCloseAction();
    if (itemName == kViewHideShowToolbar)
        return ViewHideShowToolbarAction();
    if (itemName == kViewCustomizeToolbar)
        return ViewCustomizeToolbarAction();
    return false;
}

bool WindowTVX::WindowMinimizeAction()
{
    MinimizeTVX();
    return true;
}

bool WindowTVX::WindowZoomAction()
{
    if (m_isMaximized)
        setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
    else
        MaximizeTVX();
    return true;
}

bool WindowTVX::FileCloseAction()
{
    close();
    return true;
}

bool WindowTVX::ViewHideShowToolbarAction()
{
    if (CrossToolbarTVX* toolbar = GetToolbarTVX())
        toolbar->SetVisible(!toolbar->Visible());
    return true;
}

bool WindowTVX::ViewCustomizeToolbarAction()
{
    if (CrossToolbarTVX* toolbar = GetToolbarTVX())
        toolbar->ShowCustomizationSheet();
    return true;
}

// --- The control-size check of debugging mode ---

void WindowTVX::AdjustControlHeightForWin32TVX(QObject&) {}

bool WindowTVX::GetBestControlRectTVX(QWidget&, qint32&, qint32&)
{
    return false;
}

void WindowTVX::DebugCheckControlHeightsMacTVX(QObject& control)
{
    if (!foundation::GlobalMethods::DebuggingEnabledTVX())
        return;
    auto* widget = qobject_cast<QWidget*>(&control);
    if (!widget)
        return;
    // Drawn controls size themselves.
    if (WindowControls::IsCanvas(*widget) || isImageWell(*widget))
        return;
    const qint32 height = widget->height();
    const qint32 width = widget->width();
    qint32 expectedHeight = height;
    qint32 expectedWidth = width;
    const QLabel* label = textLabel(*widget);
    if (!GetBestControlRectTVX(*widget, expectedWidth, expectedHeight)) {
        const QString font = textFontOf(*widget);
        const bool small = sameName(font, kSmallSystemFont);
        const auto* bevel = qobject_cast<const QToolButton*>(widget);
        const auto* popup = qobject_cast<const QComboBox*>(widget);
        // The first row whose class and condition hold decides.
        if (qobject_cast<const QPushButton*>(widget) && small) {
            expectedHeight = kSmallControlHeight;
        } else if (bevel && small && !bevel->text().isEmpty()) {
            expectedHeight = kControlHeight;
        } else if (popup && popup->isEditable() && height != kControlHeight) {
            expectedHeight = kSmallControlHeight;
        } else if (qobject_cast<const QSlider*>(widget)) {
            expectedHeight = kSliderHeight;
        } else if (label) {
            expectedHeight = graphics::ExtensionRectControl::GetBestHeightTVX(*label);
        } else if (qobject_cast<const QCheckBox*>(widget)) {
            expectedHeight = kControlHeight;
        } else if (popup) {
            expectedHeight = small ? kSmallControlHeight : kControlHeight;
        } else if (qobject_cast<const QRadioButton*>(widget)) {
            expectedHeight = kControlHeight;
        } else if (graphics::ExtensionRectControl::ControlClassMatchesTVX(*widget,
                                                                          QStringLiteral("HelpButtonTVX")) &&
                   (height != kHelpButtonHeight || width != kHelpButtonWidth)) {
            expectedHeight = kHelpButtonHeight;
            expectedWidth = kHelpButtonWidth;
        }
    }
    QString suffix;
    bool lineMultiple = false;
    if (label) {
        suffix = QStringLiteral("; Contents: ") + label->text();
        // A label of several lines may be any multiple of its font's line height.
        const QString font = textFontOf(*label);
        if (sameName(font, kSystemFont) && textSizeOf(*label) == 0)
            lineMultiple = height % kSystemLineHeight == 0;
        else if (sameName(font, kSmallSystemFont) && textSizeOf(*label) == 0)
            lineMultiple = height % kSmallSystemLineHeight == 0;
    }
    const QString path = graphics::ExtensionRectControl::PathToControlTVX(*widget);
    if (height != expectedHeight && !lineMultiple) {
        platform::SystemLog::write(QStringLiteral("Invalid Control Height (is: %1; should be: %2) on %3%4")
                                       .arg(height)
                                       .arg(expectedHeight)
                                       .arg(path, suffix));
    }
    if (QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier) && width != expectedWidth) {
        platform::SystemLog::write(QStringLiteral("Invalid Control Width (is: %1; should be: %2) on %3%4")
                                       .arg(width)
                                       .arg(expectedWidth)
                                       .arg(path, suffix));
    }
}

} // namespace krax::windows
