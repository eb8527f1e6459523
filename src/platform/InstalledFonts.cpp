#include "platform/InstalledFonts.h"

#include <fontconfig/fontconfig.h>

#include <memory>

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
// for the default sans-serif family, with the characters each has; for
// English, whatever the user's language, so that what depends on them does
// not change with it. The first is the default font.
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

    // Built once, by whichever thread asks first, and only read after.
    static const PreferredFonts& Installed()
    {
        static const PreferredFonts fonts;
        return fonts;
    }

    // The family of the first of them that has the character.
    std::optional<QString> FamilyWith(char32_t character) const
    {
        for (int font = 0; font < Count(); ++font) {
            FcChar8* family = nullptr;
            if (Has(font, character) &&
                FcPatternGetString(m_fonts->fonts[font], FC_FAMILY, 0, &family) == FcResultMatch)
                return QString::fromUtf8(reinterpret_cast<const char*>(family));
        }
        return std::nullopt;
    }

    // Whether the default font has the character; when there is none to
    // read, every character counts as had.
    bool DefaultHas(char32_t character) const
    {
        FcCharSet* own = nullptr;
        return Count() == 0 || FcPatternGetCharSet(m_fonts->fonts[0], FC_CHARSET, 0, &own) != FcResultMatch ||
               FcCharSetHasChar(own, character);
    }

private:
    int Count() const { return m_fonts ? m_fonts->nfont : 0; }
    bool Has(int font, char32_t character) const
    {
        FcCharSet* own = nullptr;
        return FcPatternGetCharSet(m_fonts->fonts[font], FC_CHARSET, 0, &own) == FcResultMatch &&
               FcCharSetHasChar(own, character);
    }

    std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> m_fonts{nullptr, &FcFontSetDestroy};
};

} // namespace

bool InstalledFonts::DefaultHas(char32_t character)
{
    return PreferredFonts::Installed().DefaultHas(character);
}

bool InstalledFonts::AnyHas(char32_t character)
{
    // Built once, by whichever thread asks first, and only read after.
    static const CharSet all = everyFontsCharacters();
    return !all || FcCharSetHasChar(all.get(), character);
}

std::optional<QString> InstalledFonts::FamilyWith(char32_t character)
{
    return PreferredFonts::Installed().FamilyWith(character);
}

} // namespace krax::platform
