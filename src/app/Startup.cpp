/*
 * Brings the program up in stages and keeps the little state they share. LoadEssentials stores the
 * options that StandardInitialize and Finalize read later, so it has to run first.
 * StandardInitialize is a chain of checks in which the first failure returns false and skips all
 * that follows; the failed environment checks show their own message. Finalize starts the update
 * checks, marks start-up as done and then lets the application object open the documents held
 * back. Tests can replace the volume query and the support file search through the state record.
 */
#include "app/Startup.h"

#include "app/App.h"
#include "app/BugReporterServices.h"
#include "app/MakerApplicationsMenu.h"
#include "app/MsgBoxTVX.h"
#include "app/SetupAssistantServices.h"
#include "app/StartupTesting.h"
#include "app/UpdateServices.h"
#include "app/wndSuggestUpgrade.h"
#include "foundation/files/SupportFiles.h"
#include "foundation/files/TextFileReading.h"
#include "foundation/preferences/CorePreferences.h"
#include "foundation/util/GlobalMethods.h"
#include "platform/AppIdentity.h"
#include "platform/MenuItems.h"
#include "platform/SystemLog.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPalette>
#include <QRandomGenerator>
#include <QStorageInfo>

namespace krax::app::Startup {
namespace {

namespace CorePreferences = foundation::CorePreferences;
namespace GlobalMethods = foundation::GlobalMethods;
using platform::FolderItem;
using platform::SystemLog::write;

const QString kProgramName = QStringLiteral("KRAX Daror Editor");
const QString kLineEnd = QStringLiteral("\n");
// The minimum free space of the start-up volume, in bytes.
constexpr qint64 kMinimumFreeSpace = 100'000'000;

// Everything start-up remembers, in one record, so that testing::reset can put it back. The two
// functions at the end are empty in a normal run and take over from the real queries when a test
// sets them.
struct State
{
    std::optional<StartupOptionsTVX> options;
    bool startupHandled = false;
    QList<std::optional<FolderItem>> haltedDocuments;
    qsizetype documentsNotHeld = 0;
    // A default QColor is invalid, and ProgramListboxLook relies on that to tell that the colours
    // have not been read yet.
    QColor inactiveHighlight;
    QColor darkHighlight;
    std::function<testing::VolumeSpace()> volumeProbe;
    std::function<std::optional<FolderItem>(const QStringList&)> supportLookup;
};

State& state()
{
    static State instance;
    return instance;
}

// A message as the message box splits it: heading, blank line, body.
void showFailure(const QString& heading, const QString& body)
{
    MsgBoxTVX(heading + kLineEnd + kLineEnd + body, false, true);
}

// A lookup set by a test replaces the real search completely, even when it answers none. An empty
// list of names asks for the support folder itself.
std::optional<FolderItem> supportFile(const QStringList& names)
{
    if (state().supportLookup)
        return state().supportLookup(names);
    return foundation::FolderItemExtension::GetLocalSupportFileTVX(false, names);
}

testing::VolumeSpace startupVolumeSpace()
{
    if (state().volumeProbe)
        return state().volumeProbe();
    // bytesAvailable counts what the current user may fill, which can be less than all the free
    // space on the volume.
    const QStorageInfo volume(QStringLiteral("/"));
    // An unreadable volume answers -1, which fails the check like any shortfall.
    return {volume.isValid() ? volume.bytesAvailable() : -1, volume.displayName()};
}

QString damagedCopyBody()
{
    return QStringLiteral("This copy of ") + kProgramName +
           QStringLiteral(" is likely damaged. Please download and install a fresh copy from the Tarvio "
                          "Software web site.");
}

bool usable(const std::optional<FolderItem>& item)
{
    // The test for a value has to come first, as the other two look inside the item.
    return item && item->exists() && item->isReadable();
}

// The name must stand for an item directly inside the folder: an empty name, a name with a
// path separator, or one of the folder's own aliases, names something else.
bool isPlainChildName(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QLatin1String(".") &&
           name != QLatin1String("..");
}

// Takes the inventory as one item name per line and looks for each directly inside the support
// folder. It stops at the first item that fails, so the user sees one message and not one per
// item. An inventory that was read but lists no names passes.
bool CheckResourceInventory()
{
    const std::optional<FolderItem> inventory = supportFile({QStringLiteral("ResourceInventory.txt")});
    foundation::Text text;
    if (!inventory || !inventory->exists() ||
        !foundation::FolderItemExtension::ReadContentsSmartTVX(inventory, text, std::nullopt, false, true,
                                                               true)) {
        showFailure(kProgramName + QStringLiteral(" could not be launched as the internal resource inventory "
                                                  "file could not be found or read."),
                    damagedCopyBody());
        return false;
    }

    const std::optional<FolderItem> supportFolder = supportFile({});
    const QStringList lines = text.toString().split(kLineEnd);
    for (const QString& line : lines) {
        // Splitting "a\nb\n" gives "a", "b" and an empty string after the last line end; without
        // this skip the empty one would be reported as a missing resource.
        if (line.isEmpty())
            continue;
        // The order matters: the folder is known to exist before it is used, and a name such as
        // "../x" is turned down before child() sees it. Without a support folder, the first name
        // listed is reported as missing.
        const bool present = supportFolder && isPlainChildName(line) && usable(supportFolder->child(line));
        if (!present) {
            showFailure(kProgramName + QStringLiteral(" could not be launched as the internal resource \"") +
                            line + QStringLiteral("\" was missing or could not be read."),
                        damagedCopyBody());
            return false;
        }
    }
    return true;
}

bool CheckFreeSpace()
{
    const testing::VolumeSpace volume = startupVolumeSpace();
    // Exactly 100,000,000 bytes is enough; one byte less is refused.
    if (volume.freeBytes >= kMinimumFreeSpace)
        return true;
    write(QStringLiteral("Failed to launch: Insufficient boot volume free disk space!"));
    showFailure(
        QStringLiteral("A minium of 100 MB of free hard drive space is required on the startup disk \"") +
            volume.displayName + QStringLiteral("\" to use ") + kProgramName + QStringLiteral("."),
        QStringLiteral("Please free up disk space and try again."));
    return false;
}

void HideOnlineHelp()
{
    // Each item is looked up by itself, so a menu bar that lacks one still loses the other.
    for (const QString& name : {QStringLiteral("HelpHelp"), QStringLiteral("OfficialHelpDivider")}) {
        if (QAction* item = platform::MenuItems::Find(name))
            item->setVisible(false);
    }
}

// Whether the QuickTime media framework is installed: never on this platform.
bool IsQuickTimeInstalled()
{
    return false;
}

// As IsQuickTimeInstalled answers false, a program whose options set QuickTimeRequired always
// stops here.
bool CheckQuickTime()
{
    if (IsQuickTimeInstalled())
        return true;
    write(QStringLiteral("Failed to launch: QuickTime not installed!"));
    showFailure(
        QStringLiteral("QuickTime is required to use ") + kProgramName +
            QStringLiteral(" and cannot launch without it."),
        QStringLiteral("Please download the latest version from https://www.apple.com/quicktime/download/"));
    return false;
}

bool CheckExecutable()
{
    const QString executable = QCoreApplication::applicationFilePath();
    if (!executable.isEmpty() && QFileInfo::exists(executable))
        return true;
    const QString heading =
        QStringLiteral("This application was unable to find the executable file from where it was launched.");
    write(heading);
    showFailure(heading,
                QStringLiteral("Please report this error to Tarvio Software along with details about "
                               "the installation of this application."));
    return false;
}

bool CheckBuildDate()
{
    if (platform::AppIdentity::buildDate().isValid())
        return true;
    const QString heading = QStringLiteral("Unable to determine build date for this application.");
    write(heading);
    showFailure(heading, QStringLiteral("Please redownload this program."));
    return false;
}

void ShowUnsupportedWarning()
{
    // The preference is read first, so with the warning switched off the system is not examined at
    // all.
    if (!CorePreferences::GetPrefsBoolValue(QStringLiteral("ShowUnsupportedWarning")) ||
        GlobalMethods::IsSupportedOnOS())
        return;
    wndSuggestUpgrade warning;
    warning.ShowModal();
}

// A quit went through while a start-up window was up: start-up ends where it stands.
bool QuitDuringStartup()
{
    // Without an application object there is nothing that could have quit, so the answer is false.
    const App* application = App::Instance();
    return application && application->QuitDuringStartup();
}

bool AutomaticChecksWanted(const StartupOptionsTVX& options)
{
    // Needs both the user's preference and the program's permission; Finalize uses this one answer
    // for its own check and for the updater's setting.
    return CorePreferences::GetPrefsBoolValue(QStringLiteral("CheckUpdatesAtStartup")) &&
           options.UpdateCheckingAllowed;
}

} // namespace

const std::optional<StartupOptionsTVX>& xStartupOptions()
{
    return state().options;
}

bool ApplicationStartupHandled()
{
    return state().startupHandled;
}

// Hands out the list itself, not a copy, so what the caller appends or removes changes the shared
// state.
QList<std::optional<FolderItem>>& HaltedDocuments()
{
    return state().haltedDocuments;
}

qsizetype& DocumentsNotHeld()
{
    return state().documentsNotHeld;
}

QColor InactiveHighlightColor()
{
    return state().inactiveHighlight;
}

QColor DarkHighlightColor()
{
    return state().darkHighlight;
}

// Can be called again to pick up a changed palette; each call overwrites both colours.
void StandardInitialize_LoadColors()
{
    // The application palette is asked for only when a GUI application exists. With a plain core
    // application, or none, the cast gives null and a default palette is used.
    const QPalette palette = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                                 ? QGuiApplication::palette()
                                 : QPalette();
    state().inactiveHighlight = palette.color(QPalette::Inactive, QPalette::Highlight);
    state().darkHighlight = palette.color(QPalette::Active, QPalette::Highlight);
}

bool LoadEssentials(const StartupOptionsTVX& options)
{
    // Stored before anything else, so the options are in force even when the inventory check below
    // ends the launch.
    state().options = options;
    StandardInitialize_LoadColors();
    GlobalMethods::SetMasterRandom(QRandomGenerator::securelySeeded());
    BugReporterServices::Get().Initialize();
    if (!options.CheckInventory)
        return true;
    return CheckResourceInventory();
}

bool StandardInitialize()
{
    // If LoadEssentials has not run, the defaults apply: every optional step is off, and the
    // online help items are hidden.
    const StartupOptionsTVX options = state().options.value_or(StartupOptionsTVX{});

    // Has to come before the steps below that read preferences, such as CompletedInitialSetup and
    // ShowUnsupportedWarning.
    CorePreferences::Load();
    if (GlobalMethods::DebuggingEnabledTVX())
        write(QStringLiteral("Debugging Enabled: ") + GlobalMethods::GetBundleName());
    if (!CheckFreeSpace())
        return false;
    if (options.WebNoticeCheckingAllowed)
        UpdateServices::Get().CreateWebNoticeChecker();
    if (!options.HasOnlineHelp)
        HideOnlineHelp();
    if (options.QuickTimeRequired && !CheckQuickTime())
        return false;
    // The build date is not looked at when the executable is missing, so at most one of the two
    // messages appears.
    if (!CheckExecutable() || !CheckBuildDate())
        return false;
    // The assistant is fetched and run only if the program allows it and setup is still
    // incomplete; once the preference is set, later launches go straight past.
    if (options.FirstTimeSetupAllowed &&
        !CorePreferences::GetPrefsBoolValue(QStringLiteral("CompletedInitialSetup")) &&
        !SetupAssistantServices::Get().RunInitialSetupAssistant())
        return false;
    ShowUnsupportedWarning();
    // The assistant and the warning are modal, and the user may quit while either is open.
    // Stopping here keeps the updater, the crash-log check and the menu from being set up for a
    // program that is already ending.
    if (QuitDuringStartup())
        return false;
    UpdateServices::Get().StandardInitialize_ConfigureSU();
    BugReporterServices::Get().CrashLogCheck();
    MakerApplicationsMenu::StandardInitialize_CreateTarvioMenu();
    return true;
}

void Finalize()
{
    const StartupOptionsTVX options = state().options.value_or(StartupOptionsTVX{});
    UpdateServices& updates = UpdateServices::Get();
    if (AutomaticChecksWanted(options))
        updates.ShowCheckForUpdates(false);
    // The setting is passed on whether it is true or false, so turning the preference off also
    // turns off the updater's own automatic checks.
    if (updates.HasAppcastUpdater())
        updates.SetAppcastAutomaticChecks(AutomaticChecksWanted(options));
    AskToRate();
    if (options.WebNoticeCheckingAllowed)
        updates.CheckForWebNotices();
    // Set before the application object is told, so that code asking ApplicationStartupHandled
    // while the held documents are opened already gets true.
    state().startupHandled = true;
    // The documents held back meanwhile are opened by the application object.
    if (App* application = App::Instance())
        application->EventLoadedPrefs();
}

void AskToRate() {}

namespace testing {

// Stays in force until it is replaced or reset() clears it; an empty function brings back the real
// query.
void setVolumeSpaceProbe(std::function<VolumeSpace()> probe)
{
    state().volumeProbe = std::move(probe);
}

void setSupportFileLookup(std::function<std::optional<FolderItem>(const QStringList&)> lookup)
{
    state().supportLookup = std::move(lookup);
}

// Leaves the two highlight colours as last read; only the next StandardInitialize_LoadColors
// changes them.
void reset()
{
    State& current = state();
    current.options.reset();
    current.startupHandled = false;
    current.haltedDocuments.clear();
    current.documentsNotHeld = 0;
    current.volumeProbe = nullptr;
    current.supportLookup = nullptr;
}

} // namespace testing
} // namespace krax::app::Startup
