// Counts, for each turn of the program's event loop on its main thread, the
// fonts the font configuration is asked to match (FcFontMatch: the text
// engine loading a font) and the fallback lists it is asked to sort
// (FcFontSort), each of which weighs every installed face; beside them the
// thread's processor time in the turn, and whether a text browser was given
// a page to show in it. Loaded into the real program with LD_PRELOAD by the
// end-to-end scenarios and the bench, it takes those calls over ahead of the
// libraries and hands each on.
//
// A turn is a call of g_main_context_iteration, which Qt's event dispatcher
// makes for each turn of the loop (GLib dispatches the sources that are ready
// inside it, by a call of its own that a preloaded library does not see); a
// loop run inside one (a modal dialog's) splits it, each of its own turns a
// turn apart. What the thread does outside any (the start before the loop
// runs, the end after it) is noted as "between" the turns.
//
// The file KRAX_TURN_FONT_MATCHES names (nothing is written without it) is
// given a line as each turn ends in which a font was matched or sorted, a
// page given to a browser, or the thread busy for a millisecond or more:
//   turn <number> matches <m> sorts <s> cpu-us <microseconds> shown <0|1>
//   run-us <microseconds> run-fonts <fonts>
// (on one line; "between" for "turn" outside the turns), the last two the
// processor time of the turns since the loop last could wait, this one's
// included, and the fonts matched and sorted in them: the loop polls with a timeout where nothing is due, and
// with none where something is (a timer of no interval), so turns that follow each other so keep the thread
// busy as one. A last line at the end of the process says:
//   end turns <number> matches <m> sorts <s> elsewhere-matches <e>
// the last the fonts matched on every other thread in the whole run: the
// text engine loads a font for the thread that asks, under a lock of its
// list of fonts that the main thread waits for if it loads one meanwhile;
// and then
//   faces <n>
// the fewest faces a fallback list sorted whole (untrimmed) held, on any
// thread: every face installed, as the program counts those it reads (and
// the weight of each match and sort), its own font for glyphs no font has
// among them once it is registered; 0 where it sorted none so.
// Each line is written at once, so that a scenario can read how far the
// program got while it runs. With KRAX_TURN_FONT_MATCHES_DETAIL set, each
// match and sort is said too, on a line of its own ahead of its turn's:
//   match|sort <first family>, <second family> style <style> weight <weight>
//   slant <slant> size <pixel size>
// (the pattern asked for, its second family the first that substitution adds
// where it names only one), to tell what the text engine loads.

#include <dlfcn.h>
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <poll.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" {
struct _GMainContext;
}

namespace {

// The library's own definition of a name this one takes over.
void* nextDefinition(const char* name, const char* version = nullptr)
{
    void* found = version ? ::dlvsym(RTLD_NEXT, name, version) : nullptr;
    if (!found)
        found = ::dlsym(RTLD_NEXT, name);
    if (!found)
        std::abort();
    return found;
}

bool onMainThread()
{
    return ::gettid() == ::getpid();
}

// The thread's processor time, for the figures bench/notice_thread_time.sh
// prints. No scenario judges by it: each judges by the counts alone, and
// every turn that matched or sorted a font, or gave the view its page, is
// written whatever its time (a turn is written for its time alone only
// where it did neither).
std::int64_t threadMicroseconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::int64_t(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

// Fonts matched on the other threads, which count beside the main one.
std::atomic<long> elsewhereMatches = 0;

// The fewest faces an untrimmed fallback list held, on any thread; 0 for none.
std::atomic<int> fewestSortedFaces = 0;

// What the main thread did since the last boundary of a turn. Only the main
// thread touches it.
struct Stretch
{
    long matches = 0;
    long sorts = 0;
    bool shown = false;
    // The loop could wait (for an event, or a timer due later) before it.
    bool waited = false;
    std::int64_t began = 0;
};

struct Counts
{
    Stretch stretch;
    int depth = 0;
    long turns = 0;
    long matches = 0;
    long sorts = 0;
    // The processor time of the turns since the loop last could wait: turns
    // that follow each other with nothing between, as a timer of no interval
    // has them, keep the thread busy as one.
    std::int64_t run = 0;
    // The fonts matched and sorted in those turns.
    long runFonts = 0;
    int file = -2; // not yet opened

    void write(const char* line, int length)
    {
        if (file == -2) {
            const char* path = std::getenv("KRAX_TURN_FONT_MATCHES");
            file = path && *path ? ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600) : -1;
        }
        if (file >= 0 && length > 0)
            (void)!::write(file, line, std::size_t(length));
    }

    // Ends the stretch at a boundary of a turn, as a turn of its own or as
    // what came between two, and begins the next.
    void endStretch(bool turn)
    {
        const std::int64_t now = threadMicroseconds();
        const std::int64_t cpu = now - stretch.began;
        if (turn)
            ++turns;
        run = stretch.waited ? cpu : run + cpu;
        const long fonts = stretch.matches + stretch.sorts;
        runFonts = stretch.waited ? fonts : runFonts + fonts;
        if (stretch.matches > 0 || stretch.sorts > 0 || stretch.shown || cpu >= 1000) {
            char line[200];
            const int length = std::snprintf(
                line, sizeof line,
                "%s %ld matches %ld sorts %ld cpu-us %lld shown %d run-us %lld run-fonts %ld\n",
                turn ? "turn" : "between", turns, stretch.matches, stretch.sorts, static_cast<long long>(cpu),
                stretch.shown ? 1 : 0, static_cast<long long>(run), runFonts);
            write(line, length);
        }
        stretch = Stretch{};
        stretch.began = now;
    }

    // Says what was asked of the font configuration, where the details are
    // wanted.
    void describe(const char* call, FcPattern* pattern)
    {
        static const bool wanted = std::getenv("KRAX_TURN_FONT_MATCHES_DETAIL") != nullptr;
        if (!wanted)
            return;
        FcChar8* first = nullptr;
        FcChar8* second = nullptr;
        FcChar8* style = nullptr;
        int weight = -1;
        int slant = -1;
        double size = -1;
        FcPatternGetString(pattern, FC_FAMILY, 0, &first);
        FcPatternGetString(pattern, FC_FAMILY, 1, &second);
        FcPatternGetString(pattern, FC_STYLE, 0, &style);
        FcPatternGetInteger(pattern, FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(pattern, FC_SLANT, 0, &slant);
        FcPatternGetDouble(pattern, FC_PIXEL_SIZE, 0, &size);
        const auto text = [](const FcChar8* value) {
            return value ? reinterpret_cast<const char*>(value) : "-";
        };
        char line[400];
        const int length =
            std::snprintf(line, sizeof line, "  %s %s, %s style %s weight %d slant %d size %.1f\n", call,
                          text(first), text(second), text(style), weight, slant, size);
        write(line, std::min(length, int(sizeof line) - 1));
    }

    ~Counts()
    {
        if (onMainThread())
            endStretch(false);
        char line[200];
        const int length = std::snprintf(
            line, sizeof line, "end turns %ld matches %ld sorts %ld elsewhere-matches %ld faces %d\n", turns,
            matches, sorts, elsewhereMatches.load(), fewestSortedFaces.load());
        write(line, length);
    }
};

Counts& counts()
{
    // Made at the first call, on the main thread or another; ended with the
    // process.
    static Counts made = [] {
        Counts fresh;
        fresh.stretch.began = threadMicroseconds();
        return fresh;
    }();
    return made;
}

} // namespace

extern "C" {

int g_main_context_iteration(_GMainContext* context, int mayBlock)
{
    using Iteration = int (*)(_GMainContext*, int);
    static const auto real = reinterpret_cast<Iteration>(nextDefinition("g_main_context_iteration"));
    if (!onMainThread())
        return real(context, mayBlock);
    Counts& noted = counts();
    // Entering the outermost, the thread was between turns; entering one
    // inside, it leaves a part of the turn that runs the inner loop.
    noted.endStretch(noted.depth > 0);
    ++noted.depth;
    const int result = real(context, mayBlock);
    --noted.depth;
    noted.endStretch(true);
    return result;
}

FcPattern* FcFontMatch(FcConfig* configuration, FcPattern* pattern, FcResult* result)
{
    using Match = FcPattern* (*)(FcConfig*, FcPattern*, FcResult*);
    static const auto real = reinterpret_cast<Match>(nextDefinition("FcFontMatch"));
    if (onMainThread()) {
        ++counts().stretch.matches;
        ++counts().matches;
        counts().describe("match", pattern);
    } else {
        ++elsewhereMatches;
    }
    return real(configuration, pattern, result);
}

FcFontSet* FcFontSort(FcConfig* configuration, FcPattern* pattern, FcBool trim, FcCharSet** characters,
                      FcResult* result)
{
    using Sort = FcFontSet* (*)(FcConfig*, FcPattern*, FcBool, FcCharSet**, FcResult*);
    static const auto real = reinterpret_cast<Sort>(nextDefinition("FcFontSort"));
    if (onMainThread()) {
        ++counts().stretch.sorts;
        ++counts().sorts;
        counts().describe("sort", pattern);
    }
    FcFontSet* const sorted = real(configuration, pattern, trim, characters, result);
    if (sorted && !trim && sorted->nfont > 0) {
        int fewest = fewestSortedFaces.load();
        while ((fewest == 0 || sorted->nfont < fewest) &&
               !fewestSortedFaces.compare_exchange_weak(fewest, sorted->nfont)) {
        }
    }
    return sorted;
}

// The loop's poll for events: with a timeout, nothing is due, and the
// thread may wait.
int poll(pollfd* descriptors, nfds_t count, int timeout)
{
    using Poll = int (*)(pollfd*, nfds_t, int);
    static const auto real = reinterpret_cast<Poll>(nextDefinition("poll"));
    if (timeout != 0 && onMainThread())
        counts().stretch.waited = true;
    return real(descriptors, count, timeout);
}

// QTextBrowser::setSource(const QUrl&, QTextDocument::ResourceType): the
// page a browser is given to show.
void _ZN12QTextBrowser9setSourceERK4QUrlN13QTextDocument12ResourceTypeE(void* browser, const void* url,
                                                                        int type)
{
    using SetSource = void (*)(void*, const void*, int);
    static const auto real = reinterpret_cast<SetSource>(
        nextDefinition("_ZN12QTextBrowser9setSourceERK4QUrlN13QTextDocument12ResourceTypeE", "Qt_6"));
    if (onMainThread())
        counts().stretch.shown = true;
    real(browser, url, type);
}

} // extern "C"
