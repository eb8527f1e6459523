#pragma once

// What the process learns when it cannot make a thread: the system's limit
// on tasks (`ulimit -u`, a container's pids limit) or on memory refused it.
// Qt reports such a failure only as a warning and goes on as if the thread
// ran, so that whoever waits for that thread waits for ever. Every thread's
// creation goes through the process's own pthread_create (SignalStack),
// which reports each refusal here, on the thread that asked for it.
class QThread;

namespace krax::platform::ThreadCreation {

// Whether the system made the thread that QThread::start asked for: a
// refused one neither runs nor has run. Right after start.
bool WasMade(const QThread& thread);

// How many threads the calling thread has asked for and not been given.
int FailuresOnThisThread() noexcept;

// Called with the error number each time the calling thread cannot make a
// thread, before the call that tried returns.
using FailureHandler = void (*)(int error);

// Makes `handler` answer the calling thread's failures from now on; null
// removes it. Other threads' failures are theirs.
void SetFailureHandlerOnThisThread(FailureHandler handler) noexcept;

// Notes that the calling thread could not make a thread. For pthread_create.
void NoteFailure(int error) noexcept;

} // namespace krax::platform::ThreadCreation
