#include "FontSearches.h"

#include "TakenOverCalls.h"

#include <fontconfig/fontconfig.h>

namespace krax::test {

FontSearches::FontSearches()
{
    SoleRecording<FontSearches>::Begin(this);
}

FontSearches::~FontSearches()
{
    SoleRecording<FontSearches>::End();
}

int FontSearches::Matches() const
{
    const std::lock_guard lock(m_mutex);
    return m_matches;
}

QStringList FontSearches::MatchedFamilies() const
{
    const std::lock_guard lock(m_mutex);
    // Sorted and without repeats, as the set holds them, not in the order asked.
    return {m_families.begin(), m_families.end()};
}

int FontSearches::Sorts() const
{
    const std::lock_guard lock(m_mutex);
    return m_sorts;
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
    // A match without a family still counts: two matches for one family and one for none give 3
    // matches but 2 entries.
    m_families.insert(family ? QString::fromUtf8(family) : QString());
}

void FontSearches::NoteSort()
{
    const std::lock_guard lock(m_mutex);
    ++m_sorts;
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
        krax::test::nextDefinition<FcPattern* (*)(FcConfig*, FcPattern*, FcResult*)>("FcFontMatch");
    if (krax::test::FontSearches* searches = krax::test::SoleRecording<krax::test::FontSearches>::Current()) {
        // Stays null if the pattern names no family; only the first is read. The string belongs to
        // the pattern, so it is not freed here.
        FcChar8* family = nullptr;
        FcPatternGetString(pattern, FC_FAMILY, 0, &family);
        searches->NoteMatch(reinterpret_cast<const char*>(family));
    }
    return real(configuration, pattern, result);
}

FcFontSet* FcFontSort(FcConfig* configuration, FcPattern* pattern, FcBool trim, FcCharSet** characters,
                      FcResult* result)
{
    static const auto real =
        krax::test::nextDefinition<FcFontSet* (*)(FcConfig*, FcPattern*, FcBool, FcCharSet**, FcResult*)>(
            "FcFontSort");
    if (krax::test::FontSearches* searches = krax::test::SoleRecording<krax::test::FontSearches>::Current())
        searches->NoteSort();
    return real(configuration, pattern, trim, characters, result);
}

// Plain void pointers can replace FreeType's types because a C symbol's name carries no parameter
// types.
int FT_New_Face(void* library, const char* file, long index, void** face)
{
    static const auto real =
        krax::test::nextDefinition<int (*)(void*, const char*, long, void**)>("FT_New_Face");
    if (krax::test::FontSearches* searches = krax::test::SoleRecording<krax::test::FontSearches>::Current())
        searches->NoteOpen(file);
    return real(library, file, index, face);
}

} // extern "C"
