#include "app/LocalPreferences.h"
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

    QuitSignalWatcher quitWatcher;
    QObject::connect(&quitWatcher, &QuitSignalWatcher::quitRequested, &application, &QApplication::quit);

    return QApplication::exec();
}
