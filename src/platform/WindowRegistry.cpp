/*
 * Keeps the open windows in a front-to-back list of weak pointers, with a number for each window
 * in a separate hash. enter and bringToFront put a window first and have track number it and watch
 * for its destruction; leave takes it out but keeps its number. Readers call prune first, so the
 * entries they go through are not null.
 */
#include "platform/WindowRegistry.h"

namespace krax::platform {

WindowRegistry& WindowRegistry::instance()
{
    static WindowRegistry registry;
    return registry;
}

void WindowRegistry::prune() const
{
    // Drops the entries of destroyed windows without a signal; const readers can call this because
    // the list is mutable.
    m_windows.removeIf([](const QPointer<QWidget>& window) { return window.isNull(); });
}

QList<QWidget*> WindowRegistry::windows() const
{
    prune();
    QList<QWidget*> result;
    result.reserve(m_windows.size());
    for (const QPointer<QWidget>& window : m_windows)
        result.append(window.data());
    return result;
}

qsizetype WindowRegistry::count() const
{
    prune();
    return m_windows.size();
}

QWidget* WindowRegistry::window(qsizetype index) const
{
    prune();
    if (index < 0 || index >= m_windows.size())
        return nullptr;
    return m_windows.at(index).data();
}

bool WindowRegistry::contains(const QWidget* window) const
{
    if (!window)
        return false;
    prune();
    for (const QPointer<QWidget>& entry : m_windows) {
        if (entry.data() == window)
            return true;
    }
    return false;
}

QWidget* WindowRegistry::frontmost() const
{
    prune();
    for (const QPointer<QWidget>& entry : m_windows) {
        // Hidden windows stay listed, so the first entry isn't always the answer.
        if (entry->isVisible())
            return entry.data();
    }
    return nullptr;
}

void WindowRegistry::raiseAll() const
{
    const QList<QWidget*> listed = windows();
    // For a list A, B, C this raises C, then B, then A, which leaves A on top.
    for (auto it = listed.crbegin(); it != listed.crend(); ++it) {
        if ((*it)->isVisible())
            (*it)->window()->raise();
    }
    if (QWidget* front = frontmost())
        front->activateWindow();
}

void WindowRegistry::enter(QWidget& window)
{
    if (contains(&window))
        return;
    m_windows.prepend(QPointer<QWidget>(&window));
    track(window);
    emit changed();
}

void WindowRegistry::bringToFront(QWidget& window)
{
    prune();
    // Activating the window already in front changes nothing, so no signal is sent.
    if (!m_windows.isEmpty() && m_windows.first().data() == &window)
        return;
    m_windows.removeIf([&window](const QPointer<QWidget>& entry) { return entry.data() == &window; });
    m_windows.prepend(QPointer<QWidget>(&window));
    track(window);
    emit changed();
}

void WindowRegistry::track(QWidget& window)
{
    // A window destroyed without being closed leaves on its own; the entry
    // itself is already null by then and goes at the next reading.
    connect(&window, &QObject::destroyed, this, &WindowRegistry::changed, Qt::UniqueConnection);
    if (m_handles.contains(&window))
        return;
    // Numbers start at 1, leaving 0 to mean "none". A window that comes back after leave is still
    // in the hash and keeps its number.
    m_handles.insert(&window, ++m_lastHandle);
    connect(&window, &QObject::destroyed, this, &WindowRegistry::forgetHandle, Qt::UniqueConnection);
}

void WindowRegistry::forgetHandle(QObject* window)
{
    // By now the pointer serves only as a key; the window behind it is being destroyed.
    m_handles.remove(window);
}

qint32 WindowRegistry::Handle(const QWidget& window) const
{
    return m_handles.value(&window, 0);
}

QWidget* WindowRegistry::WindowWithHandle(qint32 handle) const
{
    if (handle <= 0)
        return nullptr;
    prune();
    for (const QPointer<QWidget>& entry : m_windows) {
        if (m_handles.value(entry.data(), 0) == handle)
            return entry.data();
    }
    return nullptr;
}

void WindowRegistry::leave(const QWidget& window)
{
    prune();
    if (m_windows.removeIf([&window](const QPointer<QWidget>& entry) { return entry.data() == &window; }) ==
        0)
        return;
    // The later destruction of a closed window no longer changes the list. The connection to
    // forgetHandle stays, so that its number is still removed then.
    disconnect(&window, &QObject::destroyed, this, &WindowRegistry::changed);
    emit changed();
}

} // namespace krax::platform
