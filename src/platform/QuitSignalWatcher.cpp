/*
 * Each caught signal travels as one byte through a process-wide socket pair: the handler writes it
 * at end 0, and the notifier on end 1 has it read and emitted as quitRequested.
 */
#include "platform/QuitSignalWatcher.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <csignal>

namespace krax::platform {
namespace {

// The handler may only do async-signal-safe work: it writes the signal
// number into a socket that the event loop watches.
int g_signalSockets[2] = {-1, -1};
constexpr std::array kWatchedSignals{SIGTERM, SIGINT, SIGHUP};

void onSignal(int signalNumber)
{
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    // End 0 is non-blocking, so with a full buffer the byte is dropped rather than the interrupted
    // thread stalled; earlier requests are then still queued.
    [[maybe_unused]] const ssize_t written = ::write(g_signalSockets[0], &byte, 1);
}

} // namespace

QuitSignalWatcher::QuitSignalWatcher(QObject* parent)
    : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalSockets) != 0)
        return;
    ::fcntl(g_signalSockets[0], F_SETFL, O_NONBLOCK);
    m_notifier = std::make_unique<QSocketNotifier>(g_signalSockets[1], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &QuitSignalWatcher::readPendingSignal);

    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // System calls that can be restarted resume after the handler instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : kWatchedSignals)
        ::sigaction(signalNumber, &action, nullptr);
}

QuitSignalWatcher::~QuitSignalWatcher()
{
    // Without a notifier the socket pair was never made and no handler installed, so there is
    // nothing to undo.
    if (!m_notifier)
        return;
    // Must precede the closes: a handler run later could write into an unrelated file that reuses
    // the descriptor number.
    LetSignalsEnd();
    m_notifier.reset();
    ::close(g_signalSockets[0]);
    ::close(g_signalSockets[1]);
    g_signalSockets[0] = g_signalSockets[1] = -1;
}

void QuitSignalWatcher::LetSignalsEnd()
{
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int signalNumber : kWatchedSignals)
        ::sigaction(signalNumber, &action, nullptr);
}

void QuitSignalWatcher::readPendingSignal()
{
    unsigned char byte = 0;
    // Takes one byte per activation; the notifier fires again while more wait.
    if (::read(g_signalSockets[1], &byte, 1) == 1)
        emit quitRequested(byte);
}

} // namespace krax::platform
