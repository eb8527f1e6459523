#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QAction;
class QWidget;

namespace krax::platform {
class MenuCommandTarget;
}

namespace krax::app {

class menuMain;

// The menu update and the command routing of the program's menu tree.
//
// Menu update (UpdateMenus): every item with an auto-enable flag is enabled
// when the flag is on and disabled when it is off; then the application
// object, the front window and the focused control each turn on what they
// can act on now (and may turn an item off again). It runs when any window
// is about to open one of the tree's menus, and before a key press with the
// Control, Alt or Meta key, or one that is an item's shortcut, can reach the
// shortcuts: an item's shortcut acts only when the update just made leaves
// the item enabled.
//
// Command routing (Route): a chosen item's command goes, by the item's name,
// to the item's own handler when one is set, then to the focused control,
// the front window and the application object; the first that answers true
// ends it. The front window is the frontmost shown window of the window
// registry; a window of the window base class answers its standard commands
// itself. A focused text editor of Qt's own that does not answer an Edit
// command gets the standard editing action (cut, copy, paste, delete, select
// all, undo), and a Quit item that nobody answers quits the program through
// the application object's Quit, which asks every window first.
class MenuRouter : public QObject
{
    Q_OBJECT

public:
    explicit MenuRouter(menuMain& menus, QObject* parent = nullptr);
    ~MenuRouter() override;

    // The application object's part in the update and the routing; null for
    // none. It is not owned and must be reset before it goes away.
    void SetApplicationTarget(platform::MenuCommandTarget* target) { m_application = target; }
    platform::MenuCommandTarget* ApplicationTarget() const { return m_application; }

    // The item's own handler, asked first when the item is chosen; it answers
    // whether it handled the command. An empty handler removes it. The
    // handler lives with the item.
    static void SetItemHandler(QAction& item, std::function<bool()> handler);

    // Runs the menu update now.
    void UpdateMenus();
    // Routes the item's command; answers whether some handler took it.
    bool Route(QAction& item);
    // The item whose command is being routed (a handler of an item array
    // reads the member's index from it), or null outside routing.
    QAction* RoutedItem() const { return m_routed.data(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Watch(QAction& item);
    void ItemTriggered();
    // The control with the keyboard focus, in the active window or else in
    // the front window; null when none has it.
    static QWidget* FocusedControl(const QWidget* front);
    // Whether a key event reaching `receiver` is at the start of its way:
    // the control with the focus, or a window in which nothing has it.
    static bool IsFirstReceiver(const QObject& receiver);
    // A key press that may be meant for one of the items' shortcuts.
    bool MayBeShortcut(int key, Qt::KeyboardModifiers modifiers) const;

    QPointer<menuMain> m_menus;
    platform::MenuCommandTarget* m_application = nullptr;
    QPointer<QAction> m_routed;
};

} // namespace krax::app
