#include "update/InstallUpdateServices.h"

#include "update/UpdateCheckService.h"

#include <QCoreApplication>

namespace krax::update {

void InstallUpdateServices()
{
    static UpdateCheckService service;
    app::UpdateServices::Install(&service);
    // The checkers are network objects of the application: they go before it does.
    if (QCoreApplication* application = QCoreApplication::instance())
        QObject::connect(application, &QCoreApplication::aboutToQuit, application, [] { service.Release(); });
}

} // namespace krax::update
