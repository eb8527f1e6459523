/*
 * Gives code access by name to single items of the menu bar. Each accessor passes a fixed string
 * to a lookup on the current menuMain instance and keeps no pointer, so a later call sees items
 * that were inserted or removed in between. The strings must match the names FindItem searches by,
 * and the compiler cannot check that.
 */
#include "app/MenuMainItems.h"

#include "app/menuMain.h"

#include <QAction>

namespace krax::app {
namespace {

// Searches anew at each call, so a caller that needs the item repeatedly may hold the result only
// while the item exists. Null covers both a missing bar and a failed search.
QAction* item(const char* name)
{
    const menuMain* bar = menuMain::Instance();
    return bar ? bar->FindItem(QString::fromLatin1(name)) : nullptr;
}

} // namespace

QAction* FileDarorEditor()
{
    return item("FileDarorEditor");
}

QAction* FileOpenDarorSet()
{
    return item("FileOpenDarorSet");
}

QAction* FileSave()
{
    return item("FileSave");
}

QAction* FileSaveAs()
{
    return item("FileSaveAs");
}

QAction* FileRestoreOriginalLevels()
{
    return item("FileRestoreOriginalLevels");
}

QAction* FileInstallReplacementLevels()
{
    return item("FileInstallReplacementLevels");
}

QAction* FileClose()
{
    return item("FileClose");
}

QAction* EditUndo()
{
    return item("EditUndo");
}

QAction* EditSelectAll()
{
    return item("EditSelectAll");
}

QAction* SpeechStartSpeaking()
{
    return item("SpeechStartSpeaking");
}

QAction* SpeechStopSpeaking()
{
    return item("SpeechStopSpeaking");
}

QAction* EditPreferences()
{
    return item("EditPreferences");
}

QAction* ViewHideShowToolbar()
{
    return item("ViewHideShowToolbar");
}

QAction* ViewCustomizeToolbar()
{
    return item("ViewCustomizeToolbar");
}

QAction* WindowMinimize()
{
    return item("WindowMinimize");
}

QAction* WindowZoom()
{
    return item("WindowZoom");
}

QAction* WindowBringAlltoFront()
{
    return item("WindowBringAlltoFront");
}

// The array's members share one name and differ by index, so this lookup passes both and cannot go
// through item().
QAction* windowArray(qint32 index)
{
    const menuMain* bar = menuMain::Instance();
    return bar ? bar->FindItem(QStringLiteral("windowArray"), index) : nullptr;
}

QAction* HelpHelp()
{
    return item("HelpHelp");
}

QAction* HelpReleaseNotes()
{
    return item("HelpReleaseNotes");
}

QAction* HelpReportaBug()
{
    return item("HelpReportaBug");
}

QAction* OfficialHelpDivider()
{
    return item("OfficialHelpDivider");
}

QAction* HelpAbout()
{
    return item("HelpAbout");
}

QAction* HelpCheckForUpdates()
{
    return item("HelpCheckForUpdates");
}

QAction* OfficialEndHelpDivider()
{
    return item("OfficialEndHelpDivider");
}

} // namespace krax::app
