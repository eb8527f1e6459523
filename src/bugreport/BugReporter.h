#pragma once

#include "app/BugReporterServices.h"
#include "foundation/values/Date.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <exception>
#include <memory>
#include <optional>
#include <typeinfo>

namespace krax::bugreport {

// The crash and bug reporter: it holds the run's crash state and a memory
// reserve, turns an unhandled error into a crash report shown in the crash
// window, opens the "Report a Bug" window, offers the previous run's crash
// file at start-up, and serves a log line and the class name of an object.
//
// One object serves the whole process (InstallBugReporter makes it); tests
// make their own. Every member runs on the GUI thread.
class BugReporter : public app::BugReporterServices
{
public:
    static constexpr qsizetype kReserveSize = 1048576;
    // The age limit of a crash file that is offered: 14 days, in seconds.
    static constexpr qint64 kCrashLogAgeLimit = 1209600;

    BugReporter();
    ~BugReporter() override;

    // Sets aside the memory reserve unless one is held already.
    void Initialize() override;
    // Once per process: builds the crash text, logs its exception lines, drops
    // the reserve and shows the crash window modally, returning when it has
    // closed. `file`, when given, is a crash file whose lines are added and
    // which is then deleted; `text`, when not empty, is added as extra details.
    void HandleCrash(const QString& kind, std::exception_ptr error,
                     const std::optional<platform::FolderItem>& file, const QString& text) override;
    // Opens a new "Report a Bug" window and returns at once; `general` hides
    // the feature ID field, otherwise it holds `featureId` and the summary
    // `featureName`.
    void ShowInteractiveBugReporter(bool general, qint32 featureId, const QString& featureName) override;
    // Clears the program's crash files out of the DiagnosticReports folder and
    // offers the newest one, modally, when it is recent and of this version.
    void CrashLogCheck() override;

    // Whether a crash report has been started in this run.
    bool AppCrashed() const { return m_appCrashed; }
    // Whether the memory reserve is held.
    bool HoldsReserve() const { return m_reserve != nullptr; }

    // The text of the crash file to offer from `folder`, whose candidates are
    // the files whose names begin with `applicationName` (in any letter case);
    // every candidate is deleted on the way. None when nothing is to be
    // offered: no folder, no candidate, the newest older than the age limit
    // at `now`, unreadable, empty or of a version other than `shortVersion`.
    // An empty application name names no candidate: nothing is done.
    static std::optional<QString> TakeCrashLogToOffer(const QString& folder, const QString& applicationName,
                                                      const QString& shortVersion, const QDateTime& now);
    // The version a crash file names: the first word after its first
    // "Version: ", up to the next "Version: "; none without one.
    static std::optional<QString> CrashLogVersion(const QString& text);

    // Writes the line to the system log and answers it unchanged.
    static QString Log(const QString& line);
    // The name of the error's class; "" for no error.
    static QString GetExceptionName(const std::exception_ptr& error);
    // The full, readable name of a class from its run-time type information.
    static QString GetObjectClassName(const std::type_info& type);
    template <typename T>
    static QString GetObjectClassName(const T& object)
    {
        return GetObjectClassName(typeid(object));
    }

    // The crash text's lines for the error (or, with none, for a report the
    // reporter raises itself, which names `kind`): the exception block, the
    // native stack, the crash file's lines and the extra details, in that
    // order. Writes the lines meant for the system log as it goes, and
    // deletes the crash file.
    static QStringList CrashTextLines(const QString& kind, const std::exception_ptr& error,
                                      const std::optional<platform::FolderItem>& file, const QString& extra);

private:
    bool m_appCrashed = false;
    std::unique_ptr<char[]> m_reserve;
};

} // namespace krax::bugreport
