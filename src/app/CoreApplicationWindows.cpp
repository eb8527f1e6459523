#include "app/CoreApplicationWindows.h"

#include "app/CoreApplicationWindowsTesting.h"
#include "app/MenuMainItems.h"
#include "app/MsgBoxTVX.h"
#include "app/PreferencesWindowBase.h"
#include "app/PreferencesWindowServices.h"
#include "app/WindowStatePrefs.h"
#include "app/menuMain.h"
#include "app/windowArray.h"
#include "foundation/files/SupportFiles.h"
#include "platform/UrlOpener.h"
#include "platform/WindowRegistry.h"
#include "windows/WindowPrefs.h"
#include "windows/WindowTVX.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QPointer>
#include <QUrl>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace krax::app::CoreApplication {
namespace {

// The Preferences window opens and closes like a utility window.
constexpr qint32 kUtilityAnimation = 1;

struct State
{
    // The per-window items now in the Window menu, in menu order. The menus
    // own them; an entry turns null if its menu goes first.
    QList<QPointer<QAction>> windowMenuItems;
    // The placeholder member 0 has been hidden.
    bool windowMenuSetup = false;
    std::function<std::optional<platform::FolderItem>(const QStringList&)> supportLookup;
};

State& state()
{
    static State instance;
    return instance;
}

// The title as the title bar shows it: Qt's "[*]" placeholder becomes "*"
// while the window has unsaved changes and disappears otherwise, and a window
// without a title of its own shows its file's name. The native window holds
// that text once the window has been shown.
QString shownTitle(const QWidget& window)
{
    if (const QWindow* native = window.windowHandle())
        return native->title();
    return window.windowTitle();
}

std::optional<platform::FolderItem> releaseNotesFile()
{
    const QStringList names = {QStringLiteral("HTML"), QStringLiteral("releasenotes.html")};
    if (state().supportLookup)
        return state().supportLookup(names);
    return foundation::FolderItemExtension::GetLocalSupportFileTVX(false, names);
}

// What the user is told when no program on the desktop takes the address:
// the desktop itself opens nothing and says nothing, so the user would be left
// wondering whether the command ran at all.
QString refusalMessage(const QUrl& address)
{
    QString message;
    if (address.isLocalFile()) {
        const QString path = QDir::toNativeSeparators(address.toLocalFile());
        message = QStringLiteral("Failed to open \"%1\".").arg(QFileInfo(path).fileName()) +
                  QStringLiteral("\n\n") +
                  QStringLiteral("No application on this system is set up to open this kind of file. Please "
                                 "choose a default application for it in your desktop's settings and try "
                                 "again, or open the file yourself: %1")
                      .arg(path);
    } else if (address.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) == 0) {
        message = QStringLiteral("Failed to open the address in an e-mail program.") +
                  QStringLiteral("\n\n") +
                  QStringLiteral("No e-mail program on this system is set up to open it. Please choose a "
                                 "default e-mail program in your desktop's settings and try again, or write "
                                 "to the address yourself: %1")
                      .arg(address.path());
    } else {
        message = QStringLiteral("Failed to open the address in a web browser.") + QStringLiteral("\n\n") +
                  QStringLiteral("No web browser on this system is set up to open it. Please choose a "
                                 "default web browser in your desktop's settings and try again, or visit "
                                 "the address yourself: %1")
                      .arg(address.toString());
    }
    return message;
}

} // namespace

bool IsDocumentWindow(const QWidget& window)
{
    const auto* base = qobject_cast<const windows::WindowTVX*>(&window);
    return base && window.isWindow() && window.windowType() == Qt::Window && base->IncludeInWindowMenu();
}

void CreateWindowMenuEnable()
{
    State& s = state();
    if (!s.windowMenuSetup) {
        if (QAction* placeholder = windowArray(0))
            placeholder->setVisible(false);
        s.windowMenuSetup = true;
    }

    if (menuMain* bar = menuMain::Instance()) {
        for (auto it = s.windowMenuItems.crbegin(); it != s.windowMenuItems.crend(); ++it) {
            if (QAction* item = it->data())
                bar->RemoveItem(*item);
        }
    }
    s.windowMenuItems.clear();

    const platform::WindowRegistry& registry = platform::WindowRegistry::instance();
    const QList<QWidget*> list = registry.windows();
    for (qsizetype position = 0; position < list.size(); ++position) {
        const QWidget& window = *list.at(position);
        if (!IsDocumentWindow(window) || !window.isVisible())
            continue;
        const auto& base = static_cast<const windows::WindowTVX&>(window);
        QAction* item = windowArray::Install();
        if (!item)
            return;
        const bool minimized = base.IsMinimizedTVX();
        const bool checked = position == 0 && !minimized;
        // A title is shown as it is: an "&" in it marks no access key.
        item->setText(shownTitle(window).replace(QLatin1Char('&'), QLatin1String("&&")));
        // Only the front window's item is checkable, so that the others show
        // no empty check box.
        item->setCheckable(checked);
        item->setChecked(checked);
        item->setData(registry.Handle(window));
        item->setEnabled(true);
        if (QAction* bringAll = WindowBringAlltoFront(); bringAll && !minimized)
            bringAll->setEnabled(true);
        s.windowMenuItems.append(QPointer<QAction>(item));
    }
}

void EnableGlobalMenuItems()
{
    // Removed at start-up when update checking is not allowed.
    if (QAction* checkForUpdates = HelpCheckForUpdates())
        checkForUpdates->setEnabled(true);
    // These always exist; one hidden (Help without online help) is enabled all the same.
    for (QAction* item : {HelpAbout(), HelpHelp(), HelpReleaseNotes(), HelpReportaBug()}) {
        if (item)
            item->setEnabled(true);
    }
}

void BringAllWindowsToFront()
{
    platform::WindowRegistry::instance().raiseAll();
}

void ShowPreferencesWindow(bool bringToFront)
{
    if (const QList<PreferencesWindowBase*> open = OpenPreferencesWindows(); !open.isEmpty()) {
        open.first()->Show(true);
        if (bringToFront)
            BringAllWindowsToFront();
        return;
    }

    // Made hidden; it deletes itself when closed.
    PreferencesWindowBase& window = *PreferencesWindowServices::Get().NewPreferencesWindow();
    const windows::WindowPrefs saved = GetPrefsWindowValue(kWindowPreferencesKey);
    window.SetAnimationStyle(kUtilityAnimation);
    window.ToolbarInitialize();
    window.LoadPanelSettings();
    window.ConfigureControls();
    // The page panel's last page only serves the resizing between panes.
    const qint32 pane = std::max(0, std::min(saved.LastPanel, window.PageCount() - 2));
    window.ChangeTitle(pane, false, true);
    window.SetIncludeInWindowMenu(false);
    // A title bar here has no toolbar button of its own, so there is none to hide.
    window.Show(true);
    window.RedrawPages();
    if (bringToFront)
        BringAllWindowsToFront();
}

QList<PreferencesWindowBase*> OpenPreferencesWindows()
{
    QList<PreferencesWindowBase*> open;
    for (QWidget* window : platform::WindowRegistry::instance().windows()) {
        if (auto* preferences = qobject_cast<PreferencesWindowBase*>(window))
            open.append(preferences);
    }
    return open;
}

void ShowReleaseNotes()
{
    const std::optional<platform::FolderItem> notes = releaseNotesFile();
    if (!notes || !notes->exists()) {
        MsgBoxTVX(
            QStringLiteral("Failed to locate the release notes for this product.") + QStringLiteral("\n\n") +
                QStringLiteral("Please redownload and install this application. If the problem persists, "
                               "please contact Tarvio Software."),
            false, true);
        return;
    }
    OpenWithDefaultHandler(QUrl::fromLocalFile(notes->path()));
}

void OpenWithDefaultHandler(const QUrl& address)
{
    platform::UrlOpener::open(address, [address] { MsgBoxTVX(refusalMessage(address), false, true); });
}

namespace testing {

void setSupportFileLookup(std::function<std::optional<platform::FolderItem>(const QStringList&)> lookup)
{
    state().supportLookup = std::move(lookup);
}

void reset()
{
    state() = State();
}

} // namespace testing

} // namespace krax::app::CoreApplication
