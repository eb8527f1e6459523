#include "fonts/InstalledFonts.h"

#include "fonts/FaceColors.h"
#include "fonts/FamilyFaces.h"
#include "fonts/FontReads.h"
#include "fonts/JoiningForms.h"
#include "fonts/MissingGlyphFont.h"
#include "fonts/OpenTypeScripts.h"
#include "fonts/ScriptLanguages.h"
#include "fonts/ScriptTable.h"
#include "platform/ProcessEnd.h"
#include "platform/ThreadCreation.h"
#include "platform/WorkerGuard.h"

#include <QFontDatabase>
#include <QHash>
#include <QScopeGuard>
#include <QThread>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace krax::fonts {
namespace {

// Called on the reading thread as the read begins (InstalledFontsTesting),
// set before it begins.
std::function<void()>& readHook()
{
    static std::function<void()> hook;
    return hook;
}

// Every installed family, in the order the font configuration prefers them
// for the default sans-serif family in English, with the characters of its
// first face in that order; for each character, the first of them that has
// it; and, in each style, the scripts the text engine takes each family for
// and the characters of the face it loads for the style.
//
// The program's own font for glyphs no font has (MissingGlyphFont) is none
// of them, whether or not it is registered yet.
class PreferredFonts
{
public:
    PreferredFonts()
    {
        FontReads::NoteFontsRead();
        if (const std::function<void()>& hook = readHook())
            hook();
        m_fonts = sortedFor("sans-serif");
        if (!m_fonts)
            return;
        const QString ownFont = MissingGlyphFont::Family();
        // What each face's layout tables carry, by its place in the set, read
        // once: with its colours, for a face that says it has colour.
        std::vector<std::optional<OpenTypeScripts::Tables>> read(std::size_t(m_fonts->nfont));
        for (int font = 0; font < m_fonts->nfont; ++font) {
            FcChar8* family = nullptr;
            FcCharSet* characters = nullptr;
            if (FcPatternGetString(m_fonts->fonts[font], FC_FAMILY, 0, &family) != FcResultMatch ||
                FcPatternGetCharSet(m_fonts->fonts[font], FC_CHARSET, 0, &characters) != FcResultMatch)
                continue;
            const QString name = QString::fromUtf8(reinterpret_cast<const char*>(family));
            if (name == ownFont)
                continue;
            if (IndexOf(name) >= 0)
                continue;
            int spacing = FC_PROPORTIONAL;
            FcPatternGetInteger(m_fonts->fonts[font], FC_SPACING, 0, &spacing);
            ColorSequences sequences;
            const FaceColors::Kind colors =
                ColorsOf(m_fonts->fonts[font], read[std::size_t(font)], sequences);
            m_indexOf.insert(name, int(m_families.size()));
            m_families.push_back({name,
                                  characters,
                                  {},
                                  {},
                                  {},
                                  {},
                                  {},
                                  {},
                                  colors,
                                  std::move(sequences),
                                  spacing != FC_PROPORTIONAL});
            // A family the engine draws blank is first with nothing.
            if (colors != FaceColors::Kind::Undrawn)
                Index(characters, std::uint16_t(m_families.size() - 1));
        }
        const std::vector<CharacterSet> inBlocks = CharactersInBlocks();
        const std::vector<CharacterSet> ofScripts = CharactersOfScripts();
        const FamilyFaces faces(*m_fonts);
        for (Named& family : m_families) {
            Loaded loaded;
            for (int style = 0; style < InstalledFonts::Style::kCount; ++style)
                loaded[std::size_t(style)] = faces.Loaded(family.name, InstalledFonts::Style::At(style));
            // A family drawn in colour, read for its colours, is drawn
            // alone, as no script's words are (ClusterFonts): the engine need
            // take it for none, and its faces are not read again. One drawn
            // from its outlines is read for its scripts, but the face read
            // with its colours.
            if (family.color == FaceColors::Kind::Monochrome)
                std::tie(family.scripts, family.carried, family.blank) =
                    ScriptsTaken(family, loaded, {inBlocks, ofScripts}, read);
            family.otherCharacters = OtherCharacters(family, loaded);
            family.loaded = std::move(loaded);
            for (int style = 0; style < InstalledFonts::Style::kCount; ++style)
                family.styleNames[std::size_t(style)] =
                    faces.StyleName(family.name, InstalledFonts::Style::At(style));
        }
        std::vector<int> familyOfFont(std::size_t(m_fonts->nfont), -1);
        for (int font = 0; font < m_fonts->nfont; ++font) {
            FcChar8* family = nullptr;
            if (FcPatternGetString(m_fonts->fonts[font], FC_FAMILY, 0, &family) == FcResultMatch)
                familyOfFont[std::size_t(font)] =
                    IndexOf(QString::fromUtf8(reinterpret_cast<const char*>(family)));
        }
        for (const QString& language : ScriptLanguages::All())
            m_orders.insert(language, OrderFor(language, familyOfFont));
        if (const FontSet monospaced = sortedFor("monospace"); monospaced) {
            for (int font = 0; font < monospaced->nfont; ++font) {
                FcChar8* family = nullptr;
                if (FcPatternGetString(monospaced->fonts[font], FC_FAMILY, 0, &family) != FcResultMatch)
                    break;
                const QString name = QString::fromUtf8(reinterpret_cast<const char*>(family));
                if (name == ownFont)
                    continue;
                // A monospaced family not among those read (one whose
                // characters could not be) leaves monospaced text to the
                // default family.
                m_monospaced = std::max(0, IndexOf(name));
                break;
            }
        }
    }

    // None, as where the fonts cannot be read; made without reading them.
    struct None
    {};
    explicit PreferredFonts(None) {}

    // Built once, by whichever thread asks first (the one InstalledFonts::
    // ReadAhead starts, where it could), and only read after: every other
    // thread that asks meanwhile waits for it.
    static const PreferredFonts& Installed()
    {
        static const PreferredFonts fonts;
        static const bool noted = [] {
            s_read.store(true, std::memory_order_release);
            return true;
        }();
        (void)noted;
        return fonts;
    }

    // Whether they are built, without building them or waiting for them.
    static bool Read() { return s_read.load(std::memory_order_acquire); }

    int Count() const { return int(m_families.size()); }
    int Faces() const { return m_fonts ? m_fonts->nfont : 0; }
    int Monospaced() const { return m_monospaced; }
    // Empty for an index of no family.
    QString Family(int index) const
    {
        return index >= 0 && index < Count() ? m_families[std::size_t(index)].name : QString();
    }
    int IndexOf(const QString& family) const { return m_indexOf.value(family, -1); }
    // Where the fonts could not be read, every character counts as had; a
    // family that is none of them has none, and nor has one the engine
    // draws blank.
    bool Has(int index, char32_t character, InstalledFonts::Style style) const
    {
        if (m_families.empty())
            return true;
        if (index < 0 || index >= Count())
            return false;
        const Named& family = m_families[std::size_t(index)];
        if (family.color == FaceColors::Kind::Undrawn || !FcCharSetHasChar(family.characters, character))
            return false;
        const std::vector<const FcCharSet*>& others = family.otherCharacters[std::size_t(style.Index())];
        if (!std::all_of(others.begin(), others.end(), [character](const FcCharSet* face) {
                return face && FcCharSetHasChar(face, character);
            }))
            return false;
        const std::uint64_t blank = family.blank[std::size_t(style.Index())];
        const int script = blank == 0 ? -1 : ScriptTable::IndexOf(QChar::script(character));
        return script < 0 || !(blank >> script & 1);
    }
    QString StyleName(int index, InstalledFonts::Style style) const
    {
        return index >= 0 && index < Count()
                   ? m_families[std::size_t(index)].styleNames[std::size_t(style.Index())]
                   : QString();
    }
    // Where the fonts could not be read, every form counts as drawn.
    bool Joins(int index, char32_t letter, JoiningForms::Form form, InstalledFonts::Style style) const
    {
        if (m_families.empty() || form == JoiningForms::Form::Isolated)
            return true;
        if (index < 0 || index >= Count())
            return false;
        const std::vector<int>& faces = m_families[std::size_t(index)].loaded[std::size_t(style.Index())];
        return !faces.empty() && std::all_of(faces.begin(), faces.end(), [&](int face) {
            FcChar8* file = nullptr;
            int at = 0;
            if (FcPatternGetString(m_fonts->fonts[face], FC_FILE, 0, &file) != FcResultMatch)
                return false;
            FcPatternGetInteger(m_fonts->fonts[face], FC_INDEX, 0, &at);
            // The high bits name an instance of a variable font.
            return m_joining.Draws(face, reinterpret_cast<const char*>(file), at & 0xFFFF, letter, form);
        });
    }
    FaceColors::Kind Colors(int index) const
    {
        return index >= 0 && index < Count() ? m_families[std::size_t(index)].color
                                             : FaceColors::Kind::Monochrome;
    }
    bool Combines(int index, std::uint64_t sequence) const
    {
        return index >= 0 && index < Count() && m_families[std::size_t(index)].sequences.Combines(sequence);
    }
    bool Monospaced(int index) const
    {
        return index >= 0 && index < Count() && m_families[std::size_t(index)].monospaced;
    }
    // Where the fonts could not be read, every family counts as taken for
    // every script.
    bool Takes(int index, QChar::Script script, InstalledFonts::Style style) const
    {
        if (!ScriptTable::Needs(script, ScriptTable::Need::TakenByGsub) || m_families.empty())
            return true;
        return index >= 0 && index < Count() &&
               (m_families[std::size_t(index)].scripts[std::size_t(style.Index())] >>
                    ScriptTable::IndexOf(script) &
                1);
    }
    // Where the fonts could not be read, every family counts as having
    // the tables of every script.
    bool Carries(int index, QChar::Script script, InstalledFonts::Style style) const
    {
        if (!ScriptTable::Needs(script, ScriptTable::Need::LayoutTables) || m_families.empty())
            return true;
        return index >= 0 && index < Count() &&
               (m_families[std::size_t(index)].carried[std::size_t(style.Index())] >>
                    ScriptTable::IndexOf(script) &
                1);
    }
    std::span<const int> Order(const QString& language) const
    {
        const auto order = m_orders.constFind(language);
        return order == m_orders.constEnd() ? std::span<const int>() : std::span<const int>(*order);
    }
    int FirstWith(char32_t character) const
    {
        const std::size_t page = character >> 8;
        if (page >= m_firstWith.size() || !m_firstWith[page])
            return -1;
        const std::uint16_t first = (*m_firstWith[page])[character & 0xFF];
        return first == kNone ? -1 : int(first);
    }

private:
    using FontSet = std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)>;
    using CharacterSet = std::unique_ptr<FcCharSet, decltype(&FcCharSetDestroy)>;

    // The characters of each script in ScriptTable in the blocks the text
    // engine looks them up in, by its place: none for a script it takes any
    // font for.
    static std::vector<CharacterSet> CharactersInBlocks()
    {
        std::vector<CharacterSet> sets;
        for (int script = 0; script < ScriptTable::kCount; ++script) {
            CharacterSet set(FcCharSetCreate(), &FcCharSetDestroy);
            for (const ScriptTable::Block& block : ScriptTable::At(script).Blocks()) {
                for (char32_t c = block.first; c <= block.last; ++c) {
                    if (QChar::script(c) == ScriptTable::At(script).script)
                        FcCharSetAddChar(set.get(), c);
                }
            }
            sets.push_back(std::move(set));
        }
        return sets;
    }

    // The characters of each script in ScriptTable, by its place.
    static std::vector<CharacterSet> CharactersOfScripts()
    {
        std::vector<CharacterSet> sets;
        for (int script = 0; script < ScriptTable::kCount; ++script)
            sets.emplace_back(FcCharSetCreate(), &FcCharSetDestroy);
        std::array<int, QChar::ScriptCount> placeOf{};
        for (int script = 0; script < QChar::ScriptCount; ++script)
            placeOf[std::size_t(script)] = ScriptTable::IndexOf(QChar::Script(script));
        // Their letters are all in the first two planes.
        for (char32_t c = 0; c < 0x20000; ++c) {
            if (const int place = placeOf[std::size_t(QChar::script(c))]; place >= 0)
                FcCharSetAddChar(sets[std::size_t(place)].get(), c);
        }
        return sets;
    }

    // The families that have letters of the language (as the configuration
    // lists them), in the order it prefers them for the generic sans-serif
    // family in that language: by their indexes in the order for English,
    // which those it does not name (a font whose pattern could not be
    // sorted) follow. Sorted only where it chooses between two or more, and
    // only their fonts (`familyOfFont`, by each font's place in the set):
    // each font's rank is its own, whatever fonts are sorted beside it, and
    // a desktop's thousands of fonts take a good part of a second to sort
    // for each of the languages.
    std::vector<int> OrderFor(const QString& language, const std::vector<int>& familyOfFont) const
    {
        const QByteArray name = language.toLatin1();
        const FcCharSet* letters = FcLangGetCharSet(reinterpret_cast<const FcChar8*>(name.constData()));
        std::vector<int> having;
        for (int index = 0; letters && index < Count(); ++index) {
            if (FcCharSetIntersectCount(m_families[std::size_t(index)].characters, letters) > 0)
                having.push_back(index);
        }
        if (having.size() < 2)
            return having;
        std::vector<bool> has(static_cast<std::size_t>(Count()));
        for (const int index : having)
            has[std::size_t(index)] = true;
        std::vector<int> order;
        order.reserve(having.size());
        FontSet among(FcFontSetCreate(), &FcFontSetDestroy);
        for (int font = 0; among && font < m_fonts->nfont; ++font) {
            if (const int family = familyOfFont[std::size_t(font)]; family >= 0 && has[std::size_t(family)]) {
                FcPatternReference(m_fonts->fonts[font]);
                if (!FcFontSetAdd(among.get(), m_fonts->fonts[font]))
                    FcPatternDestroy(m_fonts->fonts[font]);
            }
        }
        FontReads::NoteOrderSorted();
        if (const FontSet sorted = sortedFor("sans-serif", name.constData(), among.get()); sorted) {
            for (int font = 0; font < sorted->nfont; ++font) {
                FcChar8* family = nullptr;
                if (FcPatternGetString(sorted->fonts[font], FC_FAMILY, 0, &family) != FcResultMatch)
                    continue;
                const int index = IndexOf(QString::fromUtf8(reinterpret_cast<const char*>(family)));
                if (index >= 0 && has[std::size_t(index)]) {
                    has[std::size_t(index)] = false;
                    order.push_back(index);
                }
            }
        }
        for (const int index : having) {
            if (has[std::size_t(index)])
                order.push_back(index);
        }
        return order;
    }

    // The installed fonts (or those of the set `among`) in the order the
    // configuration prefers them for the generic family in the language
    // (English unless named), whatever the user's; none when they cannot be
    // read.
    static FontSet sortedFor(const char* generic, const char* language = "en", FcFontSet* among = nullptr)
    {
        const std::string name = std::string(generic) + ":lang=" + language;
        std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> wanted(
            FcNameParse(reinterpret_cast<const FcChar8*>(name.c_str())), &FcPatternDestroy);
        if (!wanted || !FcConfigSubstitute(nullptr, wanted.get(), FcMatchPattern))
            return {nullptr, &FcFontSetDestroy};
        FcDefaultSubstitute(wanted.get());
        // The substitutions add the user's language beside the one asked
        // for, which would move the fonts for it up the order.
        for (const char* object : {FC_LANG, FC_FAMILYLANG, FC_STYLELANG, FC_FULLNAMELANG, FC_NAMELANG}) {
            FcPatternDel(wanted.get(), object);
            FcPatternAddString(wanted.get(), object, reinterpret_cast<const FcChar8*>(language));
        }
        FcResult result = FcResultNoMatch;
        if (among)
            return {FcFontSetSort(nullptr, &among, 1, wanted.get(), FcFalse, nullptr, &result),
                    &FcFontSetDestroy};
        return {FcFontSort(nullptr, wanted.get(), FcFalse, nullptr, &result), &FcFontSetDestroy};
    }

    // The scripts shaped only through OpenType tables that the text engine
    // takes the family for in each style: those of which its first face has
    // characters (a family with none is not one to draw such text from), and
    // that the face it loads for the style lists as the engine reads it (it
    // refuses the family where it refuses that face). Where it may load one
    // of several faces, only those all of them list: the view never names a
    // family for text the engine would refuse it for, and look through every
    // font. Each face is read once, as the fonts are (`read`, by the face's
    // place in the set), and only where it is loaded for such a family.
    struct Named;
    // The faces the engine may load for a family, in each style.
    using Loaded = std::array<std::vector<int>, InstalledFonts::Style::kCount>;
    using Scripts = std::array<std::uint64_t, InstalledFonts::Style::kCount>;
    using Carried = std::array<std::uint64_t, InstalledFonts::Style::kCount>;
    using Blank = std::array<std::uint64_t, InstalledFonts::Style::kCount>;
    // The characters of the scripts, by their places in ScriptTable.
    struct ScriptCharacters
    {
        const std::vector<CharacterSet>& inBlocks; // those the engine looks up
        const std::vector<CharacterSet>& all;
    };
    // And, read from the same faces, the scripts shaped from layout tables
    // of which the family has characters that the faces have tables for;
    // and those of which it has letters that one of the faces draws blank
    // (LetterOutlines), which it is then taken to lack.
    std::tuple<Scripts, Carried, Blank>
    ScriptsTaken(const Named& family, const Loaded& faces, const ScriptCharacters& ofScripts,
                 std::vector<std::optional<OpenTypeScripts::Tables>>& read) const
    {
        using Need = ScriptTable::Need;
        const std::uint64_t had =
            ScriptsHad(family, ofScripts.inBlocks) & ScriptTable::AllThat(Need::TakenByGsub);
        const std::uint64_t hadAny = ScriptsHad(family, ofScripts.all);
        const std::uint64_t hadCarried = hadAny & ScriptTable::AllThat(Need::LayoutTables);
        const std::uint64_t hadLetters = hadAny & ScriptTable::AllThat(Need::SampledOutlines);
        Scripts scripts{};
        Carried carried{};
        Blank blank{};
        for (int style = 0;
             style < InstalledFonts::Style::kCount && (had != 0 || hadCarried != 0 || hadLetters != 0);
             ++style) {
            const std::vector<int>& loaded = faces[std::size_t(style)];
            std::uint64_t taken = loaded.empty() ? 0 : had;
            std::uint64_t tables = loaded.empty() ? 0 : hadCarried;
            std::uint64_t blanks = 0;
            for (const int face : loaded) {
                if (taken == 0 && tables == 0 && (blanks & hadLetters) == hadLetters)
                    break;
                std::optional<OpenTypeScripts::Tables>& listed = read[std::size_t(face)];
                if (!listed)
                    listed = ScriptsListed(m_fonts->fonts[face]);
                taken &= listed->taken;
                tables &= listed->carried;
                blanks |= listed->blank;
            }
            scripts[std::size_t(style)] = taken;
            carried[std::size_t(style)] = tables;
            blank[std::size_t(style)] = blanks & hadLetters;
        }
        return {scripts, carried, blank};
    }

    // The scripts (a bit for each, by its place among `sets`) of which the
    // family has characters.
    static std::uint64_t ScriptsHad(const Named& family, const std::vector<CharacterSet>& sets)
    {
        std::uint64_t had = 0;
        for (std::size_t script = 0; script < sets.size(); ++script) {
            if (FcCharSetIntersectCount(family.characters, sets[script].get()) > 0)
                had |= std::uint64_t(1) << script;
        }
        return had;
    }

    // The characters of the faces the engine may load for the family in
    // each style, where they are not those of its first face: the engine
    // draws a character from the family in the style only where the face it
    // loads has it (DejaVu Sans's oblique faces list N'Ko, but have none of
    // its letters; FreeSerif's italic face, none of Devanagari's). Where it
    // may load one of several, all of them have it. Most families' faces
    // have their first face's characters: for them, none.
    using Characters = std::array<std::vector<const FcCharSet*>, InstalledFonts::Style::kCount>;
    Characters OtherCharacters(const Named& family, const Loaded& faces) const
    {
        Characters others;
        for (std::size_t style = 0; style < others.size(); ++style) {
            for (const int face : faces[style]) {
                // A face whose characters cannot be read has none.
                FcCharSet* characters = nullptr;
                if (FcPatternGetCharSet(m_fonts->fonts[face], FC_CHARSET, 0, &characters) != FcResultMatch)
                    others[style].push_back(nullptr);
                else if (characters != family.characters && !FcCharSetEqual(characters, family.characters))
                    others[style].push_back(characters);
            }
        }
        return others;
    }

    // How the engine draws the face's glyphs in colour: read only where the
    // configuration says it draws them in colour at all, and then what its
    // layout tables carry too, where it is drawn from its outlines (`tables`),
    // or the sequences it combines, where it is drawn in colour.
    static FaceColors::Kind ColorsOf(const FcPattern* face, std::optional<OpenTypeScripts::Tables>& tables,
                                     ColorSequences& sequences)
    {
        FcBool color = FcFalse;
        FcChar8* file = nullptr;
        int index = 0;
        if (FcPatternGetBool(face, FC_COLOR, 0, &color) != FcResultMatch || color != FcTrue ||
            FcPatternGetString(face, FC_FILE, 0, &file) != FcResultMatch)
            return FaceColors::Kind::Monochrome;
        FcPatternGetInteger(face, FC_INDEX, 0, &index);
        // The high bits name an instance of a variable font.
        return FaceColors::Read(reinterpret_cast<const char*>(file), index & 0xFFFF, &tables, &sequences);
    }

    // The scripts shaped only through OpenType tables that the face lists,
    // and those it has layout tables for.
    static OpenTypeScripts::Tables ScriptsListed(const FcPattern* face)
    {
        FcChar8* file = nullptr;
        int index = 0;
        if (FcPatternGetString(face, FC_FILE, 0, &file) != FcResultMatch)
            return {};
        FcPatternGetInteger(face, FC_INDEX, 0, &index);
        // The high bits name an instance of a variable font.
        return OpenTypeScripts::TablesOf(reinterpret_cast<const char*>(file), index & 0xFFFF);
    }

    static constexpr std::uint16_t kNone = 0xFFFF;
    using Page = std::array<std::uint16_t, 256>;

    // Notes the family as the first with each of its characters that no
    // family before it has.
    void Index(const FcCharSet* characters, std::uint16_t family)
    {
        FcChar32 map[FC_CHARSET_MAP_SIZE];
        FcChar32 next = 0;
        for (FcChar32 base = FcCharSetFirstPage(characters, map, &next); base != FC_CHARSET_DONE;
             base = FcCharSetNextPage(characters, map, &next)) {
            const std::size_t page = base >> 8;
            if (page >= kPages)
                break;
            if (m_firstWith.size() <= page)
                m_firstWith.resize(page + 1);
            if (!m_firstWith[page]) {
                m_firstWith[page] = std::make_unique<Page>();
                m_firstWith[page]->fill(kNone);
            }
            Page& firsts = *m_firstWith[page];
            for (int word = 0; word < FC_CHARSET_MAP_SIZE; ++word) {
                for (int bit = 0; bit < 32; ++bit) {
                    std::uint16_t& first = firsts[std::size_t(word * 32 + bit)];
                    if ((map[word] >> bit & 1) && first == kNone)
                        first = family;
                }
            }
        }
    }

    static constexpr std::size_t kPages = 0x110000 >> 8;

    struct Named
    {
        QString name;
        const FcCharSet* characters; // the font set's
        Scripts scripts;             // by their place in ScriptTable, in each style by its index
        Carried carried;             // by their place in ScriptTable, in each style by its index
        Blank blank;                 // by their place in ScriptTable, in each style by its index
        Characters otherCharacters;  // the font set's, in each style by its index
        Loaded loaded;               // by their place in the font set, in each style by its index
        std::array<QString, InstalledFonts::Style::kCount> styleNames; // of the faces loaded, by style
        FaceColors::Kind color;   // how the engine draws its first face's glyphs in colour
        ColorSequences sequences; // its first face's, where drawn in colour
        bool monospaced;          // its first face's glyphs are of one width, or two (a character cell's)
    };
    static inline std::atomic<bool> s_read = false;

    FontSet m_fonts{nullptr, &FcFontSetDestroy};
    std::vector<Named> m_families;
    QHash<QString, int> m_indexOf; // each family's index, by its name
    int m_monospaced = 0;
    QHash<QString, std::vector<int>> m_orders;      // by language (ScriptLanguages)
    std::vector<std::unique_ptr<Page>> m_firstWith; // by page of 256 characters
    // Learnt as asked, from any thread, after the rest is read.
    mutable JoiningForms m_joining;
};

// The fonts the calling thread's questions are answered from while it asks
// without waiting (InstalledFonts::AskWithoutWaiting); none otherwise.
thread_local const PreferredFonts* t_withoutWaiting = nullptr;

const PreferredFonts& installed()
{
    if (t_withoutWaiting)
        return *t_withoutWaiting;
    if (!PreferredFonts::Read())
        FontReads::NoteAskedUnread();
    return PreferredFonts::Installed();
}

} // namespace

bool InstalledFonts::ReadAhead()
{
    // Registered first: the font configuration must not gain it while
    // another thread reads it.
    MissingGlyphFont::Register();
    if (PreferredFonts::Read())
        return false;
    std::unique_ptr<QThread> thread(QThread::create([] {
        // Failed (for want of memory), the fonts are read again where first asked.
        platform::WorkerGuard::Run(u"InstalledFonts", [] {
            // The text engine's own list of the fonts first: with many fonts,
            // making it costs the thread that first draws text (the interface
            // thread, as the first window opens) a tenth of a second, which
            // it then finds made. The list serves every thread. No font is
            // loaded here: the engine keeps the fonts it loads for the thread
            // that loaded them, and loads each under the lock of its list,
            // which the interface thread, drawing the first window meanwhile,
            // would wait for, for a match against every face installed that
            // serves no other thread.
            QFontDatabase::families();
            PreferredFonts::Installed();
        });
    }));
    thread->setObjectName(QStringLiteral("InstalledFonts"));
    thread->start();
    if (!platform::ThreadCreation::WasMade(*thread))
        return false;
    platform::ProcessEnd::WaitAtEnd(std::move(thread));
    return true;
}

void InstalledFonts::SetReadHook(std::function<void()> hook)
{
    readHook() = std::move(hook);
}

bool InstalledFonts::IsRead()
{
    return PreferredFonts::Read();
}

void InstalledFonts::AskWithoutWaiting(const std::function<void()>& ask)
{
    // Within another such run, the fonts it answers from, read or none: a
    // question answers alike throughout.
    if (t_withoutWaiting) {
        ask();
        return;
    }
    static const PreferredFonts none{PreferredFonts::None{}};
    t_withoutWaiting = PreferredFonts::Read() ? &PreferredFonts::Installed() : &none;
    const auto answered = qScopeGuard([] { t_withoutWaiting = nullptr; });
    ask();
}

bool InstalledFonts::AnyHas(char32_t character)
{
    return installed().Count() == 0 || installed().FirstWith(character) >= 0;
}

int InstalledFonts::FamilyCount()
{
    return installed().Count();
}

int InstalledFonts::FaceCount()
{
    return installed().Faces();
}

QString InstalledFonts::Family(int index)
{
    return installed().Family(index);
}

int InstalledFonts::IndexOf(const QString& family)
{
    return installed().IndexOf(family);
}

bool InstalledFonts::FamilyHas(int index, char32_t character, Style style)
{
    return installed().Has(index, character, style);
}

QString InstalledFonts::FaceStyleName(int index, Style style)
{
    return installed().StyleName(index, style);
}

bool InstalledFonts::FamilyJoins(int index, char32_t letter, JoiningForms::Form form, Style style)
{
    return installed().Joins(index, letter, form, style);
}

bool InstalledFonts::FamilyIsMonospaced(int index)
{
    return installed().Monospaced(index);
}

bool InstalledFonts::FamilyIsColored(int index)
{
    return installed().Colors(index) == FaceColors::Kind::Bitmaps;
}

FaceColors::Kind InstalledFonts::FamilyColors(int index)
{
    return installed().Colors(index);
}

bool InstalledFonts::FamilyCombines(int index, std::uint64_t sequence)
{
    return installed().Combines(index, sequence);
}

bool InstalledFonts::FamilyTakes(int index, QChar::Script script, Style style)
{
    return installed().Takes(index, script, style);
}

bool InstalledFonts::FamilyCarries(int index, QChar::Script script, Style style)
{
    return installed().Carries(index, script, style);
}

std::span<const int> InstalledFonts::FamiliesFor(const QString& language)
{
    return installed().Order(language);
}

int InstalledFonts::FirstWith(char32_t character)
{
    return installed().FirstWith(character);
}

QString InstalledFonts::DefaultFamily()
{
    return installed().Family(0);
}

int InstalledFonts::MonospacedIndex()
{
    return installed().Monospaced();
}

QString InstalledFonts::MonospacedFamily()
{
    return installed().Family(installed().Monospaced());
}

} // namespace krax::fonts
