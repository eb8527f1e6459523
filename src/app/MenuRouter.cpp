/*
 * Keeps the menu tree's enabled state current and delivers a chosen item's command to whatever can
 * act on it. A triggered item runs ItemTriggered and then Route, while an opening menu or a
 * possible shortcut key runs UpdateMenus. Both look up the front window and the focused control
 * when they run and keep neither afterwards. The update goes from the application to the focused
 * control and the routing the other way round, so the control has the last word on enabling and,
 * after an item's own handler, the first on commands.
 */
#include "app/MenuRouter.h"

#include "app/App.h"
#include "app/menuMain.h"
#include "graphics/ExtensionMenu.h"
#include "platform/MenuCommandTarget.h"
#include "platform/WindowRegistry.h"
#include "windows/WindowTVX.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QStringList>
#include <QTextCursor>
#include <QTextEdit>

#include <type_traits>
#include <utility>

namespace krax::app {
namespace {

using platform::MenuCommandTarget;

// The own handler of one item, kept as the item's child so that it goes with it.
class ItemHandler : public QObject
{
public:
    ItemHandler(QAction& item, std::function<bool()> handler)
        : QObject(&item)
        , m_handler(std::move(handler))
    {}

    bool operator()() const { return m_handler(); }

private:
    std::function<bool()> m_handler;
};

// ItemHandler has no Q_OBJECT macro, so qobject_cast cannot recognise it and the children are
// tested with dynamic_cast.
ItemHandler* handlerOf(const QAction& item)
{
    for (QObject* child : item.children()) {
        if (auto* handler = dynamic_cast<ItemHandler*>(child))
            return handler;
    }
    return nullptr;
}

// A modifier pressed on its own completes no shortcut. Without this test, a Control key event that
// already carries the Control modifier would run a menu update for nothing.
bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Control:
    case Qt::Key_Shift:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_unknown:
        return true;
    default:
        return false;
    }
}

bool isEditCommand(const QString& name)
{
    static const QStringList commands = {QStringLiteral("EditUndo"),  QStringLiteral("EditCut"),
                                         QStringLiteral("EditCopy"),  QStringLiteral("EditPaste"),
                                         QStringLiteral("EditClear"), QStringLiteral("EditSelectAll")};
    return commands.contains(name);
}

// The order of the branches matters: copying and selecting work on read-only text and so come
// before the isReadOnly test, which stops the changing commands. The last branch tests no name,
// because standardEditing lets only the six Edit commands in and EditClear is the one left.
template <typename Editor>
void editText(Editor& editor, const QString& name)
{
    if (name == QLatin1String("EditCopy")) {
        editor.copy();
    } else if (name == QLatin1String("EditSelectAll")) {
        editor.selectAll();
    } else if (editor.isReadOnly()) {
        return;
    } else if (name == QLatin1String("EditCut")) {
        editor.cut();
    } else if (name == QLatin1String("EditPaste")) {
        editor.paste();
    } else if (name == QLatin1String("EditUndo")) {
        editor.undo();
    } else if constexpr (std::is_same_v<Editor, QLineEdit>) {
        // Without a selection QLineEdit::del would delete the character to the right of the
        // cursor, so an empty selection is left alone.
        if (editor.hasSelectedText())
            editor.del();
    } else {
        // textCursor returns a copy, so the cursor is set back after the removal. With no
        // selection, removeSelectedText does nothing.
        QTextCursor cursor = editor.textCursor();
        cursor.removeSelectedText();
        editor.setTextCursor(cursor);
    }
}

// The standard editing that Qt's own text editors get from the Edit menu;
// false for a name that is not an Edit command or a control that is not one
// of those editors. A read-only editor takes the command and changes nothing.
bool standardEditing(QWidget& control, const QString& name)
{
    if (!isEditCommand(name))
        return false;
    QWidget* editor = &control;
    // A combo box has a line edit only while it is editable; any other combo box falls through to
    // the answer false.
    if (auto* combo = qobject_cast<QComboBox*>(editor); combo && combo->lineEdit())
        editor = combo->lineEdit();
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        editText(*line, name);
    else if (auto* text = qobject_cast<QTextEdit*>(editor))
        editText(*text, name);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(editor))
        editText(*plain, name);
    else
        return false;
    return true;
}

void enableWindow(QWidget& window)
{
    if (auto* base = qobject_cast<windows::WindowTVX*>(&window))
        base->HandleEnableMenuItems();
    else if (auto* target = dynamic_cast<MenuCommandTarget*>(&window))
        target->EnableMenuItems();
}

// Asks the window's own MenuHandler before the base class's standard commands. The handler may
// destroy the window and still answer false; the QPointer is then null, the cast gives null, and
// the routing goes on to the application object.
bool windowHandles(QWidget& window, const QString& name)
{
    QPointer<QWidget> alive(&window);
    if (auto* target = dynamic_cast<MenuCommandTarget*>(&window); target && target->MenuHandler(name))
        return true;
    if (auto* base = qobject_cast<windows::WindowTVX*>(alive.data()))
        return base->HandleMenuAction(name);
    return false;
}

QWidget* frontWindow()
{
    return platform::WindowRegistry::instance().frontmost();
}

} // namespace

// Items already in the tree are connected here, later ones when itemInserted reports them. The
// QApplication must exist by now, since the event filter is installed on it.
MenuRouter::MenuRouter(menuMain& menus, QObject* parent)
    : QObject(parent)
    , m_menus(&menus)
{
    for (QAction* item : menus.AllItems())
        Watch(*item);
    connect(&menus, &menuMain::itemInserted, this,
            [this](QWidget*, QAction* item, QAction*) { Watch(*item); });
    connect(&menus, &menuMain::menuAboutToShow, this, &MenuRouter::UpdateMenus);
    qApp->installEventFilter(this);
}

MenuRouter::~MenuRouter()
{
    qApp->removeEventFilter(this);
}

void MenuRouter::SetItemHandler(QAction& item, std::function<bool()> handler)
{
    // Removing the old handler first keeps at most one per item, which handlerOf relies on when it
    // returns the first it finds.
    delete handlerOf(item);
    if (handler)
        new ItemHandler(item, std::move(handler)); // owned by the item
}

void MenuRouter::Watch(QAction& item)
{
    // The same item can be reached twice, from the list of all items and again through its
    // submenu. The unique connection keeps one choice from being routed twice.
    connect(&item, &QAction::triggered, this, &MenuRouter::ItemTriggered, Qt::UniqueConnection);
    // A submenu that arrives with items of its own brings them along.
    if (QMenu* submenu = item.menu(); submenu && submenu->menuAction() == &item) {
        for (QAction* inner : submenu->actions())
            Watch(*inner);
    }
}

void MenuRouter::ItemTriggered()
{
    // sender() is set only while a signal is being delivered, so a direct call of this method does
    // nothing.
    if (auto* item = qobject_cast<QAction*>(sender()))
        Route(*item);
}

// QApplication::focusWidget is null while no window of the program is active, and the front
// window's remembered focus child then stands in. If the focus is on the front window itself the
// answer is null, so that the window is not also asked as a control.
QWidget* MenuRouter::FocusedControl(const QWidget* front)
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus && front)
        focus = front->focusWidget();
    return focus == front ? nullptr : focus;
}

void MenuRouter::UpdateMenus()
{
    if (!m_menus)
        return;
    for (QAction* item : m_menus->AllItems()) {
        // An item without the property keeps the state it had; only the participants asked below
        // may change it.
        const QVariant autoEnable = item->property(graphics::ExtensionMenu::kAutoEnableProperty);
        if (autoEnable.isValid())
            item->setEnabled(autoEnable.toBool());
    }
    if (m_application)
        m_application->EnableMenuItems();
    QWidget* front = frontWindow();
    if (front)
        enableWindow(*front);
    if (auto* control = dynamic_cast<MenuCommandTarget*>(FocusedControl(frontWindow())))
        control->EnableMenuItems();
}

bool MenuRouter::Route(QAction& item)
{
    // Name and role are copied now because a handler may delete the item; after its own handler
    // has run, the item is not touched again.
    const QString name = item.objectName();
    const bool quits = item.menuRole() == QAction::QuitRole;
    // Routing can nest: if a handler for item A routes item B, RoutedItem answers B during the
    // inner call and A again after it. The guard restores the previous item on every return path.
    const QPointer<QAction> previous = std::exchange(m_routed, QPointer<QAction>(&item));
    const auto restore = qScopeGuard([this, previous] { m_routed = previous; });

    // Each handler may close windows or move the focus, so every step looks
    // for its participant afresh.
    if (ItemHandler* own = handlerOf(item); own && (*own)())
        return true;
    if (QWidget* control = FocusedControl(frontWindow())) {
        QPointer<QWidget> alive(control);
        if (auto* target = dynamic_cast<MenuCommandTarget*>(control); target && target->MenuHandler(name))
            return true;
        // The control's handler may have destroyed it, so the standard editing runs only while the
        // pointer is still set.
        if (alive && standardEditing(*alive, name))
            return true;
    }
    if (QWidget* front = frontWindow(); front && windowHandles(*front, name))
        return true;
    if (m_application && m_application->MenuHandler(name))
        return true;
    if (quits) {
        // The program's own quit asks every window first.
        if (App* app = App::Instance())
            app->Quit();
        else
            QCoreApplication::quit();
        return true;
    }
    return false;
}

bool MenuRouter::MayBeShortcut(int key, Qt::KeyboardModifiers modifiers) const
{
    if (isModifierKey(key) || !m_menus)
        return false;
    // With Control, Alt or Meta held the answer is true without a search. Other keys, Shift
    // combinations included, must equal an item's whole shortcut, so typing an ordinary letter
    // normally runs no update.
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return true;
    const QKeySequence pressed(QKeyCombination(modifiers, static_cast<Qt::Key>(key)));
    for (const QAction* item : m_menus->AllItems()) {
        if (!item->shortcut().isEmpty() && item->shortcut() == pressed)
            return true;
    }
    return false;
}

bool MenuRouter::IsFirstReceiver(const QObject& receiver)
{
    // The key goes to the focused control first and then, while nobody takes
    // it, to each of its parents, and this filter hears of every step.
    const auto* widget = qobject_cast<const QWidget*>(&receiver);
    if (!widget)
        return true;
    // In a window whose line edit has the focus, the line edit answers true and its parents false.
    // In a window where nothing has the focus, only the window itself answers true.
    const QWidget* focus = widget->window()->focusWidget();
    return focus ? focus == widget : widget->isWindow();
}

bool MenuRouter::eventFilter(QObject* watched, QEvent* event)
{
    // The focus object hears of every key press before the shortcuts are
    // looked up, so the update made here decides whether an item's shortcut
    // may act.
    if (event->type() == QEvent::ShortcutOverride && IsFirstReceiver(*watched)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The keypad flag is masked out because a shortcut stored without it would not compare
        // equal to the same key pressed on the keypad.
        if (MayBeShortcut(key->key(), key->modifiers() & ~Qt::KeypadModifier))
            UpdateMenus();
    }
    // The base class answers false, so the key press continues on its way after the update.
    return QObject::eventFilter(watched, event);
}

} // namespace krax::app
