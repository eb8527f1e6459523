#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;

namespace krax::platform {

// Turns SIGTERM, SIGINT and SIGHUP (a session ending, Ctrl+C in a terminal)
// into a signal on the GUI thread, so the program quits through its normal
// path instead of dying with unsaved work. One instance per process.
class QuitSignalWatcher : public QObject
{
    Q_OBJECT

public:
    explicit QuitSignalWatcher(QObject* parent = nullptr);
    ~QuitSignalWatcher() override;

    // From now on the signals end the process as they end any program,
    // whether or not a watcher is still there: for a process that has begun
    // to end, and whose event loop no longer reads the requests.
    static void LetSignalsEnd();

signals:
    void quitRequested(int signalNumber);

private:
    void readPendingSignal();

    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace krax::platform
