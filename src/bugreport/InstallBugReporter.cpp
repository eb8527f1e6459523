#include "bugreport/InstallBugReporter.h"

#include "bugreport/BugReporter.h"
#include "platform/AppIdentity.h"
#include "platform/FatalSignalReport.h"
#include "platform/SystemLog.h"
#include "platform/XdgPaths.h"

namespace krax::bugreport {

void InstallBugReporter()
{
    static BugReporter service;
    app::BugReporterServices::Install(&service);
    // A crash that is no C++ exception leaves a crash file for the next start.
    using platform::AppIdentity::programName;
    if (!platform::FatalSignalReport::Install(platform::XdgPaths::diagnosticReportsFolder(), programName(),
                                              platform::AppIdentity::shortVersion(),
                                              platform::AppIdentity::version()))
        platform::SystemLog::write(QStringLiteral("Could not set up the crash file of fatal signals."));
}

} // namespace krax::bugreport
