#include "platform/UrlOpener.h"

#include <QDesktopServices>
#include <QHostAddress>
#include <QProcess>
#include <QStandardPaths>

#include <memory>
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

// Qt hands the address to xdg-open without waiting, so it reports success
// even when xdg-open then finds no program for it; asked directly, xdg-open
// answers whether one took it.
bool openWithXdgOpen(const QString& xdgOpen, const QUrl& url)
{
    auto process = std::make_unique<QProcess>();
    process->setProgram(xdgOpen);
    process->setArguments({url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded)});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start();
    if (!process->waitForStarted())
        return false;
    if (process->waitForFinished(kAnswerWaitMs))
        return process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    // The program that shows the address runs in xdg-open's place. Deleting
    // the process would end it, so it deletes itself once it has finished,
    // and outlives this program if it must.
    QProcess* running = process.release();
    QObject::connect(running, &QProcess::finished, running, &QObject::deleteLater);
    return true;
}

} // namespace

bool open(const QUrl& url)
{
    if (const Opener& opener = installed())
        return opener(url);
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    return xdgOpen.isEmpty() ? QDesktopServices::openUrl(url) : openWithXdgOpen(xdgOpen, url);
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
