#include "platform/UrlOpener.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QHostAddress>
#include <QMetaObject>
#include <QProcess>
#include <QStandardPaths>

#include <utility>

namespace krax::platform::UrlOpener {
namespace {

// How long xdg-open is given to answer. It says at once that nothing on the
// desktop takes an address, and a desktop's own opener returns as soon as it
// has started the program; only where xdg-open runs the program itself does
// it keep running, and then the program has the address.
constexpr int kAnswerWaitMs = 1500;

Opener& installed()
{
    static Opener opener;
    return opener;
}

// Tells the caller from the event loop: open() is called from a window's
// handlers, and what the caller does with a refusal (a modal message box)
// must not run inside them.
void tellRefused(std::function<void()> whenRefused)
{
    if (whenRefused)
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(whenRefused), Qt::QueuedConnection);
}

// Qt hands the address to xdg-open and reports success as soon as it has
// started, even when xdg-open then finds no program for it; run here, its
// exit status tells whether one took it.
void openWithXdgOpen(const QString& xdgOpen, const QUrl& url, std::function<void()> whenRefused)
{
    // Once started, the process owns itself and deletes itself when xdg-open
    // has ended or could not start. Nothing else deletes it, since deleting a
    // running QProcess kills its program, which may be the browser running in
    // xdg-open's place: neither the caller going away nor this program ending
    // may close the page the user asked for.
    auto* process = new QProcess;
    process->setProgram(xdgOpen);
    process->setArguments({url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded)});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    const QDeadlineTimer answerBy(kAnswerWaitMs);
    QObject::connect(process, &QProcess::finished, process,
                     [process, answerBy, whenRefused](int exitCode, QProcess::ExitStatus status) {
                         if ((status != QProcess::NormalExit || exitCode != 0) && !answerBy.hasExpired())
                             tellRefused(whenRefused);
                         process->deleteLater();
                     });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, whenRefused](QProcess::ProcessError error) {
                         if (error != QProcess::FailedToStart)
                             return;
                         tellRefused(whenRefused);
                         process->deleteLater();
                     });
    process->start();
}

} // namespace

void open(const QUrl& url, std::function<void()> whenRefused)
{
    bool taken = false;
    if (const Opener& opener = installed()) {
        taken = opener(url);
    } else {
        const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
        if (!xdgOpen.isEmpty()) {
            openWithXdgOpen(xdgOpen, url, std::move(whenRefused));
            return;
        }
        taken = QDesktopServices::openUrl(url);
    }
    if (!taken)
        tellRefused(std::move(whenRefused));
}

void install(Opener opener)
{
    installed() = std::move(opener);
}

bool isWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

bool isThisMachine(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    QString numeric = host;
    if (numeric.startsWith(u'[') && numeric.endsWith(u']'))
        numeric = numeric.mid(1, numeric.size() - 2);
    const QHostAddress address(numeric);
    return !address.isNull() && address.isLoopback();
}

bool isSecureWebAddress(const QUrl& url)
{
    if (!isWebAddress(url))
        return false;
    return url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ||
           isThisMachine(url.host());
}

} // namespace krax::platform::UrlOpener
