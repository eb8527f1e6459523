#include "platform/ThreadCreation.h"

#include "platform/SignalStack.h"

#include <QThread>

namespace krax::platform::ThreadCreation {
namespace {

// Read and written from inside pthread_create: the initial-exec model makes
// each access a plain load or store, with no call into the loader.
[[gnu::tls_model("initial-exec")]] thread_local int t_failures = 0;
[[gnu::tls_model("initial-exec")]] thread_local FailureHandler t_handler = nullptr;

// Failures are learnt only through the process's own pthread_create, beside
// the signal stack that it prepares for each thread. A program that asks about
// them must link it even where a sanitizer runtime, linked ahead of the
// program's libraries, already defines pthread_create: this reference does.
[[gnu::used]] const auto kThreadStarts = &SignalStack::CurrentThreadBounds;

} // namespace

bool WasMade(const QThread& thread)
{
    return thread.isRunning() || thread.isFinished();
}

int FailuresOnThisThread() noexcept
{
    return t_failures;
}

void SetFailureHandlerOnThisThread(FailureHandler handler) noexcept
{
    t_handler = handler;
}

void NoteFailure(int error) noexcept
{
    ++t_failures;
    if (t_handler)
        t_handler(error);
}

} // namespace krax::platform::ThreadCreation
