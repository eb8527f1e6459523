// Holds the real program's main thread at the first font it has the font
// configuration match (FcFontMatch: the text engine loading a font) for the
// family KRAX_HOLD_FONT_MATCH_FAMILY names, until the program has read a key
// pressed with Control held from its display connection: loaded into the
// program with LD_PRELOAD by the scenarios that close a window while a page's
// fonts are being loaded, so that the close is read while the loading is
// under way on any machine, however busy, rather than within however long
// the loading happens to take. The hold is noted in the file
// KRAX_HOLD_FONT_MATCH_NOTE names, where there is one, as it begins.
//
// Qt's display connection reads the key on a thread of its own, which the
// hold leaves running; the hold ends once that thread has queued the key for
// the main thread and waits for more events. The main thread then finishes
// its turn and takes the key at the next, while the page needs more turns of
// fonts before it is shown. Every other call is handed on at once, and the
// program takes the same path as ever, only later. A hold with no key for
// ten minutes ends, as a limit against a hang.

#include <dlfcn.h>
#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>

namespace {

// The keys read with Control held so far, and a wait for the next.
std::mutex lock;
std::condition_variable keyRead;
unsigned long controlKeys = 0;
std::atomic<bool> held{false};

bool onMainThread()
{
    return ::gettid() == ::getpid();
}

// Whether the display's event is a key pressed with Control held: the X
// protocol's KeyPress (2; the top bit marks a sent event), its state's
// ControlMask (4) in the 16 bits at byte 28 of the 32 the event takes.
bool isControlKeyPress(const void* event)
{
    const auto* bytes = static_cast<const unsigned char*>(event);
    std::uint16_t state = 0;
    std::memcpy(&state, bytes + 28, sizeof state);
    return (bytes[0] & 0x7f) == 2 && (state & 4) != 0;
}

// Whether this thread was handed a key pressed with Control since it last
// waited for events.
thread_local bool controlKeyHandedOn = false;

// Notes that a key pressed with Control was read, once the thread that read
// it waits for more: Qt's reading thread puts each event it is handed in the
// queue the main thread takes events from, and wakes the main thread's loop,
// before it waits again, so that by then the key is there on any machine.
void waitingForMore()
{
    if (!std::exchange(controlKeyHandedOn, false))
        return;
    {
        const std::lock_guard guard(lock);
        ++controlKeys;
    }
    keyRead.notify_all();
}

// Notes an event the program read, and hands it back.
void* noted(void* event)
{
    if (event && isControlKeyPress(event))
        controlKeyHandedOn = true;
    return event;
}

// The library's own function of the name, next after this one.
template <typename Function>
Function next(const char* name)
{
    const auto function = reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
    if (!function)
        std::abort();
    return function;
}

bool asksForTheFamily(FcPattern* pattern)
{
    static const char* const family = std::getenv("KRAX_HOLD_FONT_MATCH_FAMILY");
    FcChar8* asked = nullptr;
    return family && *family && FcPatternGetString(pattern, FC_FAMILY, 0, &asked) == FcResultMatch &&
           std::strcmp(reinterpret_cast<const char*>(asked), family) == 0;
}

void noteTheHold()
{
    const char* note = std::getenv("KRAX_HOLD_FONT_MATCH_NOTE");
    if (!note || !*note)
        return;
    if (std::FILE* file = std::fopen(note, "w")) {
        std::fputs("held\n", file);
        std::fclose(file);
    }
}

void holdUntilAControlKeyIsRead()
{
    std::unique_lock guard(lock);
    const unsigned long before = controlKeys;
    noteTheHold();
    keyRead.wait_for(guard, std::chrono::minutes(10), [before] { return controlKeys != before; });
}

} // namespace

extern "C" FcPattern* FcFontMatch(FcConfig* configuration, FcPattern* pattern, FcResult* result)
{
    using Match = FcPattern* (*)(FcConfig*, FcPattern*, FcResult*);
    static const auto real = next<Match>("FcFontMatch");
    if (onMainThread() && asksForTheFamily(pattern) && !held.exchange(true))
        holdUntilAControlKeyIsRead();
    return real(configuration, pattern, result);
}

// The ways the display connection's events are read (libxcb), by Qt's
// reading thread and by its own.
extern "C" void* xcb_wait_for_event(void* connection)
{
    static const auto real = next<void* (*)(void*)>("xcb_wait_for_event");
    waitingForMore();
    return noted(real(connection));
}

extern "C" void* xcb_poll_for_event(void* connection)
{
    static const auto real = next<void* (*)(void*)>("xcb_poll_for_event");
    return noted(real(connection));
}

extern "C" void* xcb_poll_for_queued_event(void* connection)
{
    static const auto real = next<void* (*)(void*)>("xcb_poll_for_queued_event");
    return noted(real(connection));
}
