#pragma once

#include "platform/FolderItem.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

// The start-up sequence: the routines through which the application object
// brings the program up, and the little state that start-up leaves behind.
// The application object runs LoadEssentials, then (after locating the game)
// StandardInitialize, opens the first editor window and runs Finalize. The
// first two answer false when start-up must stop; they have then already told
// the user why, where there is something to tell, and the caller only quits.
namespace krax::app {

// Which optional start-up steps apply to a program; every field starts false.
struct StartupOptionsTVX
{
    bool FirstTimeSetupAllowed = false;    // run the first-run assistant until setup is complete
    bool QuickTimeRequired = false;        // refuse to start without QuickTime
    bool HasOnlineHelp = false;            // false hides HelpHelp and the divider under it
    bool UpdateCheckingAllowed = false;    // set up the updaters and check at start-up
    bool WebNoticeCheckingAllowed = false; // make the notice checker and check at start-up
    bool CheckInventory = false;           // verify the resource inventory
};

namespace Startup {

// The options record in force: none until LoadEssentials stores its argument.
const std::optional<StartupOptionsTVX>& xStartupOptions();
// False until Finalize ends start-up; never false again after that.
bool ApplicationStartupHandled();
// The documents held back until start-up ends, in arrival order; a none entry
// is a held request for a new document. Entries are only ever appended.
QList<std::optional<platform::FolderItem>>& HaltedDocuments();
// How many documents of the launches made while start-up runs were beyond
// what one launch opens, and so neither held nor opened; the user hears of
// them once the held documents have been opened.
qsizetype& DocumentsNotHeld();

// The selection colours that the sidebar list box paints with, read once by
// LoadEssentials: the palette's inactive highlight stands for the system's
// secondary selected-control colour, its active highlight for the alternate
// selected-control colour. Invalid until read.
QColor InactiveHighlightColor();
QColor DarkHighlightColor();

// Stores the options, reads the selection colours, makes the shared random
// generator, sets the crash reporter's reserve aside and, when the options
// ask for it, checks that every item of the resource inventory exists.
bool LoadEssentials(const StartupOptionsTVX& options);
void StandardInitialize_LoadColors();

// Loads the preferences and checks the environment (free space, executable,
// build date), runs the first-run assistant while setup is incomplete, warns
// on an unsupported system, sets up the updaters and the crash-log offer and
// adds the menu of the maker's applications.
bool StandardInitialize();

// Starts the start-up update and notice checks, ends start-up and replays
// the documents held back meanwhile.
void Finalize();

// The hook for a prompt to rate the program: it does nothing in this program.
void AskToRate();

} // namespace Startup
} // namespace krax::app
