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

} // namespace

bool InstalledFonts::AnyHas(char32_t character)
{
    // Built once, by whichever thread asks first, and only read after.
    static const CharSet all = everyFontsCharacters();
    return !all || FcCharSetHasChar(all.get(), character);
}

} // namespace krax::platform
