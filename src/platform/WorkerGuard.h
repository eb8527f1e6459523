#pragma once

#include <QAnyStringView>

#include <cxxabi.h>

#include <exception>
#include <utility>

// The top of each worker thread of the program, and of each handler that a
// worker thread's event loop runs. An exception that leaves a thread's body
// reaches std::terminate, which ends the process and with it the user's
// unsaved level sets; a worker's task failing, even for want of memory, is
// no reason for that. Run catches what escapes, logs it (SystemLog) and
// answers failure: the task fails as it does for any error, and the program
// goes on. Nothing is shown: a worker has no window, and a message box can
// only be built on the GUI thread.
namespace krax::platform::WorkerGuard {

// Logs, as one line, that a task of the worker thread `worker` failed with
// `error`: for want of memory, or with the error's own text. Throws nothing:
// where there is no memory left for the line, a fixed one is logged.
void LogEscaped(QAnyStringView worker, const std::exception_ptr& error) noexcept;

// Runs `body`: true when it returned, false when an exception escaped it,
// which LogEscaped then logged. A cancellation of the thread, which the C
// library carries out as an exception, unwinds on through it. (That
// exception has no object of its own to bind the handler's reference to,
// which the undefined-behaviour sanitizer would take for a fault.)
template <typename Body>
__attribute__((no_sanitize("null"))) bool Run(QAnyStringView worker, Body&& body)
{
    try {
        std::forward<Body>(body)();
        return true;
    } catch (const abi::__forced_unwind&) {
        throw;
    } catch (...) {
        LogEscaped(worker, std::current_exception());
        return false;
    }
}

} // namespace krax::platform::WorkerGuard
