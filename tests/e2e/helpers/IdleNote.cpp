// Tells a scenario whether the real program has gone idle: its main thread
// about to wait in its event loop with nothing due, no window it asked to be
// shown still waiting for the X server to expose it, and no timer started
// since it was last idle still to fire (a button's shortcut clicks it a tenth
// of a second after the key, and the window that opens comes later still).
// Loaded into the program with LD_PRELOAD by every scenario, it installs
// itself as the application object is made.
//
// Each time the loop is about to wait, the file KRAX_IDLE_NOTES/<pid> (nothing
// is written without the variable) is written over with one line:
//   <evaluations> idle|busy <windows on their way> <timers still to fire>
// the first a count that grows with each line, so that a scenario can tell a
// line written after the program handled its keys from one written before.
// The loop is about to wait where it polls with a timeout: with none, a
// posted event or a timer is due and the thread goes on at once.

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QExposeEvent>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>

namespace {

bool onMainThread()
{
    return ::gettid() == ::getpid();
}

// A timer by the object it fires for and its number.
using Timer = std::pair<const QObject*, int>;

class IdleWatch : public QObject, public QAbstractNativeEventFilter
{
public:
    explicit IdleWatch(int file)
        : QObject(qApp)
        , file_(file)
    {
        qApp->installEventFilter(this);
        qApp->installNativeEventFilter(this);
    }

    ~IdleWatch() override { ::close(file_); }

    // Writes whether the program is idle, as its loop is about to wait, where
    // it has handled anything since it last did: the windows' timers are
    // looked through each time, which takes a while in a program of many.
    void note()
    {
        if (!handled_)
            return;
        handled_ = false;
        QSet<Timer> timers = registeredTimers();
        int pending = 0;
        for (const Timer& timer : std::as_const(timers)) {
            if (!idleTimers_.contains(timer) && !fired_.contains(timer))
                ++pending;
        }
        unexposed_.removeIf([](const QPointer<QWindow>& window) { return window.isNull(); });
        const auto unexposed = int(unexposed_.size());
        const bool idle = pending == 0 && unexposed == 0;
        if (idle) {
            idleTimers_ = std::move(timers);
            fired_.clear();
        }
        char line[100];
        const int length = std::snprintf(line, sizeof line, "%llu %s %d %d\n", ++evaluations_,
                                         idle ? "idle" : "busy", unexposed, pending);
        if (length > 0) {
            (void)!::pwrite(file_, line, std::size_t(length), 0);
            (void)!::ftruncate(file_, length);
        }
    }

protected:
    // What the window system sent, a scenario's ping among it.
    bool nativeEventFilter(const QByteArray&, void*, qintptr*) override
    {
        handled_ = true;
        return false;
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        handled_ = true;
        switch (event->type()) {
        case QEvent::Timer:
            fired_.insert({watched, static_cast<QTimerEvent*>(event)->timerId()});
            break;
        case QEvent::Show:
            if (auto* window = qobject_cast<QWindow*>(watched);
                window && window->isTopLevel() && !unexposed_.contains(window))
                unexposed_.append(window);
            break;
        case QEvent::Expose:
            if (auto* window = qobject_cast<QWindow*>(watched); window && window->isExposed())
                unexposed_.removeAll(window);
            break;
        case QEvent::Hide:
            if (auto* window = qobject_cast<QWindow*>(watched))
                unexposed_.removeAll(window);
            break;
        default:
            break;
        }
        return false;
    }

private:
    // The timers of the objects a timer can be found through: the
    // application's, every window's and their children's, and the loop's own
    // (a timer of one shot started with a function belongs to the loop).
    static QSet<Timer> registeredTimers()
    {
        QSet<Timer> found;
        QAbstractEventDispatcher* const dispatcher = QAbstractEventDispatcher::instance();
        if (!dispatcher)
            return found;
        // Only objects of this thread, another's may change meanwhile, and
        // none being deleted (a parent deleting its children blanks them).
        QThread* const thread = QThread::currentThread();
        std::function<void(const QObject*)> addWithChildren = [&](const QObject* object) {
            if (!object || object->thread() != thread)
                return;
            for (const auto& info : dispatcher->registeredTimers(const_cast<QObject*>(object)))
                found.insert({object, info.timerId});
            for (const QObject* child : object->children())
                addWithChildren(child);
        };
        addWithChildren(qApp);
        addWithChildren(dispatcher);
        for (const QWidget* widget : QApplication::topLevelWidgets())
            addWithChildren(widget);
        return found;
    }

    int file_;
    bool handled_ = true;
    unsigned long long evaluations_ = 0;
    // The timers there were when the program was last idle, and those fired since.
    QSet<Timer> idleTimers_;
    QSet<Timer> fired_;
    // The windows shown and not exposed since.
    QList<QPointer<QWindow>> unexposed_;
};

IdleWatch* watch = nullptr;

// The processes the program starts (the system report's tools, a shell's
// commands) are handed the libraries the scenario asked for alone: the note
// and the sanitizers' runtime loaded into a program not built for them hang
// some of them (coreutils' timeout waits for ever so).
void handChildrenTheirOwnPreload()
{
    const char* own = std::getenv("KRAX_IDLE_NOTE_CHILD_PRELOAD");
    if (!own)
        return;
    if (*own)
        ::setenv("LD_PRELOAD", own, 1);
    else
        ::unsetenv("LD_PRELOAD");
    ::unsetenv("KRAX_IDLE_NOTE_CHILD_PRELOAD");
}

void install()
{
    handChildrenTheirOwnPreload();
    const char* folder = std::getenv("KRAX_IDLE_NOTES");
    if (!folder || !*folder || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    char path[4096];
    std::snprintf(path, sizeof path, "%s/%d", folder, int(::getpid()));
    const int file = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (file < 0)
        return;
    watch = new IdleWatch(file);
    QObject::connect(watch, &QObject::destroyed, [] { watch = nullptr; });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(install)

extern "C" {

// The loop's poll for events: with a timeout, nothing is due, and the thread
// is about to wait.
int poll(pollfd* descriptors, nfds_t count, int timeout)
{
    using Poll = int (*)(pollfd*, nfds_t, int);
    static const auto real = reinterpret_cast<Poll>(::dlsym(RTLD_NEXT, "poll"));
    if (timeout != 0 && watch && onMainThread())
        watch->note();
    return real(descriptors, count, timeout);
}

} // extern "C"
