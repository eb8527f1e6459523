#include "foundation/process/NSTaskTVX.h"

#include <QByteArray>
#include <QEventLoop>
#include <QFileInfo>
#include <QMetaEnum>
#include <QScopeGuard>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

namespace krax::foundation {
namespace {

// The longest the event loop runs in one wait slice before the runner looks
// at the tool again.
constexpr int kSliceMilliseconds = 10;
// How long a killed tool is given to be reaped; SIGKILL cannot be ignored, so
// this is only ever reached by a process stuck in the kernel.
constexpr int kReapMilliseconds = 5000;

// The platform's standard line ending.
constexpr char kLineEnd = '\n';

const QString kToolNotFound = QStringLiteral("Failed to execute the command was the tool was not found: ");
const QString kToolStopped = QStringLiteral("The tool was stopped before it ended: ");

// A stream made UTF-8 with the platform's line endings. Output that is not
// UTF-8 comes from a tool writing in a legacy encoding; reading it in the
// system's legacy encoding keeps every byte as a character, where labelling
// the bytes as UTF-8 would turn each of them into a replacement character.
Text convertedText(const QByteArray& bytes)
{
    Text text(bytes);
    if (text.isValidIn(TextEncoding::UTF8))
        text.defineEncoding(TextEncoding::UTF8);
    else
        text = Text(bytes, kSystemDefaultEncoding).convertedTo(TextEncoding::UTF8);

    QByteArray lines = text.bytes();
    lines.replace("\r\n", QByteArray(1, kLineEnd));
    lines.replace('\r', kLineEnd);
    return Text(lines, TextEncoding::UTF8);
}

Text streamText(const QByteArray& bytes, bool convert)
{
    return convert ? convertedText(bytes) : Text(bytes);
}

QString failedToStart(const QString& reason)
{
    const char* name = QMetaEnum::fromType<QProcess::ProcessError>().valueToKey(QProcess::FailedToStart);
    return reason + QString(2, QLatin1Char(kLineEnd)) + QLatin1String(name);
}

// A descriptor above the standard three, so that handing it to the tool as
// one of them can never close it by accident. Answers -1 after a failure.
int aboveStandardStreams(int descriptor)
{
    if (descriptor > STDERR_FILENO)
        return descriptor;
    const int moved = ::fcntl(descriptor, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    ::close(descriptor);
    return moved;
}

} // namespace

// One output stream of the tool: a pipe whose writing end the tool gets as
// its standard output or error, and whose reading end is read on this
// thread's event loop until every process holding the writing end has closed
// it. QProcess stops reading when the tool exits, which would lose what a
// child the tool left running writes afterwards.
class NSTaskTVX::Stream
{
public:
    explicit Stream(std::function<void()> onEnd)
        : m_onEnd(std::move(onEnd))
    {}
    ~Stream()
    {
        m_notifier.reset();
        closeDescriptor(m_readEnd);
        closeDescriptor(m_writeEnd);
    }
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    // Makes the pipe; answers 0 or the errno of the failure. Both ends are
    // closed on exec, so no other program started meanwhile inherits them.
    int open()
    {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0)
            return errno;
        m_readEnd = aboveStandardStreams(ends[0]);
        m_writeEnd = aboveStandardStreams(ends[1]);
        if (m_readEnd < 0 || m_writeEnd < 0)
            return EMFILE;
        // Only this side reads without blocking: the tool writes as it always does.
        if (::fcntl(m_readEnd, F_SETFL, ::fcntl(m_readEnd, F_GETFL) | O_NONBLOCK) != 0)
            return errno;
        return 0;
    }

    int writeEnd() const { return m_writeEnd; }

    // Gives up this side's writing end, so that the stream ends once the tool
    // and its children have closed theirs, and reads from now on.
    void startReading()
    {
        closeDescriptor(m_writeEnd);
        m_notifier = std::make_unique<QSocketNotifier>(m_readEnd, QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(),
                         [this] { readAvailable(); });
    }

    bool ended() const { return m_ended; }
    const QByteArray& data() const { return m_data; }

private:
    static void closeDescriptor(int& descriptor)
    {
        if (descriptor >= 0)
            ::close(descriptor);
        descriptor = -1;
    }

    // One read per notification keeps the event loop turning while a tool
    // writes without pause.
    void readAvailable()
    {
        char buffer[64 * 1024];
        ssize_t count = 0;
        do
            count = ::read(m_readEnd, buffer, sizeof buffer);
        while (count < 0 && errno == EINTR);
        if (count > 0) {
            m_data.append(buffer, count);
            return;
        }
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        // The end of the stream, or a failure that ends it all the same.
        m_notifier->setEnabled(false);
        closeDescriptor(m_readEnd);
        m_ended = true;
        m_onEnd();
    }

    int m_readEnd = -1;
    int m_writeEnd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QByteArray m_data;
    bool m_ended = false;
    std::function<void()> m_onEnd;
};

NSTaskTVX::NSTaskTVX() = default;

NSTaskTVX::~NSTaskTVX()
{
    releaseProcess();
}

void NSTaskTVX::Run(const QString& toolPath, const QStringList& arguments, bool convertText)
{
    // The wait runs the event loop, so a handler could call Run again on this
    // runner; the outer run still uses its process.
    if (m_process) {
        qWarning("NSTaskTVX: Run called again while the runner is still running a tool");
        return;
    }
    m_toolPath = toolPath;
    m_toolArgs = arguments;
    m_hadError = false;
    m_errorCode = 0;
    m_result = Text();
    m_processEnded = false;

    // However the run ends, its process and streams do not outlive it.
    const auto release = qScopeGuard([this] { releaseProcess(); });

    m_process = std::make_unique<QProcess>();
    QProcess* const process = m_process.get();
    QObject::connect(process, &QProcess::finished, process, [this] {
        m_processEnded = true;
        endSlice();
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [this](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        fail(failedToStart(m_process->errorString()));
        endSlice();
    });

    // The launch happens inside the first wait slice, from the event loop.
    QTimer::singleShot(0, process, [this] { launch(); });

    while (!ended()) {
        if (m_hadError) {
            m_errorCode = -1;
            return;
        }
        if (QThread::currentThread()->isInterruptionRequested()) {
            stopTool();
            return;
        }
        pumpOneSlice();
    }

    m_result = streamText(m_output->data(), convertText);
    const Text errorText = streamText(m_error->data(), convertText);
    m_errorCode = m_process->exitCode();
    // A tool ended by a signal never counts as a success.
    if (m_process->exitStatus() == QProcess::CrashExit && m_errorCode == 0)
        m_errorCode = -1;
    if (m_errorCode != 0 && m_result.isEmpty())
        m_result = errorText;
}

qint32 NSTaskTVX::RunTool(const QString& toolPath, const QStringList& arguments, Text& output,
                          bool convertText)
{
    NSTaskTVX task;
    task.Run(toolPath, arguments, convertText);
    output = task.result();
    return task.errorCode();
}

qint32 NSTaskTVX::RunTool(const QString& toolPath, const QStringList& arguments, bool convertText)
{
    NSTaskTVX task;
    task.Run(toolPath, arguments, convertText);
    return task.errorCode();
}

void NSTaskTVX::launch()
{
    const QFileInfo tool(m_toolPath);
    if (m_toolPath.isEmpty() || !tool.exists()) {
        fail(kToolNotFound + m_toolPath);
        return;
    }
    // Both streams are read from the launch on, so a tool that fills one
    // pipe while the other is quiet never blocks.
    m_output = std::make_unique<Stream>([this] { endSlice(); });
    m_error = std::make_unique<Stream>([this] { endSlice(); });
    int error = m_output->open();
    if (error == 0)
        error = m_error->open();
    if (error != 0) {
        fail(failedToStart(qt_error_string(error)));
        return;
    }
    // An absolute path: a bare name is never looked up on PATH.
    m_process->setProgram(tool.absoluteFilePath());
    m_process->setArguments(m_toolArgs);
    // A tool that reads its input sees its end at once instead of waiting on
    // the program's own input for ever.
    m_process->setStandardInputFile(QProcess::nullDevice());
    // The tool writes into the runner's own pipes rather than QProcess's.
    m_process->setProcessChannelMode(QProcess::ForwardedChannels);
    // Runs in the child between fork and exec, where only calls that are
    // safe after a fork may be made.
    m_process->setChildProcessModifier([toOutput = m_output->writeEnd(), toError = m_error->writeEnd()] {
        ::dup2(toOutput, STDOUT_FILENO);
        ::dup2(toError, STDERR_FILENO);
    });
    m_process->start();
    m_output->startReading();
    m_error->startReading();
}

void NSTaskTVX::fail(const QString& text)
{
    m_result = Text::fromString(text);
    m_hadError = true;
}

bool NSTaskTVX::ended() const
{
    return m_processEnded && m_output && m_output->ended() && m_error && m_error->ended();
}

void NSTaskTVX::endSlice()
{
    if (m_slice)
        m_slice->quit();
}

void NSTaskTVX::pumpOneSlice()
{
    QEventLoop slice;
    QTimer::singleShot(kSliceMilliseconds, &slice, &QEventLoop::quit);
    // The end of the tool or of a stream ends the slice at once.
    m_slice = &slice;
    const auto forget = qScopeGuard([this] { m_slice = nullptr; });
    slice.exec();
    QThread::yieldCurrentThread();
}

void NSTaskTVX::stopTool()
{
    releaseProcess();
    fail(kToolStopped + m_toolPath);
    m_errorCode = -1;
}

void NSTaskTVX::releaseProcess()
{
    // Children the tool left running lose their reader and see a broken pipe.
    m_output.reset();
    m_error.reset();
    if (!m_process)
        return;
    if (m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(kReapMilliseconds);
    }
    m_process.reset();
}

} // namespace krax::foundation
