#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace krax::platform {

// The program's list of open windows, front to back. The window system does
// not tell a program how its windows are stacked, so the list follows the
// program's own record: a window enters when it is shown and moves to the
// front each time it is activated; it leaves when it is closed or destroyed.
// A window that is only hidden stays in the list, as an open window does.
//
// Every rule about "the frontmost window" or "each window" reads this list.
// It holds weak references: a destroyed window drops out by itself, so no
// entry ever refers to a window that is gone or to one that has taken its
// place.
class WindowRegistry : public QObject
{
    Q_OBJECT

public:
    // The registry of the running program, made on first use.
    static WindowRegistry& instance();

    // The open windows, front to back.
    QList<QWidget*> windows() const;
    qsizetype count() const;
    // The window at this place (0 is the frontmost), or null outside the list.
    QWidget* window(qsizetype index) const;
    bool contains(const QWidget* window) const;
    // The frontmost visible window, or null when none is shown.
    QWidget* frontmost() const;
    // Brings the program in front of other programs as a whole: each shown
    // window is raised, the backmost first so that their stacking keeps its
    // order, and the frontmost is activated. A window shown modally is raised
    // with the dialog it sits in.
    void raiseAll() const;

    // A window that was shown: enters at the front, unless it is listed already.
    void enter(QWidget& window);
    // A window that was activated: moves to the front, entering if needed.
    void bringToFront(QWidget& window);
    // A window that was closed: leaves the list; nothing for one not listed.
    void leave(const QWidget& window);

    // The window's number, given when it first enters the list and kept for
    // its life, also while it is out of the list; no other window of the run
    // gets it, so a menu item can name a window without holding it.
    // 0 for a window that was never listed.
    qint32 Handle(const QWidget& window) const;
    // The listed window with this number, or null when none is.
    QWidget* WindowWithHandle(qint32 handle) const;

signals:
    // The list or its order changed (the Window menu rebuilds from it).
    void changed();

private:
    WindowRegistry() = default;

    void prune() const;
    void track(QWidget& window);
    void forgetHandle(QObject* window);

    mutable QList<QPointer<QWidget>> m_windows;
    // Keyed by address only while the window lives: the entry goes when it
    // is destroyed, before another window can take its place.
    QHash<const QObject*, qint32> m_handles;
    qint32 m_lastHandle = 0;
};

} // namespace krax::platform
