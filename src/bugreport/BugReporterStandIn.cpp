#include "bugreport/BugReporterStandIn.h"

#include "platform/SystemLog.h"

#include <exception>

namespace krax::bugreport {
namespace {

// The message of the exception, or nothing when it is not a std::exception.
QString messageOf(const std::exception_ptr& error)
{
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& exception) {
        return QString::fromUtf8(exception.what());
    } catch (...) {
    }
    return {};
}

} // namespace

void BugReporterStandIn::Initialize() {}

void BugReporterStandIn::CrashLogCheck() {}

void BugReporterStandIn::HandleCrash(const QString& kind, std::exception_ptr error,
                                     const std::optional<platform::FolderItem>& /*file*/,
                                     const QString& /*text*/)
{
    if (m_crashHandled.exchange(true))
        return;
    // Crash lines are written whether or not debugging mode is on.
    platform::SystemLog::write(QStringLiteral("Exception Type: ") + kind);
    const QString message = messageOf(error);
    if (!message.isEmpty())
        platform::SystemLog::write(QStringLiteral("Exception Message: ") + message);
}

void BugReporterStandIn::ShowInteractiveBugReporter(bool /*general*/, qint32 /*featureId*/,
                                                    const QString& /*featureName*/)
{}

} // namespace krax::bugreport
