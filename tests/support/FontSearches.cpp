#include "FontSearches.h"

#include <dlfcn.h>
#include <fontconfig/fontconfig.h>

#include <atomic>
#include <cstdlib>

namespace krax::test {
namespace {

// The calls below are process-wide by nature, and so is the one recording
// that they report to.
std::atomic<FontSearches*> recording{nullptr};

// The library's own function of the name, which the one here hides.
template <typename Function>
Function next(const char* name)
{
    void* found = ::dlsym(RTLD_NEXT, name);
    if (!found)
        std::abort();
    return reinterpret_cast<Function>(found);
}

} // namespace

FontSearches::FontSearches()
{
    FontSearches* none = nullptr;
    if (!recording.compare_exchange_strong(none, this))
        std::abort();
}

FontSearches::~FontSearches()
{
    recording.store(nullptr);
}

int FontSearches::Matches() const
{
    const std::lock_guard lock(m_mutex);
    return m_matches;
}

QStringList FontSearches::MatchedFamilies() const
{
    const std::lock_guard lock(m_mutex);
    return {m_families.begin(), m_families.end()};
}

QStringList FontSearches::OpenedFiles() const
{
    const std::lock_guard lock(m_mutex);
    return {m_files.begin(), m_files.end()};
}

void FontSearches::NoteMatch(const char* family)
{
    const std::lock_guard lock(m_mutex);
    ++m_matches;
    m_families.insert(family ? QString::fromUtf8(family) : QString());
}

void FontSearches::NoteOpen(const char* file)
{
    const std::lock_guard lock(m_mutex);
    m_files.insert(QString::fromUtf8(file ? file : ""));
}

} // namespace krax::test

// Defined in the program, these take the place of the libraries' own for
// every library the program loads. FreeType's types are passed on as they
// come: a handle, a file name, a face's index and where to put the face.
extern "C" {

FcPattern* FcFontMatch(FcConfig* configuration, FcPattern* pattern, FcResult* result)
{
    static const auto real =
        krax::test::next<FcPattern* (*)(FcConfig*, FcPattern*, FcResult*)>("FcFontMatch");
    if (krax::test::FontSearches* searches = krax::test::recording.load()) {
        FcChar8* family = nullptr;
        FcPatternGetString(pattern, FC_FAMILY, 0, &family);
        searches->NoteMatch(reinterpret_cast<const char*>(family));
    }
    return real(configuration, pattern, result);
}

int FT_New_Face(void* library, const char* file, long index, void** face)
{
    static const auto real = krax::test::next<int (*)(void*, const char*, long, void**)>("FT_New_Face");
    if (krax::test::FontSearches* searches = krax::test::recording.load())
        searches->NoteOpen(file);
    return real(library, file, index, face);
}

} // extern "C"
