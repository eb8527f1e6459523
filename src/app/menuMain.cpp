#include "app/menuMain.h"

#include "app/WindowMenuBar.h"
#include "graphics/ExtensionMenu.h"
#include "platform/AppIdentity.h"
#include "platform/MenuItems.h"

#include <QAction>
#include <QActionEvent>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>

#include <algorithm>
#include <functional>
#include <span>

namespace krax::app {
namespace {

using graphics::ExtensionMenu::kAutoEnableProperty;
using graphics::ExtensionMenu::kIndexProperty;

enum class Kind
{
    Plain,
    ApplicationMenu,
    Preferences,
    Quit
};

struct ItemSpec
{
    const char* name;
    // "-" makes a separator; "%1" stands for the program's name.
    const char* caption;
    // Modifier names and the key joined by "+"; "Cmd" is the command key.
    const char* shortcut;
    bool autoEnable;
    Kind kind = Kind::Plain;
    // The member's index in an item array; -1 for an item with a name of its own.
    qint32 index = -1;
};

constexpr ItemSpec kFileItems[] = {
    {"FileDarorEditor", "New Daror Set", "Cmd+N", false},
    {"FileOpenDarorSet", "Open Daror Set...", "Cmd+O", false},
    {"UntitledSeparator1", "-", "", true},
    {"FileSave", "Save", "Cmd+S", false},
    {"FileSaveAs", "Save As...", "Cmd+Shift+S", false},
    {"FileDivRestoreReplaceLevels", "-", "", false},
    {"FileRestoreOriginalLevels", "Restore Original Levels", "", false},
    {"FileInstallReplacementLevels", "Install Replacement Levels...", "", false},
    {"FileDivider", "-", "", true, Kind::Plain, 1},
    {"FileClose", "&Close", "Cmd+W", false},
    {"FileDivider", "-", "", true, Kind::Plain, 2},
    {"FileQuit", "Quit", "Cmd+Q", true, Kind::Quit},
};

// The Edit menu up to the Speech submenu, and after it.
constexpr ItemSpec kEditItemsBeforeSpeech[] = {
    {"EditUndo", "&Undo", "Cmd+Z", true},
    {"EditDivider", "-", "", true, Kind::Plain, 0},
    {"EditCut", "Cu&t", "Cmd+X", true},
    {"EditCopy", "&Copy", "Cmd+C", true},
    {"EditPaste", "&Paste", "Cmd+V", true},
    {"EditClear", "&Delete", "", true},
    {"EditSelectAll", "Select &All", "Cmd+A", true},
    {"UntitledSeparator", "-", "", true},
};
constexpr ItemSpec kSpeechItems[] = {
    {"SpeechStartSpeaking", "Start Speaking", "", false},
    {"SpeechStopSpeaking", "Stop Speaking", "", false},
};
constexpr ItemSpec kEditItemsAfterSpeech[] = {
    {"EditDivider", "-", "", true, Kind::Plain, 1},
    {"EditPreferences", "Preferences...", "Cmd+,", false, Kind::Preferences},
};

constexpr ItemSpec kViewItems[] = {
    {"ViewHideShowToolbar", "Show Toolbar", "Cmd+|", false},
    {"ViewCustomizeToolbar", "Customize Toolbar...", "", false},
};

constexpr ItemSpec kWindowItems[] = {
    {"WindowMinimize", "Mi&nimize", "Cmd+M", false},
    {"WindowZoom", "Zoom", "", false},
    {"WindowDivider1", "-", "", true},
    {"WindowBringAlltoFront", "Bring All to Front", "", false},
    {"WindowDivider2", "-", "", true},
    // The placeholder of the per-window items that the Window menu lists.
    {"windowArray", "", "", false, Kind::Plain, 0},
};

constexpr ItemSpec kHelpItems[] = {
    {"HelpHelp", "%1 Help", "Cmd+?", false},
    {"OfficialHelpDivider", "-", "", true, Kind::ApplicationMenu},
    {"HelpReleaseNotes", "Release Notes", "", false},
    {"HelpReportaBug", "Report a Bug...", "", false},
    {"UntitledSeparator0", "-", "", true},
    {"HelpAbout", "About %1", "", false, Kind::ApplicationMenu},
    {"HelpDivider2", "-", "", false, Kind::ApplicationMenu},
    {"HelpCheckForUpdates", "Check for Updates", "", false, Kind::ApplicationMenu},
    {"OfficialEndHelpDivider", "-", "", false, Kind::ApplicationMenu},
};

QAction::MenuRole roleOf(Kind kind)
{
    switch (kind) {
    case Kind::ApplicationMenu:
        return QAction::ApplicationSpecificRole;
    case Kind::Preferences:
        return QAction::PreferencesRole;
    case Kind::Quit:
        return QAction::QuitRole;
    case Kind::Plain:
        break;
    }
    return QAction::NoRole;
}

// "Cmd" is the Control key on this desktop.
QKeySequence shortcutOf(const char* text)
{
    QString portable = QString::fromLatin1(text);
    portable.replace(QLatin1String("Cmd"), QLatin1String("Ctrl"));
    return QKeySequence::fromString(portable, QKeySequence::PortableText);
}

void appendItems(QMenu& menu, std::span<const ItemSpec> items)
{
    for (const ItemSpec& spec : items) {
        QString caption = QString::fromUtf8(spec.caption);
        if (caption.contains(QLatin1String("%1")))
            caption = caption.arg(platform::AppIdentity::programName());
        // Before the first menu update an item is as that update would leave it.
        graphics::ExtensionMenu::AppendTVX(menu, caption, QVariant(), spec.autoEnable, nullptr, false,
                                           QString::fromLatin1(spec.name), spec.autoEnable, spec.index);
        QAction* item = menu.actions().constLast();
        if (caption == QLatin1String("-")) {
            // A separator shows no text: Qt's styles would draw the "-" as a section title.
            item->setSeparator(true);
            item->setText(QString());
        }
        item->setMenuRole(roleOf(spec.kind));
        if (*spec.shortcut) {
            item->setShortcut(shortcutOf(spec.shortcut));
            // As with a menu bar shared by the whole program, a shortcut acts
            // in whichever of its windows is active, not only in one that
            // shows the menus.
            item->setShortcutContext(Qt::ApplicationShortcut);
        }
    }
}

// A menu, made for `holder`, whose own item carries the name and is auto-enabled.
QMenu& makeMenu(QWidget& holder, const char* name, const char* caption)
{
    auto* menu = new QMenu(QString::fromUtf8(caption), &holder);
    menu->setObjectName(QString::fromLatin1(name));
    QAction* own = menu->menuAction();
    own->setObjectName(QString::fromLatin1(name));
    own->setProperty(kAutoEnableProperty, true);
    own->setMenuRole(QAction::NoRole);
    return *menu;
}

QMenu& appendMenu(menuMain& bar, const char* name, const char* caption)
{
    QMenu& menu = makeMenu(bar, name, caption);
    bar.addMenu(&menu);
    return menu;
}

bool isArrayMember(const QAction& item)
{
    return item.property(kIndexProperty).isValid();
}

// Calls `visit` with each item of the container and of its submenus, in menu order.
void walk(const QWidget& container, const std::function<void(const QWidget& container, QAction& item)>& visit)
{
    for (QAction* item : container.actions()) {
        visit(container, *item);
        if (QMenu* submenu = item->menu())
            walk(*submenu, visit);
    }
}

// An item with a name of its own is found by that name while it is in the tree.
void remember(QAction& item)
{
    if (!item.objectName().isEmpty() && !isArrayMember(item))
        platform::MenuItems::Register(item.objectName(), &item);
}

// The item may be in the middle of being destroyed: only its name is read.
void forget(const QAction& item)
{
    const QString name = item.objectName();
    if (!name.isEmpty() && platform::MenuItems::Find(name) == &item)
        platform::MenuItems::Register(name, nullptr);
}

QPointer<menuMain>& current()
{
    static QPointer<menuMain> instance;
    return instance;
}

} // namespace

menuMain::menuMain(QWidget* parent)
    : QMenuBar(parent)
{
    // The tree itself is never shown, nor handed to a desktop-wide menu bar.
    setNativeMenuBar(false);
    hide();
    BuildFileMenu();
    BuildEditMenu();
    BuildViewMenu();
    BuildWindowMenu();
    BuildHelpMenu();
    current() = this;
}

menuMain::~menuMain() = default;

menuMain* menuMain::Instance()
{
    return current().data();
}

void menuMain::BuildFileMenu()
{
    appendItems(appendMenu(*this, "FileMenu", "&File"), kFileItems);
}

void menuMain::BuildEditMenu()
{
    QMenu& edit = appendMenu(*this, "EditMenu", "&Edit");
    appendItems(edit, kEditItemsBeforeSpeech);
    QMenu& speech = makeMenu(edit, "EditSpeech", "Speech");
    edit.addMenu(&speech);
    appendItems(speech, kSpeechItems);
    appendItems(edit, kEditItemsAfterSpeech);
}

void menuMain::BuildViewMenu()
{
    appendItems(appendMenu(*this, "ViewMenu", "&View"), kViewItems);
}

void menuMain::BuildWindowMenu()
{
    appendItems(appendMenu(*this, "WindowMenu", "&Window"), kWindowItems);
}

void menuMain::BuildHelpMenu()
{
    appendItems(appendMenu(*this, "HelpMenu", "&Help"), kHelpItems);
}

QAction* menuMain::FindItem(const QString& name) const
{
    for (QAction* item : AllItems()) {
        if (item->objectName() == name)
            return item;
    }
    return nullptr;
}

QAction* menuMain::FindItem(const QString& name, qint32 index) const
{
    for (QAction* item : AllItems()) {
        const QVariant member = item->property(kIndexProperty);
        if (item->objectName() == name && member.isValid() && member.toInt() == index)
            return item;
    }
    return nullptr;
}

QList<QAction*> menuMain::AllItems() const
{
    QList<QAction*> items;
    walk(*this, [&items](const QWidget&, QAction& item) { items.append(&item); });
    return items;
}

QAction* menuMain::InstallClone(std::unique_ptr<QAction> item)
{
    if (!item)
        return nullptr;
    const QWidget* holder = nullptr;
    QAction* last = nullptr;
    qint32 highest = -1;
    walk(*this, [&](const QWidget& container, QAction& candidate) {
        const QVariant member = candidate.property(kIndexProperty);
        if (candidate.objectName() != item->objectName() || !member.isValid())
            return;
        holder = &container;
        last = &candidate;
        highest = std::max(highest, member.toInt());
    });
    if (!holder)
        return nullptr;
    const QList<QAction*> siblings = holder->actions();
    const qsizetype at = siblings.indexOf(last) + 1;
    QAction* before = at < siblings.size() ? siblings.at(at) : nullptr;
    // The holder is this bar or one of its menus, none of them const.
    auto* menu = const_cast<QWidget*>(holder);
    item->setProperty(kIndexProperty, highest + 1);
    item->setParent(menu);
    QAction* installed = item.release();
    menu->insertAction(before, installed);
    return installed;
}

void menuMain::RemoveItem(QAction& item)
{
    QObject* doomed = &item;
    if (QMenu* submenu = item.menu(); submenu && submenu->menuAction() == &item)
        doomed = submenu;
    for (QObject* holder : item.associatedObjects()) {
        if (auto* widget = qobject_cast<QWidget*>(holder))
            widget->removeAction(&item);
    }
    // Out of every menu now; destroyed once the command that may be running has returned.
    doomed->deleteLater();
}

WindowMenuBar& menuMain::AttachTo(QMainWindow& window)
{
    if (auto* shown = qobject_cast<WindowMenuBar*>(window.menuWidget()); shown && shown->Source() == this)
        return *shown;
    auto* bar = new WindowMenuBar(*this, &window);
    window.setMenuBar(bar);
    // A window on screen would show its new bar only at the next pass of the
    // event loop; until then the bar's shortcuts would not act either.
    if (window.isVisible())
        bar->show();
    return *bar;
}

void menuMain::actionEvent(QActionEvent* event)
{
    QMenuBar::actionEvent(event);
    if (event->type() == QEvent::ActionAdded)
        ItemArrived(*this, *event->action(), event->before());
    else if (event->type() == QEvent::ActionRemoved)
        ItemLeft(*this, *event->action());
}

bool menuMain::eventFilter(QObject* watched, QEvent* event)
{
    // Only the tree's menus are watched. A menu being destroyed still sends
    // the removal of its items, so the menu is not asked for its type here.
    if (watched == this) {
        // This bar hears of its own items in actionEvent.
    } else if (event->type() == QEvent::ActionAdded) {
        auto* added = static_cast<QActionEvent*>(event);
        ItemArrived(*static_cast<QWidget*>(watched), *added->action(), added->before());
    } else if (event->type() == QEvent::ActionRemoved) {
        ItemLeft(*static_cast<QWidget*>(watched), *static_cast<QActionEvent*>(event)->action());
    }
    return QMenuBar::eventFilter(watched, event);
}

void menuMain::ItemArrived(QWidget& container, QAction& item, QAction* before)
{
    remember(item);
    if (QMenu* submenu = item.menu())
        Adopt(*submenu);
    emit itemInserted(&container, &item, before);
}

void menuMain::ItemLeft(QWidget& container, QAction& item)
{
    forget(item);
    // A menu that leaves the tree alive takes its items out of it. (Of a
    // menu being destroyed, menu() no longer answers a menu.)
    if (QMenu* submenu = item.menu(); submenu && submenu->menuAction() == &item)
        Disown(*submenu);
    emit itemRemoved(&container, &item);
}

void menuMain::Adopt(QMenu& menu)
{
    menu.installEventFilter(this);
    connect(&menu, &QMenu::aboutToShow, this, &menuMain::menuAboutToShow, Qt::UniqueConnection);
    walk(menu, [this](const QWidget&, QAction& item) {
        remember(item);
        if (QMenu* submenu = item.menu()) {
            submenu->installEventFilter(this);
            connect(submenu, &QMenu::aboutToShow, this, &menuMain::menuAboutToShow, Qt::UniqueConnection);
        }
    });
}

void menuMain::Disown(QMenu& menu)
{
    menu.removeEventFilter(this);
    disconnect(&menu, &QMenu::aboutToShow, this, &menuMain::menuAboutToShow);
    walk(menu, [this](const QWidget&, QAction& item) {
        forget(item);
        if (QMenu* submenu = item.menu()) {
            submenu->removeEventFilter(this);
            disconnect(submenu, &QMenu::aboutToShow, this, &menuMain::menuAboutToShow);
        }
    });
}

} // namespace krax::app
