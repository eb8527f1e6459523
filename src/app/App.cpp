#include "app/App.h"

#include "app/BugReporterServices.h"
#include "app/CoreApplicationWindows.h"
#include "app/DarorEditingServices.h"
#include "app/MenuMainItems.h"
#include "app/MenuRouter.h"
#include "app/MsgBoxTVX.h"
#include "app/Startup.h"
#include "app/UpdateServices.h"
#include "app/menuMain.h"
#include "app/myFileTypes.h"
#include "app/wndAbout.h"
#include "fonts/MissingGlyphFont.h"
#include "foundation/files/FileDialogs.h"
#include "foundation/files/FilePaths.h"
#include "foundation/files/FolderDialogOptionsTVX.h"
#include "foundation/files/TextFileReading.h"
#include "foundation/net/MakerServer.h"
#include "foundation/preferences/CorePreferences.h"
#include "foundation/util/ExceptionMessage.h"
#include "foundation/util/GlobalMethods.h"
#include "graphics/ExtensionMenu.h"
#include "platform/AppIdentity.h"
#include "platform/ExitNow.h"
#include "platform/FatalSignalReport.h"
#include "platform/MemoryHeadroom.h"
#include "platform/PlistValue.h"
#include "platform/RegularFile.h"
#include "platform/SystemLog.h"
#include "platform/WindowRegistry.h"
#include "platform/WorkerGuard.h"
#include "windows/WindowTVX.h"

#include <QAction>
#include <QBackingStore>
#include <QDir>
#include <QEvent>
#include <QLocale>
#include <QMainWindow>
#include <QPointer>
#include <QScopeGuard>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <new>
#include <utility>

namespace krax::app {
namespace {

using platform::FolderItem;
using platform::WindowRegistry;
namespace FolderItemExtension = foundation::FolderItemExtension;

const QString kLocal_KRAXNotFound =
    QStringLiteral("The level editor cannot be launched as KRAX could not be found!\n\n"
                   "Please download KRAX from Quillon Software's web site and try again.");
const QString kLocal_ImagesNotLoaded =
    QStringLiteral("Failed to load all required images from KRAX.app.\n\n"
                   "Please try redownloading KRAX.app. If this fails to solve the problem, please contact "
                   "Tarvio Software.");
const QString kLocal_NoLevelsFound = QStringLiteral("No levels found in this file!\n\n"
                                                    "This file may not be in a KRAX compatible format.");
const QString kLocal_NotAPropertyList =
    QStringLiteral("Failed to parse .plist as binary.\n\nThe KRAX Levels file may be corrupt.");

const QString kLocal_DocumentsNotOpened = QStringLiteral("%1 files were not opened.");
const QString kLocal_OneDocumentNotOpened = QStringLiteral("1 file was not opened.");
const QString kLocal_NoMemoryForDocuments = QStringLiteral("There was not enough memory to open them.");
const QString kLocal_NoMemoryForOneDocument = QStringLiteral("There was not enough memory to open it.");
const QString kLocal_NoMemoryForSomeDocuments =
    QStringLiteral("There was not enough memory to open %1 of them.");
const QString kLocal_MemoryNotKnownForDocuments =
    QStringLiteral("%1 could not find out how much memory it may use, so it keeps no more than %2 windows "
                   "open, and did not open them.");
const QString kLocal_MemoryNotKnownForOneDocument =
    QStringLiteral("%1 could not find out how much memory it may use, so it keeps no more than %2 windows "
                   "open, and did not open it.");
const QString kLocal_MemoryNotKnownForSomeDocuments =
    QStringLiteral("%1 could not find out how much memory it may use, so it keeps no more than %2 windows "
                   "open, and did not open %3 of them.");
const QString kLocal_CloseSomeWindows = QStringLiteral("Please close some windows and try again.");
const QString kLocal_FreeSomeMemory = QStringLiteral("Please free some memory and try again.");
const QString kLocal_TooManyDocuments = QStringLiteral("%1 opens at most %2 files at a time.");
const QString kLocal_SomeDocumentsBeyondTheLimit =
    QStringLiteral("%1 opens at most %2 files at a time, and %3 of them were beyond it.");
const QString kLocal_OneDocumentBeyondTheLimit =
    QStringLiteral("%1 opens at most %2 files at a time, and 1 of them was beyond it.");
const QString kLocal_OpenTheOthersInGroups = QStringLiteral("Please open the others in smaller groups.");
const QString kLocal_OpenTheOtherAlone = QStringLiteral("Please open it on its own.");
const QString kLocal_NoMemoryToStart =
    QStringLiteral("KRAX Daror Editor cannot be launched as there is not enough memory.\n\n"
                   "Please free some memory and try again.");
const QString kLocal_MemoryRanOut = QStringLiteral("KRAX Daror Editor ran out of memory and must quit.\n\n"
                                                   "Please free some memory and try again.");

const QString kGUI_LoadLevelsTitle = QStringLiteral("Load Levels");
const QString kGUI_LoadLevelsPrompt = QStringLiteral("Choose a KRAX Levels File");
const QString kGUI_InstallLevelsTitle = QStringLiteral("Choose a Daror Set to Install");

const QString kHelpPagePath = QStringLiteral("/index.php/KRAX_Daror_Editor");
const QString kLevelsFileName = QStringLiteral("KRAX Levels.plist");
const QString kLevelListKey = QStringLiteral("DarorDescription");

// Every message of the application object: modal, without a parent window,
// apostrophes as written.
void showMessage(const QString& message)
{
    MsgBoxTVX(message, false, true);
}

// The file's bytes exactly as they are on disk; none when it cannot be read.
std::optional<QByteArray> readBytes(const FolderItem& file)
{
    platform::RegularFile::Contents contents = platform::RegularFile::read(file.path());
    if (!contents.ok())
        return std::nullopt;
    return std::move(contents.bytes);
}

// The bytes of a window's backing store at this size: 4 a device pixel.
// An invalid size (a store not yet painted into) holds none.
qint64 backingStoreBytes(QSize size, qreal devicePixelRatio)
{
    const auto pixels = [devicePixelRatio](int points) {
        return std::max<qint64>(qint64(std::ceil(points * devicePixelRatio)), 0);
    };
    return pixels(size.width()) * pixels(size.height()) * 4;
}

// Whether each bound of the headroom that is known leaves so many bytes.
bool leaves(const platform::MemoryHeadroom::Headroom& headroom, qint64 bytes)
{
    return (!headroom.addressSpace || *headroom.addressSpace >= bytes) &&
           (!headroom.memory || *headroom.memory >= bytes);
}

// Whether the error is memory that ran out.
bool isOutOfMemory(const std::exception_ptr& error)
{
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        return true;
    } catch (...) {
        return false;
    }
}

// Writes the message to the system log as one line, as far as memory allows.
void logWithoutThrowing(const QString& message)
{
    try {
        platform::SystemLog::write(message.simplified());
    } catch (...) {
        // Nothing more can be said.
    }
}

// The error's own text, for the log of a crash that nobody can report.
QString describe(const std::exception_ptr& error)
{
    if (!error)
        return QStringLiteral("no exception");
    return foundation::exceptionMessage(error).value_or(QStringLiteral("an exception of unknown type"));
}

std::atomic_flag g_crashing = ATOMIC_FLAG_INIT;

} // namespace

App::App(int& argc, char** argv)
    : QApplication(argc, argv)
{
    setApplicationName(platform::AppIdentity::programName());
    setApplicationVersion(platform::AppIdentity::version());
    setOrganizationDomain(QStringLiteral("tarvio.com"));
    setDesktopFileName(platform::AppIdentity::bundleIdentifier());
    // Quitting is the program's own decision: it asks the windows first.
    setQuitOnLastWindowClosed(false);
    // The boxes drawn for text no font the text engine takes has join the
    // font configuration before any other thread reads it.
    fonts::MissingGlyphFont::Register();

    m_menuBar = std::make_unique<menuMain>();
    m_router = std::make_unique<MenuRouter>(*m_menuBar);
    m_router->SetApplicationTarget(this);

    connect(&WindowRegistry::instance(), &WindowRegistry::changed, this, &App::WindowListChanged);
}

App::~App()
{
    // The router and the tree go first, while this object is still whole.
    m_router->SetApplicationTarget(nullptr);
    m_router.reset();
    m_menuBar.reset();
}

App* App::Instance()
{
    return qobject_cast<App*>(QCoreApplication::instance());
}

// --- Start-up ---

void App::Open()
{
    m_startupRunning = true;
    m_quitDuringStartup = false;
    const auto startupOver = qScopeGuard([this] {
        m_startupRunning = false;
        m_quitDuringStartup = false;
    });

    StartupOptionsTVX options;
    options.CheckInventory = true;
    options.FirstTimeSetupAllowed = true;
    options.HasOnlineHelp = true;
    options.UpdateCheckingAllowed = true;
    options.WebNoticeCheckingAllowed = true;
    // Each failing step has told the user what went wrong, where there is
    // something to tell; an empty message only quits.
    if (!Startup::LoadEssentials(options)) {
        AppInitFailed(QString());
        return;
    }

    // The open panel of the locate dialog is the largest of start-up's
    // windows; Qt, short of memory while it makes one, ends with a fault.
    if (RoomForAWindow() != WindowRoom::Enough) {
        EndStartupForWantOfMemory();
        return;
    }
    DarorEditingServices& editing = DarorEditingServices::Get();
    const DarorEditingServices::LocateOutcome located = editing.LocateKRAX();
    if (m_quitDuringStartup)
        return;
    switch (located) {
    case DarorEditingServices::LocateOutcome::Located:
        break;
    case DarorEditingServices::LocateOutcome::AskedQuit:
        AppInitFailed(QString());
        return;
    case DarorEditingServices::LocateOutcome::NotLocated:
        AppInitFailed(kLocal_KRAXNotFound);
        return;
    }
    if (!editing.CreateKRAXSupport()) {
        AppInitFailed(QString());
        return;
    }
    if (!editing.LoadKRAXImages()) {
        AppInitFailed(kLocal_ImagesNotLoaded);
        return;
    }
    if (!Startup::StandardInitialize()) {
        AppInitFailed(QString());
        return;
    }
    if (m_quitDuringStartup)
        return;

    // The first editor window is weighed as every later one is. The program
    // cannot go on without it: with no window it could not be reached.
    if (RoomForAWindow() != WindowRoom::Enough) {
        EndStartupForWantOfMemory();
        return;
    }
    const std::optional<FolderItem> gameLevels = FolderItemExtension::GetSubFolderItem(
        m_kraxApp, QStringLiteral("Contents"), QStringLiteral("Resources"), kLevelsFileName);
    if (gameLevels && gameLevels->exists())
        editing.NewMainWindow(gameLevels, true);
    else
        editing.NewMainWindow(std::nullopt, false);

    Startup::Finalize();
}

void App::AppInitFailed(const QString& message)
{
    // A step whose window a quit closed did not fail; the program is ending anyway.
    if (!message.isEmpty() && !m_quitDuringStartup) {
        platform::SystemLog::write(message);
        showMessage(message);
    }
    foundation::GlobalMethods::ForceQuit();
}

void App::EndUnlessMemoryRemainsToStart()
{
    bool room = false;
    try {
        room = leaves(platform::MemoryHeadroom::Current(), kStartMemory);
    } catch (const std::bad_alloc&) {
        // Not even the figures could be read: there is no room.
    }
    if (room)
        return;
    logWithoutThrowing(kLocal_NoMemoryToStart);
    platform::ExitNow(1);
}

void App::EndStartupForWantOfMemory()
{
    m_endingForWantOfMemory = true;
    TellMemoryRanShort(kLocal_NoMemoryToStart);
    foundation::GlobalMethods::ForceQuit(1);
}

// --- Documents ---

void App::OpenDocument(const FolderItem& file)
{
    if (Startup::ApplicationStartupHandled())
        DarorEditingServices::Get().NewMainWindow(file, false);
    else
        Startup::HaltedDocuments().append(file);
}

void App::NewDocument()
{
    if (!Startup::ApplicationStartupHandled()) {
        // A held request for a new document: the replay passes over it, as
        // start-up opens an editor window of its own.
        Startup::HaltedDocuments().append(std::nullopt);
        return;
    }
    DarorEditingServices& editing = DarorEditingServices::Get();
    const WindowRegistry& registry = WindowRegistry::instance();
    const qsizetype count = registry.count();
    for (qsizetype index = 0; index < count; ++index) {
        QWidget* window = registry.window(index);
        if (window && editing.IsPreparedEditorWindow(*window)) {
            window->show();
            window->raise();
            window->activateWindow();
            return;
        }
    }
    editing.NewMainWindow(std::nullopt, false);
}

void App::EventLoadedPrefs()
{
    // Read once, as a copy: what arrives while these are opened goes straight
    // to its window, since start-up has ended, and opening may add to the list
    // and move its entries.
    QList<FolderItem> held;
    for (const std::optional<FolderItem>& entry : Startup::HaltedDocuments()) {
        if (entry)
            held.append(*entry);
    }
    const qsizetype beyondLimit = std::exchange(Startup::DocumentsNotHeld(), 0);
    TellDocumentsNotOpened(beyondLimit, OpenDocumentsWhileMemoryLasts(held));
}

void App::OpenLaunchDocuments(const QStringList& absolutePaths)
{
    const qsizetype taken = std::min(absolutePaths.size(), kMaxDocumentsPerLaunch);
    const qsizetype beyondLimit = absolutePaths.size() - taken;
    QList<FolderItem> files;
    files.reserve(taken);
    for (qsizetype index = 0; index < taken; ++index)
        files.append(FolderItem(absolutePaths.at(index)));
    const DocumentsLeft left = OpenDocumentsWhileMemoryLasts(files);
    if (!Startup::ApplicationStartupHandled() && left.count == 0) {
        // Held back: the user hears of the rest once the held ones are open.
        Startup::DocumentsNotHeld() += beyondLimit;
        return;
    }
    TellDocumentsNotOpened(beyondLimit, left);
}

App::DocumentsLeft App::OpenDocumentsWhileMemoryLasts(const QList<FolderItem>& files)
{
    for (qsizetype index = 0; index < files.size(); ++index) {
        // A document held back during start-up takes no window yet; it is
        // weighed when start-up opens it.
        if (Startup::ApplicationStartupHandled()) {
            const WindowRoom room = RoomForAWindow();
            if (room != WindowRoom::Enough)
                return {files.size() - index, room};
        }
        try {
            OpenDocument(files.at(index));
        } catch (const std::bad_alloc&) {
            // The window being made for this one is gone again; the memory it
            // held is left for the message and for the windows already open.
            return {files.size() - index, WindowRoom::TooLittle};
        }
    }
    return {};
}

App::WindowRoom App::RoomForAWindow()
{
    const platform::MemoryHeadroom::Headroom headroom = platform::MemoryHeadroom::Current();
    if (!headroom.complete && WindowRegistry::instance().count() >= kWindowsWithoutReadings)
        return WindowRoom::NotKnown;
    if (!headroom.addressSpace && !headroom.memory)
        return WindowRoom::Enough;
    // The window to come is taken to be as large as the largest one shown,
    // or as the screen while none is.
    qint64 nextStore = 0;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        nextStore = backingStoreBytes(screen->availableSize(), screen->devicePixelRatio());
    qint64 needed = kMemoryReserve;
    bool anyShown = false;
    for (const QWidget* window : WindowRegistry::instance().windows()) {
        const qreal ratio = window->devicePixelRatio();
        const qint64 full = backingStoreBytes(window->size(), ratio);
        const QBackingStore* store = window->backingStore();
        const qint64 held = store ? backingStoreBytes(store->size(), ratio) : 0;
        if (held < full)
            needed += full - held + (held == 0 ? kWindowMemoryAllowance : 0);
        nextStore = anyShown ? std::max(nextStore, full) : full;
        anyShown = true;
    }
    needed += nextStore + kWindowMemoryAllowance;
    return leaves(headroom, needed) ? WindowRoom::Enough : WindowRoom::TooLittle;
}

bool App::MemoryRemainsForAMessage()
{
    return leaves(platform::MemoryHeadroom::Current(), kMessageMemory);
}

void App::TellMemoryRanShort(const QString& message)
{
    logWithoutThrowing(message);
    try {
        const App* app = Instance();
        if (app && QThread::currentThread() == app->thread() && MemoryRemainsForAMessage())
            showMessage(message);
    } catch (...) {
        // The log has it; the program ends all the same.
    }
}

void App::TellDocumentsNotOpened(qsizetype beyondLimit, const DocumentsLeft& left)
{
    const qsizetype notOpened = beyondLimit + left.count;
    if (notOpened == 0)
        return;
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QString program = platform::AppIdentity::programName();
    const QString heading = notOpened == 1 ? kLocal_OneDocumentNotOpened
                                           : kLocal_DocumentsNotOpened.arg(english.toString(notOpened));
    // Each cause with its own count, the memory first: it stopped the
    // opening of files that came before those beyond the limit.
    // Which of a memory cause's messages: for some of the files not opened,
    // for the one, or for them all.
    const auto byShare = [notOpened](qsizetype count, const QString& some, const QString& one,
                                     const QString& all) {
        return count < notOpened ? some : count == 1 ? one : all;
    };
    QStringList causes;
    if (left.count > 0 && left.cause == WindowRoom::NotKnown) {
        // Nothing says memory is short: closing a window makes room under
        // the cap, and freeing memory would change nothing.
        const QString windows = english.toString(kWindowsWithoutReadings);
        const QString unknown =
            byShare(left.count,
                    kLocal_MemoryNotKnownForSomeDocuments.arg(program, windows, english.toString(left.count)),
                    kLocal_MemoryNotKnownForOneDocument.arg(program, windows),
                    kLocal_MemoryNotKnownForDocuments.arg(program, windows));
        causes.append(ClosingAWindowLeavesOthers() ? unknown + QLatin1Char(' ') + kLocal_CloseSomeWindows
                                                   : unknown);
    } else if (left.count > 0) {
        const QString shortage =
            byShare(left.count, kLocal_NoMemoryForSomeDocuments.arg(english.toString(left.count)),
                    kLocal_NoMemoryForOneDocument, kLocal_NoMemoryForDocuments);
        causes.append(shortage + QLatin1Char(' ') +
                      (ClosingAWindowLeavesOthers() ? kLocal_CloseSomeWindows : kLocal_FreeSomeMemory));
    }
    if (beyondLimit > 0) {
        const QString limit = english.toString(kMaxDocumentsPerLaunch);
        const QString beyond =
            beyondLimit == notOpened ? kLocal_TooManyDocuments.arg(program, limit)
            : beyondLimit == 1
                ? kLocal_OneDocumentBeyondTheLimit.arg(program, limit)
                : kLocal_SomeDocumentsBeyondTheLimit.arg(program, limit, english.toString(beyondLimit));
        causes.append(beyond + QLatin1Char(' ') +
                      (beyondLimit == 1 ? kLocal_OpenTheOtherAlone : kLocal_OpenTheOthersInGroups));
    }
    bool logged = false;
    try {
        // Memory running short, or not to be weighed, is the machine's
        // state, not the user's doing: the log keeps it for a later bug report.
        if (left.count > 0) {
            platform::SystemLog::write(heading + QLatin1Char(' ') + causes.join(QLatin1Char(' ')));
            logged = true;
        }
        showMessage(heading + QStringLiteral("\n\n") + causes.join(QStringLiteral("\n\n")));
    } catch (const std::bad_alloc&) {
        // Not even the message box fits: the log has it, and the program goes on.
        if (!logged)
            platform::SystemLog::write(heading);
    }
}

bool App::ClosingAWindowLeavesOthers()
{
    return WindowsKeepingItRunning() > 1;
}

qsizetype App::WindowsKeepingItRunning()
{
    const QList<QWidget*> windows = WindowRegistry::instance().windows();
    return std::count_if(windows.begin(), windows.end(), [](const QWidget* window) {
        if (!window || !window->isVisible())
            return false;
        const auto* base = qobject_cast<const windows::WindowTVX*>(window);
        return !base || base->KeepsProgramRunning();
    });
}

QStringList App::DocumentPaths(const QStringList& arguments)
{
    QStringList paths;
    bool optionsEnded = false;
    for (qsizetype index = 1; index < arguments.size(); ++index) {
        const QString& argument = arguments.at(index);
        if (!optionsEnded && argument == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        if (argument.isEmpty() || (!optionsEnded && argument.startsWith(QLatin1Char('-'))))
            continue;
        paths.append(QDir::cleanPath(QDir::current().absoluteFilePath(argument)));
    }
    return paths;
}

void App::DocumentsArrived(const QStringList& absolutePaths)
{
    if (absolutePaths.isEmpty()) {
        NewDocument();
        CoreApplication::BringAllWindowsToFront();
        return;
    }
    OpenLaunchDocuments(absolutePaths);
}

// --- Quitting ---

bool App::CancelClose()
{
    return false;
}

void App::Close()
{
    m_allWindowsClosed = PerformAlmostQuit();
}

bool App::PerformAlmostQuit()
{
    // Closing one window may close, show or destroy others, so the walk goes
    // over the list as it was, and passes over any window that has gone.
    QList<QPointer<QWidget>> windows;
    for (QWidget* window : WindowRegistry::instance().windows())
        windows.append(window);

    for (qsizetype index = windows.size() - 1; index >= 0; --index) {
        QWidget* window = windows.at(index);
        if (!window)
            continue;
        if (auto* base = qobject_cast<windows::WindowTVX*>(window)) {
            // A window that refuses (its user cancelled the save question)
            // keeps its changes, and so does every window not yet asked.
            if (!base->RequestClose(true))
                return false;
        } else {
            window->close();
        }
    }
    foundation::CorePreferences::Save();
    return true;
}

void App::Quit()
{
    if (m_quitting)
        return;
    m_quitting = true;
    m_allWindowsClosed = false;
    if (!CancelClose())
        Close();
    const bool quit = m_allWindowsClosed;
    ++m_quitGeneration;
    m_quitting = false;
    if (!quit)
        return;
    if (m_startupRunning)
        m_quitDuringStartup = true;
    // The windows have been asked already. Qt's own quit would ask them
    // again, closing whatever it finds, and could still be refused.
    QCoreApplication::exit(0);
}

void App::QuitForSession()
{
    m_sessionEnding = true;
    const auto ended = qScopeGuard([this] { m_sessionEnding = false; });
    emit sessionQuitStarted();
    Quit();
}

void App::WindowListChanged()
{
    if (m_windowCheckPending)
        return;
    m_windowCheckPending = true;
    QTimer::singleShot(0, this, [this, generation = m_quitGeneration] {
        m_windowCheckPending = false;
        if (generation == m_quitGeneration)
            QuitWhenNoWindowShown();
    });
}

void App::QuitWhenNoWindowShown()
{
    // The windows of start-up (the locate dialog, the assistant, messages)
    // come and go before the first editor window exists.
    if (m_quitting || !Startup::ApplicationStartupHandled())
        return;
    if (WindowsKeepingItRunning() == 0)
        Quit();
}

// --- Unhandled errors ---

bool App::notify(QObject* receiver, QEvent* event)
{
    try {
        if (receiver && event)
            AttachMenuBarOnShow(*receiver, *event);
        return QApplication::notify(receiver, event);
    } catch (...) {
        // A worker's event fails on its own: the user's windows, on the GUI
        // thread, are not its to end.
        if (QThread::currentThread() != thread()) {
            platform::WorkerGuard::LogEscaped(QThread::currentThread()->objectName(),
                                              std::current_exception());
            return false;
        }
        UnhandledException(std::current_exception());
    }
    return true;
}

bool App::UnhandledException(std::exception_ptr error)
{
    ReportCrashAndExit(QStringLiteral("RuntimeException"), error);
}

void App::InstallTerminateHandler()
{
    std::set_terminate(&App::OnTerminate);
}

void App::OnTerminate()
{
    const std::exception_ptr error = std::current_exception();
    ReportCrashAndExit(error ? QStringLiteral("RuntimeException") : QStringLiteral("Terminate"), error);
}

void App::ReportCrashAndExit(const QString& kind, std::exception_ptr error)
{
    // A second error on the way out (in the reporter itself, or on another
    // thread) only ends the process.
    if (g_crashing.test_and_set()) {
        // The reporter itself ran out: the log at least says why the program ended.
        if (isOutOfMemory(error))
            logWithoutThrowing(kLocal_MemoryRanOut);
        platform::ExitNow(1);
    }
    // Memory that ran out is the machine's state, not a fault of the
    // program's: the reporter's window would need more of it than there is.
    if (isOutOfMemory(error)) {
        TellMemoryRanShort(kLocal_MemoryRanOut);
        platform::ExitNow(1);
    }
    const App* app = Instance();
    // The reporter is a window: it can only be shown from the GUI thread of a
    // running application object.
    if (app && QThread::currentThread() == app->thread() && BugReporterServices::IsInstalled()) {
        BugReporterServices::Get().HandleCrash(kind, error, std::nullopt, QString());
    } else {
        // Off the GUI thread (an exception escaping a worker) no window can
        // be shown: the error leaves a crash file, as a fatal signal does,
        // and the next start offers it.
        const QString cause =
            QStringLiteral("Unhandled error (") + kind + QStringLiteral("): ") + describe(error);
        platform::SystemLog::write(cause);
        platform::FatalSignalReport::WriteCrashFile(cause);
    }
    platform::ExitNow(1);
}

// --- The menu bar ---

void App::AttachMenuBarOnShow(QObject& receiver, const QEvent& event)
{
    if (event.type() != QEvent::Show || !receiver.isWidgetType())
        return;
    // Only document windows carry the menu bar: dialogs, utility windows such
    // as the about box and message boxes, and windows shown modally do not.
    auto* window = qobject_cast<QMainWindow*>(&receiver);
    if (m_menuBar && window && CoreApplication::IsDocumentWindow(*window))
        m_menuBar->AttachTo(*window);
}

void App::EnableMenuItems()
{
    for (QAction* item : {FileDarorEditor(), FileOpenDarorSet(), FileRestoreOriginalLevels(),
                          FileInstallReplacementLevels(), EditPreferences()}) {
        if (item)
            item->setEnabled(true);
    }
    CoreApplication::CreateWindowMenuEnable();
    CoreApplication::EnableGlobalMenuItems();
}

bool App::MenuHandler(const QString& itemName)
{
    using Command = void (App::*)();
    struct Binding
    {
        const char* name;
        Command command;
    };
    static constexpr Binding kBindings[] = {
        {"WindowBringAlltoFront", &App::BringAllToFrontCommand},
        {"windowArray", &App::WindowArrayCommand},
        {"EditPreferences", &App::PreferencesCommand},
        {"HelpCheckForUpdates", &App::CheckForUpdatesCommand},
        {"HelpAbout", &App::AboutCommand},
        {"HelpHelp", &App::HelpCommand},
        {"FileDarorEditor", &App::NewDarorSetCommand},
        {"HelpReleaseNotes", &App::ReleaseNotesCommand},
        {"HelpReportaBug", &App::ReportBugCommand},
        {"FileOpenDarorSet", &App::AskOpenFile},
        {"FileRestoreOriginalLevels", &App::RestoreOriginalLevelsCommand},
        {"FileInstallReplacementLevels", &App::InstallReplacementLevelsCommand},
        {"FileQuit", &App::Quit},
    };
    for (const Binding& binding : kBindings) {
        if (itemName == QLatin1String(binding.name)) {
            (this->*binding.command)();
            return true;
        }
    }
    return false;
}

// --- The application commands ---

void App::BringAllToFrontCommand()
{
    CoreApplication::BringAllWindowsToFront();
}

void App::WindowArrayCommand()
{
    const QAction* chosen = m_router->RoutedItem();
    if (!chosen)
        return;
    bool isIndex = false;
    const qint32 index = chosen->property(graphics::ExtensionMenu::kIndexProperty).toInt(&isIndex);
    const QAction* member = isIndex ? windowArray(index) : nullptr;
    if (!member)
        return;
    bool isHandle = false;
    const qint32 handle = member->data().toInt(&isHandle);
    if (!isHandle)
        return;
    // The window may have closed since the menu was built: then nothing happens.
    if (auto* window = qobject_cast<windows::WindowTVX*>(WindowRegistry::instance().WindowWithHandle(handle)))
        window->Show(true);
}

void App::PreferencesCommand()
{
    CoreApplication::ShowPreferencesWindow(false);
}

void App::CheckForUpdatesCommand()
{
    UpdateServices::Get().ShowCheckForUpdates(true);
}

void App::AboutCommand()
{
    wndAbout::ShowAboutWindow(false);
}

void App::HelpCommand()
{
    CoreApplication::OpenWithDefaultHandler(QUrl(foundation::MakerServer::address(kHelpPagePath)));
}

void App::NewDarorSetCommand()
{
    DarorEditingServices::Get().NewMainWindow(std::nullopt, false);
}

void App::ReleaseNotesCommand()
{
    CoreApplication::ShowReleaseNotes();
}

void App::ReportBugCommand()
{
    BugReporterServices::Get().ShowInteractiveBugReporter(true, 0, QString());
}

void App::AskOpenFile()
{
    std::optional<FolderItem> start = m_kraxApp;
    if (m_kraxApp && m_kraxApp->exists()) {
        start = FolderItemExtension::GetSubFolderItem(m_kraxApp, QStringLiteral("Contents"),
                                                      QStringLiteral("Resources"));
        if (start && !start->exists())
            start.reset();
    }

    foundation::FolderDialogOptionsTVX options;
    options.AllowFileSelection = true;
    options.AllowFolderSelection = false;
    options.AllowMultipleSelection = false;
    // The panel starts inside the game's bundle, so it must be able to show it.
    options.AllowOpeningPackages = true;
    options.FilterExtensions = {myFileTypes::PlistFile()};
    options.Prompt = kGUI_LoadLevelsPrompt;
    options.ShowInvisibleFiles = false;
    options.StartDirectory = start;
    options.Title = kGUI_LoadLevelsTitle;

    const QList<FolderItem> chosen = FolderItemExtension::GetOpenMasterDialogTVX(options);
    if (!chosen.isEmpty())
        TellDocumentsNotOpened(0, OpenDocumentsWhileMemoryLasts({chosen.first()}));
}

void App::RestoreOriginalLevelsCommand()
{
    DarorEditingServices::Get().RestoreKRAXLevels(std::nullopt);
}

void App::InstallReplacementLevelsCommand()
{
    const std::optional<FolderItem> file = FolderItemExtension::GetOpenFileSW(
        kGUI_InstallLevelsTitle, QString(), std::nullopt, myFileTypes::PlistFile());
    if (!file)
        return;

    // The text reader tells the user why a file cannot be read. The check
    // itself looks at the bytes as they are on disk, which is what the game
    // will read once the file is installed: the reader drops a byte-order
    // mark, so its text is not always the file.
    foundation::Text text;
    if (!FolderItemExtension::ReadContentsSmartTVX(file, text, std::nullopt, true, false, false)) {
        showMessage(kLocal_NoLevelsFound);
        return;
    }
    const std::optional<QByteArray> bytes = readBytes(*file);
    if (!bytes) {
        showMessage(kLocal_NoLevelsFound);
        return;
    }

    const platform::PlistValue root = platform::PlistValue::fromBytes(*bytes);
    if (root.type() != PLIST_DICT) {
        showMessage(kLocal_NotAPropertyList);
        return;
    }
    if (root.entry(kLevelListKey).type() != PLIST_ARRAY) {
        showMessage(kLocal_NoLevelsFound);
        return;
    }
    DarorEditingServices::Get().RestoreKRAXLevels(file);
}

} // namespace krax::app
