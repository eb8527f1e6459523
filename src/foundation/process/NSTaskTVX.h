#pragma once

#include "foundation/values/Text.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <memory>

class QEventLoop;

namespace krax::foundation {

// Runs one command-line tool to its end and hands back what it wrote.
//
// For the caller a run is synchronous, yet the event loop of the calling
// thread keeps running: the wait runs a local event loop in slices of 10 ms,
// so windows stay responsive while a tool works, and a run may be made from
// the GUI thread or from a worker thread (which then needs no event loop of
// its own). The tool is started directly with its argument list, never
// through a shell, so no argument is ever interpreted.
//
// A run ends when the tool has exited and both of its output streams have
// reached their end. A stream ends only when every process holding it has
// closed it, so what a child the tool left running still writes is part of
// the output. The exit status is taken from the finished process. Each run
// keeps its output to itself, also when one runner is used again.
//
// When a run is made on a thread that is asked to stop
// (QThread::requestInterruption, which ThreadTVX::KillTVX uses), the tool is
// killed and reaped within a slice and the run ends as a failure, so a
// stopped worker leaves no tool behind.
class NSTaskTVX
{
public:
    NSTaskTVX();
    virtual ~NSTaskTVX();
    NSTaskTVX(const NSTaskTVX&) = delete;
    NSTaskTVX& operator=(const NSTaskTVX&) = delete;

    // Runs the tool at `toolPath` with `arguments`, one element per argument.
    // With `convertText` set, the texts are made UTF-8 and their line endings
    // (CR LF, CR, LF) become the platform's; without it they are the tool's
    // bytes exactly, with no encoding label. Returns when the tool has ended,
    // and its streams have ended, or at once when it cannot be started; the outcome is in result(),
    // errorCode() and hadError(). A runner runs one tool at a time: a call
    // made from an event handler while its own run waits does nothing.
    virtual void Run(const QString& toolPath, const QStringList& arguments, bool convertText);

    // The tool's standard output; its error output instead when the tool
    // ended with a status other than 0 and wrote no output; after a failure,
    // the failure text.
    const Text& result() const { return m_result; }
    // The tool's exit status (for a tool ended by a signal, the signal's
    // number); -1 after a failure.
    qint32 errorCode() const { return m_errorCode; }
    // Whether the tool could not be run to its end: not found, not
    // startable, or stopped.
    bool hadError() const { return m_hadError; }

    // A run on a new runner that passes its result() out, also after a
    // failure. Answers the run's errorCode().
    static qint32 RunTool(const QString& toolPath, const QStringList& arguments, Text& output,
                          bool convertText);
    // A run on a new runner whose outcome is dropped, but for its errorCode().
    static qint32 RunTool(const QString& toolPath, const QStringList& arguments, bool convertText);

private:
    class Stream;

    void launch();
    void fail(const QString& text);
    bool ended() const;
    void endSlice();
    void pumpOneSlice();
    void stopTool();
    void releaseProcess();

    std::unique_ptr<QProcess> m_process;
    std::unique_ptr<Stream> m_output;
    std::unique_ptr<Stream> m_error;
    QString m_toolPath;
    QStringList m_toolArgs;
    bool m_processEnded = false;
    // The wait slice under way, ended early when the tool or a stream ends.
    QEventLoop* m_slice = nullptr;

    Text m_result;
    bool m_hadError = false;
    qint32 m_errorCode = 0;
};

} // namespace krax::foundation
