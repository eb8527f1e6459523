#pragma once

#include "app/InstalledService.h"
#include "platform/FolderItem.h"

#include <QString>

#include <exception>
#include <optional>

namespace krax::app {

// What the shell asks of the crash and bug reporter.
class BugReporterServices : public InstalledService<BugReporterServices>
{
public:
    static constexpr const char* kServiceName = "crash reporter";

    virtual ~BugReporterServices() = default;

    // Sets aside the memory reserve that the crash path releases first.
    virtual void Initialize() = 0;
    // Offers the newest crash report of an earlier run, when there is one.
    virtual void CrashLogCheck() = 0;
    // Reports an unhandled error: the first call of a run builds the crash
    // report with "Exception Type: " and `kind` and shows the reporter
    // modally, returning when it has closed; later calls do nothing. `error`
    // may be null when the error is not an exception.
    virtual void HandleCrash(const QString& kind, std::exception_ptr error,
                             const std::optional<platform::FolderItem>& file, const QString& text) = 0;
    // Opens a new "Report a Bug" window; `general` hides the feature fields.
    virtual void ShowInteractiveBugReporter(bool general, qint32 featureId, const QString& featureName) = 0;
};

} // namespace krax::app
