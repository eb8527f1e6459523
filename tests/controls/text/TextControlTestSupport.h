#pragma once

#include "platform/MenuItems.h"

#include <QAction>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <vector>

namespace krax::test {

// The Edit and Speech items of a menu bar, registered by name as the menu bar
// registers them. Before each enabling pass every item is switched off, so
// that what is on afterwards is what the control turned on.
class EditMenuItems
{
public:
    EditMenuItems()
    {
        for (const char* name : {"EditUndo", "EditSelectAll", "SpeechStartSpeaking", "SpeechStopSpeaking"}) {
            auto& item = m_items.emplace_back(std::make_unique<QAction>(QString::fromLatin1(name)));
            platform::MenuItems::Register(item->text(), item.get());
        }
    }
    ~EditMenuItems() { platform::MenuItems::Clear(); }
    EditMenuItems(const EditMenuItems&) = delete;
    EditMenuItems& operator=(const EditMenuItems&) = delete;

    // Runs the control's enabling pass and answers the names of the items it left on.
    template <typename Control>
    QStringList enabledBy(Control& control)
    {
        for (const auto& item : m_items)
            item->setEnabled(false);
        control.EnableMenuItems();
        QStringList enabled;
        for (const auto& item : m_items) {
            if (item->isEnabled())
                enabled.append(item->text());
        }
        return enabled;
    }

private:
    std::vector<std::unique_ptr<QAction>> m_items;
};

// Focus moves as the window system would move it, without showing a window.
inline void giveFocus(QWidget& widget, Qt::FocusReason reason = Qt::OtherFocusReason)
{
    QFocusEvent event(QEvent::FocusIn, reason);
    QCoreApplication::sendEvent(&widget, &event);
}

inline void takeFocus(QWidget& widget, Qt::FocusReason reason = Qt::OtherFocusReason)
{
    QFocusEvent event(QEvent::FocusOut, reason);
    QCoreApplication::sendEvent(&widget, &event);
}

// The contextual menu as (name, caption, enabled) rows, separators as "-",
// the Speech submenu's items indented by "  ".
inline QStringList describeMenu(const QMenu& menu, const QString& indent = QString())
{
    QStringList rows;
    for (const QAction* item : menu.actions()) {
        if (item->isSeparator()) {
            rows.append(indent + QStringLiteral("-"));
        } else if (item->menu()) {
            rows.append(indent + item->text());
            rows += describeMenu(*item->menu(), indent + QStringLiteral("  "));
        } else {
            rows.append(indent + item->text() + (item->isEnabled() ? QString() : QStringLiteral(" (off)")));
        }
    }
    return rows;
}

// Whether the widget claims the key before a window or menu shortcut of the
// same keys could take it.
inline bool claimsBeforeShortcuts(QWidget& widget, int key, Qt::KeyboardModifiers modifiers)
{
    QKeyEvent probe(QEvent::ShortcutOverride, key, modifiers);
    probe.ignore();
    QCoreApplication::sendEvent(&widget, &probe);
    return probe.isAccepted();
}

// Chooses the item of that name (looked for in submenus too), as the user would.
inline bool chooseItem(QMenu& menu, const QString& name)
{
    for (QAction* item : menu.actions()) {
        if (item->menu() && chooseItem(*item->menu(), name))
            return true;
        if (item->objectName() == name || item->text() == name) {
            if (!item->isEnabled())
                return false;
            item->trigger();
            return true;
        }
    }
    return false;
}

// A clock for the double-click detection, in ticks.
struct TickClock
{
    double now = 1000.0;
    auto source()
    {
        return [this] { return now; };
    }
};

} // namespace krax::test
