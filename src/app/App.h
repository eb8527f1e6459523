#pragma once

#include "platform/FolderItem.h"
#include "platform/MenuCommandTarget.h"

#include <QApplication>
#include <QStringList>

#include <exception>
#include <memory>
#include <optional>

namespace krax::app {

class menuMain;
class MenuRouter;

// The program's one application object.
//
// It owns the menu tree that every main window shows and its router, and is
// the router's application participant: it answers the commands that do not
// depend on a window and enables their items at every menu update. Its Open
// event runs the start-up sequence; documents that the desktop asks it to
// open before start-up has ended are held back and opened afterwards, in the
// order in which they arrived. An exception that escapes an event handler
// of the GUI thread, or any other unhandled error, goes to the crash reporter
// and the process ends with status 1; memory that ran out (std::bad_alloc)
// is no fault to report, and the user is told instead why the program ends,
// with status 1. One that escapes an event handler of a worker thread is
// logged, and the program goes on without that event's task. No window is
// ever shown off the GUI thread: there, the log alone tells.
//
// The menu bar lives in the windows on this desktop, so a program without a
// shown window could not be reached: once start-up has ended, the program
// quits (through Quit) when its last shown window closes.
class App : public QApplication, public platform::MenuCommandTarget
{
    Q_OBJECT

public:
    App(int& argc, char** argv);
    ~App() override;

    // The running application object, or null while there is none.
    static App* Instance();

    // The game bundle the user located at start-up; none until then.
    const std::optional<platform::FolderItem>& KRAXApp() const { return m_kraxApp; }
    void SetKRAXApp(std::optional<platform::FolderItem> bundle) { m_kraxApp = std::move(bundle); }

    menuMain& MenuBar() const { return *m_menuBar; }
    MenuRouter& Router() const { return *m_router; }

    // --- The events the desktop raises ---
    // Runs the start-up sequence; quits at the first step that fails. Its
    // windows are weighed as a further editor window is: once before the
    // locate dialog, whose open panel is the largest of them, and once before
    // the first editor window. Where either finds too little memory, the user
    // is told and the program ends with status 1.
    virtual void Open();
    // Opens the file in an editor window, or holds it back during start-up.
    virtual void OpenDocument(const platform::FolderItem& file);
    // Shows a prepared editor window or opens an untitled one, or holds the
    // request back during start-up.
    virtual void NewDocument();
    // Whether the program refuses to quit: never.
    virtual bool CancelClose();
    // The program is quitting: closes every window and saves the preferences.
    virtual void Close();
    // An error nobody handled: the crash reporter, then exit status 1.
    virtual bool UnhandledException(std::exception_ptr error);

    // --- Menu update and commands (MenuCommandTarget) ---
    void EnableMenuItems() override;
    bool MenuHandler(const QString& itemName) override;

    // Opens the documents held back during start-up; called once, by the
    // start-up sequence, right after start-up has ended.
    void EventLoadedPrefs();
    // Closes every window, the last in the window list first, and saves the
    // preferences. A window that refuses to close (its user cancelled the
    // save prompt) stops it: the windows after it stay open, nothing is
    // discarded, and the answer is false.
    bool PerformAlmostQuit();
    // Reports a start-up failure (logged, then shown; an empty message does
    // neither) and ends the program.
    void AppInitFailed(const QString& message);
    // Asks for a level set to open, starting inside the game's resources.
    void AskOpenFile();
    // The Quit command: unless a window refuses to close, ends the event loop.
    void Quit();
    // The session asks the program to end (a quit signal, as at log-out): a
    // quit as Quit's, during which SessionEnding() is true, so that a window
    // whose question nobody could answer then may close without asking it.
    // sessionQuitStarted is emitted first, for a question that is open then.
    void QuitForSession();
    bool SessionEnding() const { return m_sessionEnding; }
    // Whether a quit went through while the start-up sequence runs (the
    // session ending while the locate dialog is up, say). The start-up window
    // that was up ended because of it, not because a step failed: start-up
    // stops where it stands, and shows and logs nothing more.
    bool QuitDuringStartup() const { return m_quitDuringStartup; }
    // Whether start-up found too little memory for its windows, and the
    // program is ending: what memory is left goes to the message saying so.
    bool EndingForWantOfMemory() const { return m_endingForWantOfMemory; }

    // --- Launching ---
    // At most this many of one launch's documents are opened. Each editor
    // window takes a few megabytes, so a launch naming thousands of files
    // would take all the memory there is; a few hundred windows are more
    // than anyone works with at once.
    static constexpr qsizetype kMaxDocumentsPerLaunch = 200;
    // What memory a further editor window must find, beside its backing
    // store (4 bytes a device pixel, an X shared-memory segment mapped into
    // the process when the window is first painted). Measured with the real
    // program under Xvfb, VmSize read after each of ten batches of 20 windows
    // handed over by later launches: a 956 x 638 editor window adds 2.96 MiB
    // once painted, 2.33 MiB of it its backing store and 0.63 MiB the rest;
    // the allowance rounds that up.
    static constexpr qint64 kWindowMemoryAllowance = qint64(1) << 20;
    // Kept free beyond every window, for the program to go on with: the
    // message box saying what was not opened (0.25 MiB), an open panel, a
    // level set read. The open panel, the largest of these, took 75 MiB of
    // address space, nearly all of it its thread's stack and malloc arena,
    // and a few MiB of memory in use; its thread now has a stack of 8 MiB
    // and allocates from the one arena there is (AddressSpaceUse), so the
    // reserve holds it with room to spare.
    static constexpr qint64 kMemoryReserve = qint64(64) << 20;
    // The most windows open at once while the process's memory cannot be
    // weighed (no readable /proc, a cgroup limit that does not read as one):
    // what fits under the tightest address-space limit the program starts
    // with. Measured under Xvfb with the check left out: start-up needs 150
    // to 160 MiB; under those limits the start-up window and two level sets
    // ran on, a third window ended the program. The user is told that the
    // memory could not be weighed, not that it ran short.
    static constexpr qsizetype kWindowsWithoutReadings = 3;
    // What memory a message box must find to be shown, once the program is
    // short of it. Short of that, Qt runs out while it shows the box, and a
    // picture or an X shared-memory segment it does not get ends the process
    // with a fault: the message then goes to the system log alone. Measured
    // under Xvfb with the start-up message and this check left out, in steps
    // of 1 MiB of address space: the box took 3.8 MiB, and showed wherever it
    // had 3 MiB; with 1 or 2 MiB the process ended in a fault. Twice the
    // box's size leaves room to spare.
    static constexpr qint64 kMessageMemory = qint64(8) << 20;

    // What the making of the application object needs of the address
    // space and of memory, beyond what the process maps before it: Qt's
    // platform plugin with the libraries it loads, the threads Qt starts (the
    // display's event reader, the D-Bus connection, each with a stack of 8
    // MiB), and the pool's first thread. Measured under Xvfb, VmSize read
    // before and after: the application object added 28.8 MiB, the pool's
    // thread 1 MiB. Short of that, Qt aborted for want of its platform
    // plugin, libX11 died of a fault setting up its locale, or a thread Qt
    // waits for was refused. The allowance holds a further thread a desktop
    // session may add (an input method's connection) and room to spare.
    static constexpr qint64 kStartMemory = qint64(40) << 20;
    // Called before the application object is made, so that no launch ends
    // in a fault or an abort inside it: where a bound of the headroom that
    // is known is short of kStartMemory, the program cannot be launched.
    // Without an application object no message box can be shown: the
    // system log has the message (and standard error its mirror), and the
    // process ends with status 1.
    static void EndUnlessMemoryRemainsToStart();

    // The documents named on a command line (the arguments QApplication
    // leaves, the program's own name first): every argument that does not
    // start with "-", and every one after "--", made absolute against the
    // current folder. Empty arguments name nothing.
    static QStringList DocumentPaths(const QStringList& arguments);

    // The windows shown that keep the program running (WindowTVX::
    // KeepsProgramRunning): once the editor windows are open, the program
    // quits when there is none left.
    static qsizetype WindowsKeepingItRunning();
    // One launch's documents, from this program's own command line or handed
    // over by a later launch: the first kMaxDocumentsPerLaunch are opened as
    // the desktop's open request would (held back while start-up runs), in
    // the order given. The user is told once how many were not opened: at
    // once, or for a launch during start-up once the held documents have
    // been opened. Memory running out while they are opened, or too little
    // of it left for another window, stops the opening, and the rest count
    // as not opened.
    void OpenLaunchDocuments(const QStringList& absolutePaths);
    // A later launch handed its documents over: they are opened as this
    // program's own launch documents are; with none (the program was
    // launched again without documents) a new document is asked for and the
    // program's windows come forward.
    void DocumentsArrived(const QStringList& absolutePaths);
    // Sends an error that ends the process through std::terminate to the
    // crash reporter first, then ends the process with status 1.
    static void InstallTerminateHandler();

    // Sends every exception that escapes an event handler of the GUI thread
    // to UnhandledException. One of a worker thread's is logged, and the
    // event counts as not handled.
    bool notify(QObject* receiver, QEvent* event) override;

signals:
    void sessionQuitStarted();

private:
    // The crash path shared by escaped exceptions and std::terminate.
    [[noreturn]] static void ReportCrashAndExit(const QString& kind, std::exception_ptr error);
    [[noreturn]] static void OnTerminate();

    // Whether memory remains for one more editor window, and why not.
    enum class WindowRoom
    {
        Enough,
        // The memory left is short of what the window needs.
        TooLittle,
        // A figure the memory left rests on could not be read, and
        // kWindowsWithoutReadings windows are open already.
        NotKnown,
    };
    // The files of one opening that were not opened, and why the opening
    // stopped: TooLittle also where memory ran out as a window was made.
    struct DocumentsLeft
    {
        qsizetype count = 0;
        WindowRoom cause = WindowRoom::Enough;
    };

    // Opens the files in order through OpenDocument. When memory runs out
    // while one of them is opened, or no room is known to remain for it in a
    // window, no later one is tried: answers how many were not opened and
    // why, a count of 0 when every one was.
    DocumentsLeft OpenDocumentsWhileMemoryLasts(const QList<platform::FolderItem>& files);
    // Whether the process has memory left for one more editor window. A
    // window takes its largest block, its backing store, only when it is
    // first painted, and the windows of one launch are all made before any
    // of them is: the memory counted as needed is what every shown window
    // still lacks of its backing store, that of the window to come, an
    // allowance for each not yet painted, and the reserve. A bound with no
    // known limit leaves room. While a figure the bounds rest on cannot be
    // read, no more than kWindowsWithoutReadings windows are open.
    static WindowRoom RoomForAWindow();
    // Whether the process has memory left to show a message box: each bound
    // that is known holds kMessageMemory.
    static bool MemoryRemainsForAMessage();
    // Tells the user that the program cannot go on for want of memory: the
    // system log has the message, and a message box shows it where there is
    // memory for one and this is the GUI thread of a running application
    // object. Throws nothing.
    static void TellMemoryRanShort(const QString& message);
    // Start-up cannot open its windows for want of memory: the user is told,
    // and the program ends with status 1.
    void EndStartupForWantOfMemory();
    // Tells the user, when any file was not opened, how many were not and
    // why, with the count of each cause: beyond the limit of one launch, or
    // for want of memory, or because the memory left could not be weighed.
    static void TellDocumentsNotOpened(qsizetype beyondLimit, const DocumentsLeft& left);
    // Whether the user can close a window and the program go on: more than
    // one window is shown. Closing the only one quits the program, so for
    // memory it is no advice.
    static bool ClosingAWindowLeavesOthers();

    // Every top-level main window shows the menu tree.
    void AttachMenuBarOnShow(QObject& receiver, const QEvent& event);
    // Looks, once the window list has settled, whether the last shown window
    // that keeps the program running has gone.
    void WindowListChanged();
    void QuitWhenNoWindowShown();

    // The application commands, by item name.
    void BringAllToFrontCommand();
    void WindowArrayCommand();
    void PreferencesCommand();
    void CheckForUpdatesCommand();
    void AboutCommand();
    void HelpCommand();
    void NewDarorSetCommand();
    void ReleaseNotesCommand();
    void ReportBugCommand();
    void RestoreOriginalLevelsCommand();
    void InstallReplacementLevelsCommand();

    std::optional<platform::FolderItem> m_kraxApp;
    std::unique_ptr<menuMain> m_menuBar;
    std::unique_ptr<MenuRouter> m_router;

    // A quit is running; a second request meanwhile is not started.
    bool m_quitting = false;
    // The quit that runs was asked for by the session.
    bool m_sessionEnding = false;
    // Open is running the start-up sequence, and a quit went through meanwhile.
    bool m_startupRunning = false;
    bool m_quitDuringStartup = false;
    bool m_endingForWantOfMemory = false;
    // PerformAlmostQuit's answer to the Close event that Quit raised.
    bool m_allWindowsClosed = false;
    // A look at the window list is queued.
    bool m_windowCheckPending = false;
    // Counts the quits; a look queued before or during a quit is dropped,
    // since the windows it heard of closed for that quit.
    quint64 m_quitGeneration = 0;
};

} // namespace krax::app
