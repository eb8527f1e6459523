#include "platform/InstalledFonts.h"

#include <fontconfig/fontconfig.h>

#include <map>
#include <memory>
#include <mutex>

namespace krax::platform {
namespace {

struct CharSetDeleter
{
    void operator()(FcCharSet* set) const { FcCharSetDestroy(set); }
};
using CharSet = std::unique_ptr<FcCharSet, CharSetDeleter>;

// The characters of every installed font together, or none when the fonts
// cannot be listed.
CharSet everyFontsCharacters()
{
    std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> any(FcPatternCreate(), &FcPatternDestroy);
    std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> charsets(
        FcObjectSetBuild(FC_CHARSET, nullptr), &FcObjectSetDestroy);
    if (!any || !charsets)
        return {};
    std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> fonts(
        FcFontList(nullptr, any.get(), charsets.get()), &FcFontSetDestroy);
    if (!fonts || fonts->nfont == 0)
        return {};
    CharSet all(FcCharSetCreate());
    if (!all)
        return {};
    for (int font = 0; font < fonts->nfont; ++font) {
        FcCharSet* own = nullptr;
        if (FcPatternGetCharSet(fonts->fonts[font], FC_CHARSET, 0, &own) == FcResultMatch &&
            !FcCharSetMerge(all.get(), own, nullptr))
            return {};
    }
    return all;
}

// Every installed font, in the order the font configuration prefers them
// for the default sans-serif family, with the characters each has.
class PreferredFonts
{
public:
    PreferredFonts()
    {
        std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> wanted(
            FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:lang=en")), &FcPatternDestroy);
        if (!wanted || !FcConfigSubstitute(nullptr, wanted.get(), FcMatchPattern))
            return;
        FcDefaultSubstitute(wanted.get());
        FcResult result = FcResultNoMatch;
        m_fonts.reset(FcFontSort(nullptr, wanted.get(), FcFalse, nullptr, &result));
    }

    // The family of the first of them that has the character.
    std::optional<QString> FamilyWith(char32_t character) const
    {
        for (int font = 0; m_fonts && font < m_fonts->nfont; ++font) {
            FcCharSet* own = nullptr;
            FcChar8* family = nullptr;
            if (FcPatternGetCharSet(m_fonts->fonts[font], FC_CHARSET, 0, &own) == FcResultMatch &&
                FcCharSetHasChar(own, character) &&
                FcPatternGetString(m_fonts->fonts[font], FC_FAMILY, 0, &family) == FcResultMatch)
                return QString::fromUtf8(reinterpret_cast<const char*>(family));
        }
        return std::nullopt;
    }

private:
    std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> m_fonts{nullptr, &FcFontSetDestroy};
};

// The characters of the font the configuration matches to the default
// sans-serif family, or none when it cannot be read.
CharSet defaultFontsCharacters()
{
    std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> wanted(
        FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:lang=en")), &FcPatternDestroy);
    if (!wanted || !FcConfigSubstitute(nullptr, wanted.get(), FcMatchPattern))
        return {};
    FcDefaultSubstitute(wanted.get());
    FcResult result = FcResultNoMatch;
    std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> matched(
        FcFontMatch(nullptr, wanted.get(), &result), &FcPatternDestroy);
    FcCharSet* own = nullptr;
    if (!matched || FcPatternGetCharSet(matched.get(), FC_CHARSET, 0, &own) != FcResultMatch)
        return {};
    return CharSet(FcCharSetCopy(own));
}

} // namespace

bool InstalledFonts::DefaultHas(char32_t character)
{
    static const CharSet characters = defaultFontsCharacters();
    return !characters || FcCharSetHasChar(characters.get(), character);
}

bool InstalledFonts::AnyHas(char32_t character)
{
    // Built once, by whichever thread asks first, and only read after.
    static const CharSet all = everyFontsCharacters();
    return !all || FcCharSetHasChar(all.get(), character);
}

std::optional<QString> InstalledFonts::FamilyWith(char32_t character)
{
    static std::mutex mutex;
    static std::map<char32_t, std::optional<QString>> families;
    const std::lock_guard lock(mutex);
    const auto [found, added] = families.try_emplace(character);
    // Sorted once: a page may ask for many characters, each looked up in
    // that list alone.
    static const PreferredFonts fonts;
    if (added)
        found->second = fonts.FamilyWith(character);
    return found->second;
}

} // namespace krax::platform
