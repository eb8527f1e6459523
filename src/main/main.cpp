#include "app/App.h"
#include "app/LocalPreferences.h"
#include "app/ProgramIconSource.h"
#include "app/ProgramListboxLook.h"
#include "app/ShellModalSeam.h"
#include "bugreport/InstallBugReporter.h"
#include "daror/InstallDarorEditing.h"
#include "filerefs/SmartFolderItemTVX.h"
#include "graphics/ApplicationIconSource.h"
#include "graphics/ListboxLookSource.h"
#include "platform/AddressSpaceUse.h"
#include "platform/DocumentChannel.h"
#include "platform/QuitSignalWatcher.h"
#include "platform/SystemLog.h"
#include "preferences/InstallPreferencesWindow.h"
#include "setup/InstallSetupAssistant.h"
#include "update/InstallUpdateServices.h"

#include <QTimer>

int main(int argc, char* argv[])
{
    using krax::app::App;
    using krax::platform::DocumentChannel;

    // Before any thread is made: what each takes of the address space is
    // fixed from here on, and the threads Qt paints with are all running.
    krax::platform::AddressSpaceUse::Settle();

    // An error that ends the process still reaches the crash reporter.
    App::InstallTerminateHandler();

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

    // Makes the menu tree that every main window shows, with its update and routing.
    App application(argc, argv);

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
    DocumentChannel channel;
    if (!channel.Listen())
        krax::platform::SystemLog::write(
            QStringLiteral("Could not listen for documents from later launches; this copy runs on its own."));
    // Opened from the event loop, not from inside the channel's socket handling.
    QObject::connect(&channel, &DocumentChannel::documentsArrived, &application, &App::DocumentsArrived,
                     Qt::QueuedConnection);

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
    return App::exec();
}
