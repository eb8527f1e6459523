/*
 * Works out the per-user folders from the environment, falling back to a fixed place below the
 * home folder when a variable gives nothing usable. The program's own paths are made by appending
 * names to those results, so changing one variable moves everything below it. Nothing is cached:
 * each call reads the environment again.
 */
#include "platform/XdgPaths.h"

#include "platform/AppIdentity.h"

#include <QDir>

#include <pwd.h>
#include <unistd.h>

namespace krax::platform::XdgPaths {
namespace {

// The folders follow the XDG Base Directory Specification, which says a
// relative value is invalid and must be ignored.
QString fromEnvironment(const char* name, const QString& fallbackBelowHome)
{
    const QString value = qEnvironmentVariable(name);
    // An unset, empty or relative value falls through to the home folder. cleanPath drops a
    // trailing slash, so "/srv/conf/" becomes "/srv/conf" and callers can append "/" and a name.
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return QDir::cleanPath(homeFolder() + QLatin1Char('/') + fallbackBelowHome);
}

} // namespace

QString homeFolder()
{
    const QString home = qEnvironmentVariable("HOME");
    if (!home.isEmpty())
        return QDir::cleanPath(home);
    passwd entry = {};
    passwd* found = nullptr;
    char buffer[4096];
    // getpwuid_r also returns 0 when the user has no entry, and then only `found` is null, so both
    // are tested. pw_dir points into `buffer`, so it is copied into a QString before returning.
    if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir)
        return QDir::cleanPath(QString::fromLocal8Bit(found->pw_dir));
    return QDir::rootPath();
}

QString configHome()
{
    return fromEnvironment("XDG_CONFIG_HOME", QStringLiteral(".config"));
}
QString dataHome()
{
    return fromEnvironment("XDG_DATA_HOME", QStringLiteral(".local/share"));
}
QString stateHome()
{
    return fromEnvironment("XDG_STATE_HOME", QStringLiteral(".local/state"));
}
QString cacheHome()
{
    return fromEnvironment("XDG_CACHE_HOME", QStringLiteral(".cache"));
}

QStringList dataDirs()
{
    QString value = qEnvironmentVariable("XDG_DATA_DIRS");
    if (value.isEmpty())
        value = QStringLiteral("/usr/local/share/:/usr/share/");
    QStringList dirs;
    for (const QString& dir : value.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        // Relative entries are invalid by the XDG Base Directory
        // Specification, and are ignored.
        if (QDir::isAbsolutePath(dir))
            dirs.append(QDir::cleanPath(dir));
    }
    // The defaults replace only an unset or empty variable: "share:/opt/share/" gives just
    // "/opt/share", and a value with only relative entries gives an empty list.
    return dirs;
}

QString preferencesFile(const QString& applicationId)
{
    return configHome() + QLatin1Char('/') + applicationId + QStringLiteral(".plist");
}

QString supportFolder()
{
    return dataHome() + QLatin1Char('/') + AppIdentity::bundleIdentifier();
}

QString logsFolder()
{
    return stateHome() + QLatin1Char('/') + AppIdentity::bundleIdentifier();
}

QString diagnosticReportsFolder()
{
    return logsFolder() + QStringLiteral("/DiagnosticReports");
}

} // namespace krax::platform::XdgPaths
