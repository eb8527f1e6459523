#include "bugreport/InstallBugReporter.h"

#include "bugreport/BugReporterStandIn.h"

namespace krax::bugreport {

void InstallBugReporter()
{
    static BugReporterStandIn service;
    app::BugReporterServices::Install(&service);
}

} // namespace krax::bugreport
