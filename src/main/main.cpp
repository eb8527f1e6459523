#include "app/App.h"
#include "app/LocalPreferences.h"
#include "app/ProgramIconSource.h"
#include "app/ProgramListboxLook.h"
#include "app/ShellModalSeam.h"
#include "bugreport/InstallBugReporter.h"
#include "daror/InstallDarorEditing.h"
#include "filerefs/SmartFolderItemTVX.h"
#include "fonts/InstalledFonts.h"
#include "graphics/ApplicationIconSource.h"
#include "graphics/ListboxLookSource.h"
#include "platform/AddressSpaceUse.h"
#include "platform/AppIdentity.h"
#include "platform/DocumentChannel.h"
#include "platform/ExitNow.h"
#include "platform/ProcessEnd.h"
#include "platform/QuitSignalWatcher.h"
#include "platform/SystemLog.h"
#include "platform/ThreadCreation.h"
#include "preferences/InstallPreferencesWindow.h"
#include "setup/InstallSetupAssistant.h"
#include "update/InstallUpdateServices.h"

#include <QProcess>
#include <QTimer>

#include <cerrno>
#include <cstring>

namespace {

// Ends the program, which cannot run without a thread the system refused.
// Nothing waits for the threads already made: one of them may never have run.
[[noreturn]] void EndForWantOfAThread(int error)
{
    krax::platform::SystemLog::write(
        QStringLiteral("%1 cannot run: the system refused it a thread it needs (%2).")
            .arg(krax::platform::AppIdentity::programName(), QString::fromLocal8Bit(std::strerror(error))));
    krax::platform::ExitNow(1);
}

} // namespace

int main(int argc, char* argv[])
{
    using krax::app::App;
    using krax::platform::DocumentChannel;
    namespace AddressSpaceUse = krax::platform::AddressSpaceUse;
    namespace ThreadCreation = krax::platform::ThreadCreation;

    // Before any thread is made: what each takes of the address space is
    // fixed from here on.
    AddressSpaceUse::Settle();

    // An error that ends the process still reaches the crash reporter.
    App::InstallTerminateHandler();

    // Qt, short of memory while it makes the application object, aborts or
    // dies of a fault; before it, the program can still say why it ends.
    App::EndUnlessMemoryRemainsToStart();

    // The application-icon canvases draw the program's own icon picture. The
    // source outlives the application object, and with it every window.
    krax::app::ProgramIconSource iconSource;
    krax::graphics::ApplicationIconSource::install(&iconSource);
    // The drawn lists' selection colours and checkbox pictures, likewise.
    krax::app::ProgramListboxLook listboxLook;
    krax::graphics::ListboxLookSource::install(&listboxLook);

    // Plain messages of the lower layers show in the program's message box;
    // the seam outlives the application object and every window.
    krax::app::ShellModalSeam modalSeam;
    krax::platform::ModalSeam::install(&modalSeam);

    // Qt makes threads of its own as the application object and the menu
    // bar are made (the display's event reader, the D-Bus connection), and
    // waits for them; one the system refuses would leave the program waiting
    // for ever, without a window. The pool's first thread is one the program
    // cannot paint without. They come first, before any the program could
    // do without.
    ThreadCreation::SetFailureHandlerOnThisThread(&EndForWantOfAThread);
    // Makes the menu tree that every main window shows, with its update and routing.
    App application(argc, argv);
    if (!AddressSpaceUse::StartPool())
        EndForWantOfAThread(EAGAIN);
    ThreadCreation::SetFailureHandlerOnThisThread(nullptr);

    krax::app::LocalPreferences localPreferences;
    krax::foundation::LocalPreferencesHooks::install(&localPreferences);
    // XMLData::GetFile and GetSmartFile reach the persistent file references through this.
    krax::filerefs::InstallSmartFileResolver();

    krax::daror::InstallDarorEditing();
    krax::preferences::InstallPreferencesWindow();
    krax::update::InstallUpdateServices();
    krax::setup::InstallSetupAssistant();
    krax::bugreport::InstallBugReporter();

    // One running program per user: a copy that is already running takes this
    // launch's documents, and this one ends.
    const QStringList documents = App::DocumentPaths(App::arguments());
    if (DocumentChannel::Forward(documents))
        return 0;
    // The installed fonts are read from now on, on a thread of their own:
    // with a desktop's hundreds of families that takes a good part of a
    // second, which the first page from the network (a notice at launch)
    // would otherwise cost the interface thread or wait for. After the
    // threads the program cannot do without; one refused leaves the fonts
    // to be read where first asked. The process waits for the thread before
    // it ends, for a while at most (ProcessEnd), here after the event loop or
    // wherever it ends without it.
    krax::fonts::InstalledFonts::ReadAhead();
    DocumentChannel channel;
    if (!channel.Listen())
        krax::platform::SystemLog::write(
            QStringLiteral("Could not listen for documents from later launches; this copy runs on its own."));
    // The channel hands each launch on from the event loop, not from inside
    // its socket handling: taken at once, none waits in a queue the event
    // loop may never read again.
    QObject::connect(&channel, &DocumentChannel::documentsArrived, &application, &App::DocumentsArrived,
                     Qt::DirectConnection);
    // A launch answered just as this copy began to end: a copy of its own
    // opens its documents (an argument list, never a shell).
    channel.SetUnopened([program = App::applicationFilePath()](const QList<QStringList>& launches) {
        QStringList documents;
        for (const QStringList& launch : launches)
            documents += launch;
        if (!QProcess::startDetached(program, documents))
            krax::platform::SystemLog::write(
                QStringLiteral(
                    "Could not start a copy of the program for documents handed over as it ended: %1")
                    .arg(documents.join(QStringLiteral(", "))));
    });

    krax::platform::QuitSignalWatcher quitWatcher;
    // Unlike the Quit command, the session ending (log-out) finds nobody to
    // answer: the first-run assistant then ends setup without asking.
    QObject::connect(&quitWatcher, &krax::platform::QuitSignalWatcher::quitRequested, &application,
                     &App::QuitForSession);

    // Start-up shows modal windows, so it runs from the event loop. The
    // launch's documents come after it has begun, and are held until it ends.
    QTimer::singleShot(0, &application, &App::Open);
    QTimer::singleShot(0, &application,
                       [&application, documents] { application.OpenLaunchDocuments(documents); });
    // The pool's further threads, once start-up's first window is up: they
    // only make painting faster, and start without keeping the window waiting.
    // A program that found too little memory to start leaves what there is
    // to its message.
    QTimer::singleShot(0, &application, [&application] {
        if (!application.EndingForWantOfMemory())
            AddressSpaceUse::GrowPool();
    });
    const int status = App::exec();
    // The channel stops listening first (it stops as the process begins to
    // end, whichever way it ends): a later launch meanwhile runs on its own.
    // The threads still running (the read of the fonts, a page's rebuild)
    // use what returning destroys: they end first, or the process ends here
    // without destroying it.
    krax::platform::ProcessEnd::WaitForThreadsOrEnd(status);
    return status;
}
