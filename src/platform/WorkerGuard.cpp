/*
 * Turns an exception that escaped a worker's task into one line of the system log. LogEscaped
 * takes the wording from whatFailed and falls back to a fixed line if building the text throws.
 */
#include "platform/WorkerGuard.h"

#include "platform/SystemLog.h"

#include <new>
#include <stdexcept>

namespace krax::platform::WorkerGuard {
namespace {

// Rethrows the error to sort it by type, so it must not be null. bad_alloc comes first because it
// is itself a std::exception.
QString whatFailed(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        return QStringLiteral("it ran out of memory");
    } catch (const std::exception& failure) {
        return QStringLiteral("it failed: ") + QString::fromUtf8(failure.what());
    } catch (...) {
        return QStringLiteral("it failed with an exception of unknown type");
    }
}

} // namespace

void LogEscaped(QAnyStringView worker, const std::exception_ptr& error) noexcept
{
    try {
        const QString name = worker.toString();
        // Both values go into one arg call, so a "%2" inside the worker's name isn't replaced.
        SystemLog::write(QStringLiteral("A task of the worker thread \"%1\" was given up, as %2; the program "
                                        "goes on.")
                             .arg(name.isEmpty() ? QStringLiteral("unnamed") : name, whatFailed(error)));
    } catch (...) {
        SystemLog::writeFixed("A task of a worker thread was given up, as it ran out of memory; the program "
                              "goes on.");
    }
}

} // namespace krax::platform::WorkerGuard
