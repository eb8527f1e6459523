/*
 * Collects what is known about a crash and shows it in a report form. HandleCrash serves an error
 * in the running program: it builds the text, gives back the reserved memory and shows a modal
 * window. CrashLogCheck serves a crash of an earlier run, whose file TakeCrashLogToOffer picks,
 * reads and removes. ShowInteractiveBugReporter opens a form without a log for a report the user
 * starts. All three set the form's log and crash flag before they call ConfigureControls.
 */
#include "bugreport/BugReporter.h"

#include "app/GlobalLocalization.h"
#include "bugreport/ccBugReporter.h"
#include "bugreport/wndBugReporter.h"
#include "bugreport/wndBugReporterInteractive.h"
#include "controls/text/TextFieldUndo.h"
#include "foundation/files/TextFileReading.h"
#include "platform/AppIdentity.h"
#include "platform/NativeBacktrace.h"
#include "platform/SystemLog.h"
#include "platform/XdgPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <system_error>

namespace krax::bugreport {
namespace {

const QString kExceptionStackBegin = QStringLiteral("------> Exception Stack: Begin <------");
const QString kExceptionStackEnd = QStringLiteral("------> Exception Stack: End <------");
const QString kNativeStackBegin = QStringLiteral("------> Mac Stack: Begin <------");
const QString kNativeStackEnd = QStringLiteral("------> Mac Stack: End <------");
const QString kVersionMarker = QStringLiteral("Version: ");

// __cxa_demangle answers memory from malloc, hence std::free as the deleter. "St13runtime_error"
// becomes "std::runtime_error"; a name that cannot be converted is used as it stands.
QString demangled(const char* name)
{
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> readable(
        abi::__cxa_demangle(name, nullptr, nullptr, &status), &std::free);
    return QString::fromUtf8(status == 0 && readable ? readable.get() : name);
}

struct ExceptionFacts
{
    QString name;
    QString message;
    qint64 errorNumber = 0;
};

// An exception_ptr cannot be inspected directly, so the error is thrown again and caught by type.
// `error` must not be null. std::system_error has to come before its base std::exception, or its
// error number would be lost.
ExceptionFacts factsOf(const std::exception_ptr& error)
{
    ExceptionFacts facts;
    try {
        std::rethrow_exception(error);
    } catch (const std::system_error& exception) {
        facts = {BugReporter::GetObjectClassName(exception), QString::fromUtf8(exception.what()),
                 exception.code().value()};
    } catch (const std::exception& exception) {
        facts = {BugReporter::GetObjectClassName(exception), QString::fromUtf8(exception.what()), 0};
    } catch (...) {
        // Gives the type of the exception being handled, so it works only inside the handler. A
        // thrown int is named "int", with an empty message and error number 0.
        const std::type_info* type = abi::__cxa_current_exception_type();
        facts.name = type ? BugReporter::GetObjectClassName(*type) : QString();
    }
    return facts;
}

// A report that is not about one feature: no ID, and the summary field as
// wide as the fields above it.
void hideFeatureID(ccBugReporter& form)
{
    form.txtFeatureID()->setVisible(false);
    form.lblID()->setVisible(false);
    form.txtNameOfFeature()->resize(form.txtEMail()->width(), form.txtNameOfFeature()->height());
}

} // namespace

BugReporter::BugReporter() = default;
BugReporter::~BugReporter() = default;

// Has to run before HandleCrash for there to be a block to give back. A repeated call keeps the
// block already held.
void BugReporter::Initialize()
{
    // The block is never read or written: it only has to be there to give back.
    if (!m_reserve)
        m_reserve = std::make_unique<char[]>(kReserveSize);
}

// Answers the line it wrote, so that CrashTextLines can log and collect it in one expression.
QString BugReporter::Log(const QString& line)
{
    platform::SystemLog::write(line);
    return line;
}

QString BugReporter::GetObjectClassName(const std::type_info& type)
{
    return demangled(type.name());
}

// A null pointer gives a null string; factsOf would rethrow it, which is undefined.
QString BugReporter::GetExceptionName(const std::exception_ptr& error)
{
    return error ? factsOf(error).name : QString();
}

// `kind` is used only when there is no exception; otherwise the exception's own type is named.
// Only lines passed through Log reach the system log too: the stacks, their markers and the file's
// contents go into the report alone.
QStringList BugReporter::CrashTextLines(const QString& kind, const std::exception_ptr& error,
                                        const std::optional<platform::FolderItem>& file, const QString& extra)
{
    QStringList lines;
    lines << kExceptionStackBegin;
    QStringList recordedStack;
    if (error) {
        const ExceptionFacts facts = factsOf(error);
        lines << Log(QStringLiteral("Exception Type: ") + facts.name)
              << Log(QStringLiteral("Message: ") + facts.message)
              << Log(QStringLiteral("Error Number: ") + QString::number(facts.errorNumber));
        // A C++ exception records no stack of its own.
    } else {
        lines << Log(QStringLiteral("Exception Type: ") + kind);
        // The reporter's own report: its stack is the way that led here.
        recordedStack = platform::NativeBacktrace::Capture(1);
    }
    lines << Log(QString());
    // Empty when there was an exception, so the end marker then follows the blank line directly.
    lines << recordedStack << kExceptionStackEnd << Log(QString());

    lines << kNativeStackBegin << platform::NativeBacktrace::Capture(1) << kNativeStackEnd;

    if (file) {
        lines << QStringLiteral("Crash Peport: ") + file->name();
        foundation::Text text;
        if (foundation::FolderItemExtension::ReadContentsSmartTVX(*file, text, std::nullopt, false, true,
                                                                  true))
            lines << text.toString().split(u'\n');
        // The file is removed even if it could not be read, so a caller must not count on it
        // afterwards.
        QFile::remove(file->path());
    }

    if (!extra.isEmpty())
        lines << Log(QString()) << Log(QStringLiteral("------> Extra Details <------")) << Log(extra);
    return lines;
}

// Handles one crash per reporter: once m_appCrashed is set, later calls return without a report.
// The text is gathered while the reserve is still held.
void BugReporter::HandleCrash(const QString& kind, std::exception_ptr error,
                              const std::optional<platform::FolderItem>& file, const QString& text)
{
    if (m_appCrashed)
        return;
    // Set before anything that could fail: a second error on the way ends here.
    m_appCrashed = true;
    const QStringList lines = CrashTextLines(kind, error, file, text);
    // Given back before the window is made, so that it can be made.
    m_reserve.reset();

    wndBugReporter window;
    ccBugReporter& form = window.myBugReporter();
    form.SetTheCrashLog(lines.join(u'\n'));
    form.SetFromCrash(true);
    hideFeatureID(form);
    form.ConfigureControls();
    window.ShowModal();
}

// With `general` set, the ID and name are ignored and their fields are not filled.
void BugReporter::ShowInteractiveBugReporter(bool general, qint32 featureId, const QString& featureName)
{
    // Nobody keeps the window: it deletes itself when closed.
    auto* window = new wndBugReporterInteractive();
    ccBugReporter& form = window->myBugReporter();
    form.SetTheCrashLog(QString());
    form.SetFromCrash(false);
    if (general) {
        hideFeatureID(form);
    } else {
        form.txtFeatureID()->setText(QString::number(featureId));
        form.txtNameOfFeature()->setText(featureName);
    }
    form.ConfigureControls();
    window->Show(true);
}

// Answers the first word after the first marker, or nothing without a marker. "Version:
// 3.2\nSystem: x" is cut at the space to "3.2\nSystem:" and then at the line break to "3.2", so
// both cuts are needed. Where a separator is absent, indexOf gives -1 and left(-1) keeps the whole
// string. A marker with nothing after it gives an empty version, not a missing one.
std::optional<QString> BugReporter::CrashLogVersion(const QString& text)
{
    const qsizetype marker = text.indexOf(kVersionMarker);
    if (marker < 0)
        return std::nullopt;
    const qsizetype start = marker + kVersionMarker.size();
    const qsizetype next = text.indexOf(kVersionMarker, start);
    QString version = text.mid(start, next < 0 ? -1 : next - start).trimmed();
    version = version.left(version.indexOf(u' '));
    return version.left(version.indexOf(u'\n'));
}

// Answers the text of the newest crash file if it is recent, readable, not empty and not from
// another version. Asking has a lasting effect: once the name and folder are accepted, the
// matching files are removed whether or not a log is answered.
std::optional<QString> BugReporter::TakeCrashLogToOffer(const QString& folder, const QString& applicationName,
                                                        const QString& shortVersion, const QDateTime& now)
{
    // With no name every file of the folder would count as this program's.
    if (applicationName.isEmpty())
        return std::nullopt;
    const QFileInfo folderInfo(folder);
    if (!folderInfo.exists() || !folderInfo.isDir())
        return std::nullopt;

    struct Candidate
    {
        QString path;
        double created = 0; // seconds since 1970; 0 without a date
    };
    QList<Candidate> candidates;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        // Compares only the start of the file name, ignoring case: for the name "Krax",
        // "KRAX_1.crash" matches and "Kra" does not.
        if (entry.isDir() ||
            entry.fileName().left(applicationName.size()).compare(applicationName, Qt::CaseInsensitive) != 0)
            continue;
        // Crash files are written once and never changed, and not every Linux
        // file system records (or lets anyone set) a birth time: the last
        // change is the moment the file was made.
        const QDateTime modified = entry.lastModified();
        // Milliseconds become seconds, so 1500 gives 1.5. A file without a valid time gets 0 and
        // sorts before files dated after 1970.
        candidates.append(
            {entry.absoluteFilePath(), modified.isValid() ? modified.toMSecsSinceEpoch() / 1000.0 : 0});
    }
    if (candidates.isEmpty())
        return std::nullopt;
    // Oldest first, so the newest ends up last. Files with equal times keep their listing order,
    // and the later one wins.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.created < b.created; });
    // Stops before the last entry; with a single candidate nothing is removed here.
    for (qsizetype index = 0; index + 1 < candidates.size(); ++index)
        QFile::remove(candidates[index].path);
    const Candidate newest = candidates.back();

    // A file without a date skips the age test. The comparison is strict, so a file exactly
    // kCrashLogAgeLimit seconds old still counts as recent.
    if (newest.created != 0 &&
        newest.created + double(kCrashLogAgeLimit) < now.toMSecsSinceEpoch() / 1000.0) {
        QFile::remove(newest.path);
        return std::nullopt;
    }
    foundation::Text text;
    const bool read = foundation::FolderItemExtension::ReadContentsSmartTVX(
        platform::FolderItem(newest.path), text, std::nullopt, false, true, true);
    // Offered at most once: the file goes whatever comes of it.
    QFile::remove(newest.path);
    if (!read)
        return std::nullopt;
    const QString log = text.toString();
    if (log.isEmpty())
        return std::nullopt;
    // Only a version that is found and differs drops the log; a log without the marker is still
    // offered. Case does not matter, so "1.2B1" equals "1.2b1".
    if (const std::optional<QString> version = CrashLogVersion(log);
        version && version->compare(shortVersion, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return log;
}

// The crash flag is false because this run has not crashed. The form's heading, help text and left
// button are therefore reworded for a crash of the last run before the window is shown.
void BugReporter::CrashLogCheck()
{
    // The name the fatal-signal handler gives the crash files it writes.
    const std::optional<QString> log = TakeCrashLogToOffer(
        platform::XdgPaths::diagnosticReportsFolder(), platform::AppIdentity::programName(),
        platform::AppIdentity::shortVersion(), QDateTime::currentDateTimeUtc());
    if (!log)
        return;
    wndBugReporter window;
    ccBugReporter& form = window.myBugReporter();
    form.SetTheCrashLog(*log);
    form.SetFromCrash(false);
    form.lblBigBoldInfo()->setText(app::GlobalLocalization::LocalizeTVX(
        QStringLiteral("^0 crashed last time it was used!"), {platform::AppIdentity::programName()}));
    form.lblShortHelp()->setText(QStringLiteral(
        "Please report this error so we can fix it in the future. Fill out the form below as completely as "
        "possible."));
    hideFeatureID(form);
    form.btnCloseQuitLeft()->setText(QStringLiteral("Ignore"));
    form.ConfigureControls();
    window.ShowModal();
}

} // namespace krax::bugreport
