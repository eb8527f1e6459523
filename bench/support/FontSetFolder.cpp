#include "FontSetFolder.h"

#include <QFileInfo>
#include <QSet>

#include <fontconfig/fontconfig.h>

#include <memory>

namespace krax::bench {

std::optional<int> FontSetFolder::Families(const QString& configuration)
{
    const QFileInfo file(configuration);
    if (!file.isFile())
        return std::nullopt;
    // A configuration of its own, read apart from the one the process uses.
    const std::unique_ptr<FcConfig, decltype(&FcConfigDestroy)> config(FcConfigCreate(), &FcConfigDestroy);
    const QByteArray path = QFile::encodeName(file.absoluteFilePath());
    if (!config ||
        !FcConfigParseAndLoad(config.get(), reinterpret_cast<const FcChar8*>(path.constData()), FcTrue) ||
        !FcConfigBuildFonts(config.get()))
        return std::nullopt;
    const std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> all(FcPatternCreate(), &FcPatternDestroy);
    const std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> asked(
        FcObjectSetBuild(FC_FAMILY, FC_FILE, nullptr), &FcObjectSetDestroy);
    if (!all || !asked)
        return std::nullopt;
    const std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> fonts(
        FcFontList(config.get(), all.get(), asked.get()), &FcFontSetDestroy);
    if (!fonts)
        return std::nullopt;
    // The fonts' paths are the folder's as the configuration names it,
    // links resolved.
    const QString folder = file.canonicalPath() + u'/';
    QSet<QString> families;
    for (int font = 0; font < fonts->nfont; ++font) {
        FcChar8* fontFile = nullptr;
        FcChar8* family = nullptr;
        if (FcPatternGetString(fonts->fonts[font], FC_FILE, 0, &fontFile) != FcResultMatch ||
            FcPatternGetString(fonts->fonts[font], FC_FAMILY, 0, &family) != FcResultMatch)
            continue;
        if (QFile::decodeName(reinterpret_cast<const char*>(fontFile)).startsWith(folder))
            families.insert(QString::fromUtf8(reinterpret_cast<const char*>(family)));
    }
    return int(families.size());
}

} // namespace krax::bench
