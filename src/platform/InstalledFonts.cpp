#include "platform/InstalledFonts.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace krax::platform {
namespace {

// Every installed family, in the order the font configuration prefers them
// for the default sans-serif family in English, with the characters of its
// first face in that order; and for each character, the first of them that
// has it.
class PreferredFonts
{
public:
    PreferredFonts()
    {
        m_fonts = sortedFor("sans-serif");
        if (!m_fonts)
            return;
        for (int font = 0; font < m_fonts->nfont; ++font) {
            FcChar8* family = nullptr;
            FcCharSet* characters = nullptr;
            if (FcPatternGetString(m_fonts->fonts[font], FC_FAMILY, 0, &family) != FcResultMatch ||
                FcPatternGetCharSet(m_fonts->fonts[font], FC_CHARSET, 0, &characters) != FcResultMatch)
                continue;
            const QString name = QString::fromUtf8(reinterpret_cast<const char*>(family));
            if (IndexOf(name) >= 0)
                continue;
            m_families.push_back({name, characters});
            Index(characters, std::uint16_t(m_families.size() - 1));
        }
        if (const FontSet monospaced = sortedFor("monospace"); monospaced && monospaced->nfont > 0) {
            FcChar8* family = nullptr;
            // A monospaced family not among those read (one whose
            // characters could not be) leaves monospaced text to the
            // default family.
            if (FcPatternGetString(monospaced->fonts[0], FC_FAMILY, 0, &family) == FcResultMatch)
                m_monospaced = std::max(0, IndexOf(QString::fromUtf8(reinterpret_cast<const char*>(family))));
        }
    }

    // Built once, by whichever thread asks first, and only read after.
    static const PreferredFonts& Installed()
    {
        static const PreferredFonts fonts;
        return fonts;
    }

    int Count() const { return int(m_families.size()); }
    int Monospaced() const { return m_monospaced; }
    // Empty for an index of no family.
    QString Family(int index) const
    {
        return index >= 0 && index < Count() ? m_families[std::size_t(index)].name : QString();
    }
    int IndexOf(const QString& family) const
    {
        for (std::size_t index = 0; index < m_families.size(); ++index) {
            if (m_families[index].name == family)
                return int(index);
        }
        return -1;
    }
    // Where the fonts could not be read, every character counts as had; a
    // family that is none of them has none.
    bool Has(int index, char32_t character) const
    {
        if (m_families.empty())
            return true;
        return index >= 0 && index < Count() &&
               FcCharSetHasChar(m_families[std::size_t(index)].characters, character);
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

    // The installed fonts in the order the configuration prefers them for
    // the generic family in English, whatever the user's language; none
    // when they cannot be read.
    static FontSet sortedFor(const char* generic)
    {
        const std::string name = std::string(generic) + ":lang=en";
        std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> wanted(
            FcNameParse(reinterpret_cast<const FcChar8*>(name.c_str())), &FcPatternDestroy);
        if (!wanted || !FcConfigSubstitute(nullptr, wanted.get(), FcMatchPattern))
            return {nullptr, &FcFontSetDestroy};
        FcDefaultSubstitute(wanted.get());
        // The substitutions add the user's language beside the one asked
        // for, which would move the fonts for it up the order.
        for (const char* language : {FC_LANG, FC_FAMILYLANG, FC_STYLELANG, FC_FULLNAMELANG, FC_NAMELANG}) {
            FcPatternDel(wanted.get(), language);
            FcPatternAddString(wanted.get(), language, reinterpret_cast<const FcChar8*>("en"));
        }
        FcResult result = FcResultNoMatch;
        return {FcFontSort(nullptr, wanted.get(), FcFalse, nullptr, &result), &FcFontSetDestroy};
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
    };
    FontSet m_fonts{nullptr, &FcFontSetDestroy};
    std::vector<Named> m_families;
    int m_monospaced = 0;
    std::vector<std::unique_ptr<Page>> m_firstWith; // by page of 256 characters
};

const PreferredFonts& installed()
{
    return PreferredFonts::Installed();
}

} // namespace

bool InstalledFonts::AnyHas(char32_t character)
{
    return installed().Count() == 0 || installed().FirstWith(character) >= 0;
}

int InstalledFonts::FamilyCount()
{
    return installed().Count();
}

QString InstalledFonts::Family(int index)
{
    return installed().Family(index);
}

int InstalledFonts::IndexOf(const QString& family)
{
    return installed().IndexOf(family);
}

bool InstalledFonts::FamilyHas(int index, char32_t character)
{
    return installed().Has(index, character);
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

} // namespace krax::platform
