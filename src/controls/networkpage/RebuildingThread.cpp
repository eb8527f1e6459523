#include "controls/networkpage/RebuildingThread.h"

#include "controls/networkpage/NetworkPageRebuilder.h"
#include "fonts/InstalledFonts.h"
#include "platform/ProcessEnd.h"

#include <QCoreApplication>

#include <optional>

namespace krax::controls {
namespace {

// The page to show of `received` (as it came, UTF-8), with `hook` called
// first; none once cancelled. Throws nothing: an error is answered with the
// page.
std::optional<RebuildingThread::Rebuilt> rebuild(const RebuildingThread::Received& received,
                                                 const NetworkPageRebuilder::Limits& limits,
                                                 const std::function<void(const std::atomic<bool>&)>& hook,
                                                 const std::atomic<bool>& cancelled) noexcept
{
    RebuildingThread::Rebuilt rebuilt;
    qsizetype receivedBytes = 0;
    try {
        const QByteArray page = received();
        receivedBytes = page.size();
        if (hook)
            hook(cancelled);
        // Cancelled meanwhile (as the process ends, say), it reads no fonts.
        if (cancelled.load())
            return std::nullopt;
        // Read here, on the thread, where the rebuild reads the fonts anyway.
        rebuilt.style = NetworkPageStyle::Installed();
        NetworkPageRebuilder::Spent spent;
        std::optional<QByteArray> shown =
            NetworkPageRebuilder::Rebuild(QByteArrayView(page), cancelled, limits, spent);
        if (!shown)
            return std::nullopt;
        rebuilt.page = std::move(*shown);
        rebuilt.fontLoads = spent.fontLoads;
    } catch (...) {
        rebuilt.failure = std::current_exception();
        try {
            rebuilt.page = NetworkPageRebuilder::NothingShown(receivedBytes);
        } catch (...) {
            // Not even room for the closing line: nothing is shown.
            rebuilt.page.clear();
        }
    }
    if (cancelled.load())
        return std::nullopt;
    return rebuilt;
}

} // namespace

RebuildingThread::RebuildingThread(Received received, const NetworkPageRebuilder::Limits& limits)
    : QThread(QCoreApplication::instance())
    , m_received(std::move(received))
    , m_limits(limits)
{
    // Named so that the thread can be told apart among the program's.
    setObjectName(QStringLiteral("page rebuild"));
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

void RebuildingThread::Begin()
{
    // It reads the fonts, which ending destroys: however the process ends,
    // it cancels the rebuild and waits for the thread first (ProcessEnd).
    platform::ProcessEnd::WaitAtEnd(*this, [this] { Cancel(); });
    start();
    // A thread the system refused (a limit on tasks or on memory) neither
    // runs nor ran. Rebuilt in place, but not inside the caller: a view
    // closed, a newer page or the application's end met before the event
    // loop comes to it cancel it (the application's end deletes it, and the
    // call with it), which they could not while it ran within the call that
    // gave the page. There, on the interface thread, it neither reads the
    // fonts nor waits for them: it is rebuilt with them where they are read
    // by then, else as where none can be read (its style is then none, and
    // the view keeps its own font).
    if (!isRunning() && !isFinished()) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                fonts::InstalledFonts::AskWithoutWaiting([this] { run(); });
                deleteLater();
            },
            Qt::QueuedConnection);
    }
}

RebuildingThread::~RebuildingThread()
{
    platform::ProcessEnd::Forget(*this);
    // Left running as the application ends: it stops where it stands.
    Cancel();
    wait();
}

void RebuildingThread::run()
{
    if (m_cancelled.load())
        return;
    const std::optional<Rebuilt> rebuilt = rebuild(m_received, m_limits, m_hook, m_cancelled);
    if (!rebuilt)
        return;
    try {
        emit PageRebuilt(*rebuilt);
    } catch (...) {
        // No room left to hand the page over: the view goes on showing what
        // it showed, and the program goes on.
    }
}

} // namespace krax::controls
