#pragma once

#include <QStringList>

#include <mutex>
#include <set>

namespace krax::test {

// What the text engine looks through the installed fonts for while the
// object lives, from any thread: each family it asks the font configuration
// to match (for a font it loads, and for each family it considers falling
// back to), each sort of the fonts it asks for (the list of families to
// fall back to from one, for a script), and each font file it opens. A test
// program that uses it takes those calls over, ahead of the libraries, notes
// what was asked and hands the call on. One recording at a time.
class FontSearches
{
public:
    FontSearches();
    ~FontSearches();
    FontSearches(const FontSearches&) = delete;
    FontSearches& operator=(const FontSearches&) = delete;

    // How many matches were asked for, and of which families.
    int Matches() const;
    QStringList MatchedFamilies() const;
    // The font files opened, each once.
    QStringList OpenedFiles() const;
    // How many sorts of every font were asked for (the engine's list of the
    // families to fall back to from one, for a script).
    int Sorts() const;

    // Called by the calls taken over.
    void NoteMatch(const char* family);
    void NoteOpen(const char* file);
    void NoteSort();

private:
    mutable std::mutex m_mutex;
    int m_matches = 0;
    int m_sorts = 0;
    std::set<QString> m_families;
    std::set<QString> m_files;
};

} // namespace krax::test
