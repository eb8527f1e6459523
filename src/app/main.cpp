#include "app/LocalPreferences.h"
#include "filerefs/SmartFolderItemTVX.h"
#include "platform/AppIdentity.h"
#include "platform/QuitSignalWatcher.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    using namespace krax::platform;

    QApplication application(argc, argv);
    QApplication::setApplicationName(AppIdentity::programName());
    QApplication::setApplicationVersion(AppIdentity::version());
    QApplication::setOrganizationDomain(QStringLiteral("tarvio.com"));
    QApplication::setDesktopFileName(AppIdentity::bundleIdentifier());

    krax::app::LocalPreferences localPreferences;
    krax::foundation::LocalPreferencesHooks::install(&localPreferences);
    // XMLData::GetFile and GetSmartFile reach the persistent file references through this.
    krax::filerefs::InstallSmartFileResolver();

    QuitSignalWatcher quitWatcher;
    QObject::connect(&quitWatcher, &QuitSignalWatcher::quitRequested, &application, &QApplication::quit);

    return QApplication::exec();
}
