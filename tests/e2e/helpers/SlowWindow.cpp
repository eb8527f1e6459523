// Holds back the real program's window titled KRAX_SLOW_WINDOW_TITLE for
// KRAX_SLOW_WINDOW_TURNS turns of its event loop (20 by default), each a
// tenth of a second after the one before, as a window slow to come up on a
// loaded machine. KRAX_SLOW_WINDOW_HOLDS says which step waits for them:
//   map    the program shows the window as ever, but the X server is asked
//          to map it only after the turns (the X library's call that maps a
//          window is taken over), timed by timers of an object of no
//          window's or the application's, which the idle note does not see:
//          the window on its way alone tells the program busy;
//   show   the program's own showing of the window (Qt's step that shows a
//          window is taken over), the first time, timed by timers of the
//          application object, each started as the one before fires: the
//          timers still to fire alone tell the program busy.
// Loaded into the program with LD_PRELOAD; each call is handed on.

#include <QGuiApplication>
#include <QObject>
#include <QTimer>
#include <QWindow>

#include <dlfcn.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

extern "C" {
struct xcb_connection_t;
struct xcb_void_cookie_t
{
    unsigned int sequence;
};
int xcb_flush(xcb_connection_t* connection);
}

// Qt's step that shows or hides a window, which QtWidgets calls in QtGui.
class QWindowPrivate;

namespace {

void* nextDefinition(const char* name)
{
    void* found = ::dlsym(RTLD_NEXT, name);
    if (!found)
        std::abort();
    return found;
}

bool holds(const char* step)
{
    const char* held = std::getenv("KRAX_SLOW_WINDOW_HOLDS");
    return held && std::strcmp(held, step) == 0;
}

bool titled(const QWindow& window)
{
    const char* title = std::getenv("KRAX_SLOW_WINDOW_TITLE");
    return title && *title && window.title() == QString::fromUtf8(title);
}

int turns()
{
    const char* turns = std::getenv("KRAX_SLOW_WINDOW_TURNS");
    return turns ? std::max(1, std::atoi(turns)) : 20;
}

// Runs a step once the turns have passed, each turn a timer of one shot of its
// own, started as the one before fires, and then ends. Where `parent` is
// none, the object owns itself.
class HeldStep : public QObject
{
public:
    HeldStep(QObject* parent, std::function<void()> step)
        : QObject(parent)
        , step_(std::move(step))
    {
        for (int each = turns(); each > 0; --each) {
            auto* timer = new QTimer(this);
            timer->setSingleShot(true);
            timer->setInterval(100);
            timers_.push_back(timer);
        }
        for (std::size_t each = 0; each < timers_.size(); ++each) {
            connect(timers_[each], &QTimer::timeout, this, [this, each] {
                if (each + 1 < timers_.size()) {
                    timers_[each + 1]->start();
                    return;
                }
                step_();
                deleteLater();
            });
        }
        timers_.front()->start();
    }

private:
    std::function<void()> step_;
    std::vector<QTimer*> timers_;
};

} // namespace

extern "C" {

xcb_void_cookie_t xcb_map_window(xcb_connection_t* connection, std::uint32_t id)
{
    using MapWindow = xcb_void_cookie_t (*)(xcb_connection_t*, std::uint32_t);
    static const auto real = reinterpret_cast<MapWindow>(nextDefinition("xcb_map_window"));
    if (holds("map") && qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        for (const QWindow* window : QGuiApplication::allWindows()) {
            if (window->isVisible() && window->winId() == id && titled(*window)) {
                // Owns itself, and deletes itself once the window is mapped.
                new HeldStep(nullptr, [connection, id] {
                    real(connection, id);
                    xcb_flush(connection);
                });
                return xcb_void_cookie_t{0};
            }
        }
    }
    return real(connection, id);
}

// QWindowPrivate::setVisible(bool)
void _ZN14QWindowPrivate10setVisibleEb(QWindowPrivate* window, bool visible)
{
    using SetVisible = void (*)(QWindowPrivate*, bool);
    static const auto real =
        reinterpret_cast<SetVisible>(nextDefinition("_ZN14QWindowPrivate10setVisibleEb"));
    static bool held = false;
    if (visible && !held && holds("show") && qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // The object's private part begins with its data, which names the object.
        const auto* shown = qobject_cast<const QWindow*>(reinterpret_cast<QObjectData*>(window)->q_ptr);
        if (shown && titled(*shown)) {
            held = true;
            new HeldStep(qApp, [window] { real(window, true); });
            return;
        }
    }
    real(window, visible);
}

} // extern "C"
