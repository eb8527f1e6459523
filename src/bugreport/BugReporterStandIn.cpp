/*
 * Puts an unhandled error on record as lines in the system log and leaves the other reporter
 * services empty; one atomic flag decides which call gets to write.
 */
#include "bugreport/BugReporterStandIn.h"

#include "foundation/util/ExceptionMessage.h"
#include "platform/SystemLog.h"

namespace krax::bugreport {

void BugReporterStandIn::Initialize() {}

void BugReporterStandIn::CrashLogCheck() {}

void BugReporterStandIn::HandleCrash(const QString& kind, std::exception_ptr error,
                                     const std::optional<platform::FolderItem>& /*file*/,
                                     const QString& /*text*/)
{
    // exchange() sets the flag and hands back its old value in one step, so when two threads
    // arrive together exactly one of them sees false and goes on.
    if (m_crashHandled.exchange(true))
        return;
    // Crash lines are written whether or not debugging mode is on.
    platform::SystemLog::write(QStringLiteral("Exception Type: ") + kind);
    if (const QString message = foundation::exceptionMessage(error).value_or(QString()); !message.isEmpty())
        platform::SystemLog::write(QStringLiteral("Exception Message: ") + message);
}

void BugReporterStandIn::ShowInteractiveBugReporter(bool /*general*/, qint32 /*featureId*/,
                                                    const QString& /*featureName*/)
{}

} // namespace krax::bugreport
