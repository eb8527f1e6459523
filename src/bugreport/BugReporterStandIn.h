#pragma once

#include "app/BugReporterServices.h"

#include <atomic>

namespace krax::bugreport {

// The crash and bug reporter as it stands in this build: there is no
// reporter window and no memory reserve yet. An unhandled error is written
// to the system log, the first one of a run only, so the crash is on record
// before the process ends.
class BugReporterStandIn : public app::BugReporterServices
{
public:
    // Does nothing: no reserve is set aside yet.
    void Initialize() override;
    // Does nothing: crash logs of earlier runs are not offered yet.
    void CrashLogCheck() override;
    // The first call of a run writes "Exception Type: " and the kind to the
    // system log, then the exception's message when it is a std::exception;
    // it shows nothing. Later calls do nothing.
    void HandleCrash(const QString& kind, std::exception_ptr error,
                     const std::optional<platform::FolderItem>& file, const QString& text) override;
    // Does nothing: there is no "Report a Bug" window yet.
    void ShowInteractiveBugReporter(bool general, qint32 featureId, const QString& featureName) override;

private:
    // A crash can be reported from more than one thread at the same moment.
    std::atomic<bool> m_crashHandled = false;
};

} // namespace krax::bugreport
