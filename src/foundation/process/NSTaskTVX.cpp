#include "foundation/process/NSTaskTVX.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QMetaEnum>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>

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

} // namespace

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
    m_output.clear();
    m_error.clear();
    m_ended = false;

    // However the run ends, its process does not outlive it.
    const auto release = qScopeGuard([this] { releaseProcess(); });

    m_process = std::make_unique<QProcess>();
    QProcess* const process = m_process.get();
    // Both streams are drained as data arrives, so a tool that fills one
    // pipe while the other is quiet never blocks.
    QObject::connect(process, &QProcess::readyReadStandardOutput, process,
                     [this] { m_output += m_process->readAllStandardOutput(); });
    QObject::connect(process, &QProcess::readyReadStandardError, process,
                     [this] { m_error += m_process->readAllStandardError(); });
    QObject::connect(process, &QProcess::finished, process, [this] {
        m_output += m_process->readAllStandardOutput();
        m_error += m_process->readAllStandardError();
        m_ended = true;
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [this](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        const char* name = QMetaEnum::fromType<QProcess::ProcessError>().valueToKey(error);
        fail(m_process->errorString() + QString(2, QLatin1Char(kLineEnd)) + QLatin1String(name));
    });

    // The launch happens inside the first wait slice, from the event loop.
    QTimer::singleShot(0, process, [this] { launch(); });

    while (!m_ended) {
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

    m_result = streamText(m_output, convertText);
    const Text errorText = streamText(m_error, convertText);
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
    // An absolute path: a bare name is never looked up on PATH.
    m_process->setProgram(tool.absoluteFilePath());
    m_process->setArguments(m_toolArgs);
    // A tool that reads its input sees its end at once instead of waiting on
    // the program's own input for ever.
    m_process->setStandardInputFile(QProcess::nullDevice());
    m_process->start();
}

void NSTaskTVX::fail(const QString& text)
{
    m_result = Text::fromString(text);
    m_hadError = true;
}

void NSTaskTVX::pumpOneSlice()
{
    QEventLoop slice;
    QTimer::singleShot(kSliceMilliseconds, &slice, &QEventLoop::quit);
    // The end of the tool ends the slice at once.
    QObject::connect(m_process.get(), &QProcess::finished, &slice, &QEventLoop::quit);
    QObject::connect(m_process.get(), &QProcess::errorOccurred, &slice, &QEventLoop::quit);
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
    if (!m_process)
        return;
    if (m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(kReapMilliseconds);
    }
    m_process.reset();
}

} // namespace krax::foundation
