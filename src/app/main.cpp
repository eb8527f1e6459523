#include "app/LocalPreferences.h"
#include "app/MenuRouter.h"
#include "app/ProgramIconSource.h"
#include "app/Startup.h"
#include "app/menuMain.h"
#include "filerefs/SmartFolderItemTVX.h"
#include "foundation/util/GlobalMethods.h"
#include "graphics/ApplicationIconSource.h"
#include "platform/AppIdentity.h"
#include "platform/QuitSignalWatcher.h"

#include <QApplication>
#include <QTimer>

namespace {

// The start-up sequence as the application object will drive it once it
// exists. Every failing step has already told the user what went wrong, so a
// failure only ends the program, with status 0.
void runStartUp()
{
    namespace Startup = krax::app::Startup;
    krax::app::StartupOptionsTVX options;
    options.CheckInventory = true;
    options.FirstTimeSetupAllowed = true;
    options.HasOnlineHelp = true;
    options.UpdateCheckingAllowed = true;
    options.WebNoticeCheckingAllowed = true;
    if (!Startup::LoadEssentials(options) || !Startup::StandardInitialize()) {
        krax::foundation::GlobalMethods::ForceQuit();
        return;
    }
    Startup::Finalize();
}

} // namespace

int main(int argc, char* argv[])
{
    using namespace krax::platform;

    // The application-icon canvases draw the program's own icon picture. The
    // source outlives the application object, and with it every window.
    krax::app::ProgramIconSource iconSource;
    krax::graphics::ApplicationIconSource::install(&iconSource);

    QApplication application(argc, argv);
    QApplication::setApplicationName(AppIdentity::programName());
    QApplication::setApplicationVersion(AppIdentity::version());
    QApplication::setOrganizationDomain(QStringLiteral("tarvio.com"));
    QApplication::setDesktopFileName(AppIdentity::bundleIdentifier());

    // The menu tree that every main window shows, with its update and routing.
    krax::app::menuMain menuBar;
    krax::app::MenuRouter menuRouter(menuBar);

    krax::app::LocalPreferences localPreferences;
    krax::foundation::LocalPreferencesHooks::install(&localPreferences);
    // XMLData::GetFile and GetSmartFile reach the persistent file references through this.
    krax::filerefs::InstallSmartFileResolver();

    QuitSignalWatcher quitWatcher;
    QObject::connect(&quitWatcher, &QuitSignalWatcher::quitRequested, &application, &QApplication::quit);

    // Start-up shows modal windows, so it runs from the event loop rather than before it.
    QTimer::singleShot(0, &application, &runStartUp);
    return QApplication::exec();
}
