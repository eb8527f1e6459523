#pragma once

#include <QString>
#include <QStringList>

// The per-user folders of the XDG base directory specification, and the
// program's own places inside them. Nothing here creates a folder: callers
// create what they write into.
namespace krax::platform::XdgPaths {

QString homeFolder();
QString configHome(); // $XDG_CONFIG_HOME, else ~/.config
QString dataHome();   // $XDG_DATA_HOME, else ~/.local/share
QString stateHome();  // $XDG_STATE_HOME, else ~/.local/state
QString cacheHome();  // $XDG_CACHE_HOME, else ~/.cache
// The shared data folders: each absolute entry of $XDG_DATA_DIRS, in order,
// else /usr/local/share and /usr/share.
QStringList dataDirs();

// The preference domain of an application id: <config>/<id>.plist
QString preferencesFile(const QString& applicationId);
// The program's application-support folder: <data>/<bundle id>
QString supportFolder();
// The program's logs folder: <state>/<bundle id>
QString logsFolder();
// Crash reports written by the program's fatal-signal handler: <logs>/DiagnosticReports
QString diagnosticReportsFolder();

} // namespace krax::platform::XdgPaths
