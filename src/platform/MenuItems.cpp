#include "platform/MenuItems.h"

#include <QAction>
#include <QHash>
#include <QPointer>

namespace krax::platform::MenuItems {
namespace {

// Weak references: an action that the menu bar destroys is found no more.
QHash<QString, QPointer<QAction>>& items()
{
    static QHash<QString, QPointer<QAction>> registered;
    return registered;
}

} // namespace

void Register(const QString& name, QAction* action)
{
    if (action)
        items().insert(name, QPointer<QAction>(action));
    else
        items().remove(name);
}

QAction* Find(const QString& name)
{
    const auto found = items().constFind(name);
    return found == items().constEnd() ? nullptr : found->data();
}

void Clear()
{
    items().clear();
}

} // namespace krax::platform::MenuItems
