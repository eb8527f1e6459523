#include "FontSetFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <fontconfig/fontconfig.h>

#include <filesystem>
#include <memory>

namespace krax::bench {

namespace {

using OwnConfig = std::unique_ptr<FcConfig, decltype(&FcConfigDestroy)>;

// The configuration in the file, read apart from the one the process uses;
// none when it cannot be read.
OwnConfig ReadApart(const QFileInfo& file)
{
    OwnConfig config(FcConfigCreate(), &FcConfigDestroy);
    const QByteArray path = QFile::encodeName(file.absoluteFilePath());
    if (config &&
        !FcConfigParseAndLoad(config.get(), reinterpret_cast<const FcChar8*>(path.constData()), FcTrue))
        config.reset();
    return config;
}

} // namespace

std::optional<int> FontSetFolder::Families(const QString& configuration)
{
    const QFileInfo file(configuration);
    if (!file.isFile())
        return std::nullopt;
    const OwnConfig config = ReadApart(file);
    if (!config || !FcConfigBuildFonts(config.get()))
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

std::optional<QStringList> FontSetFolder::RulesLeftOut(const QString& configuration)
{
    const QFileInfo file(configuration);
    if (!file.isFile())
        return std::nullopt;
    const OwnConfig config = ReadApart(file);
    if (!config)
        return std::nullopt;
    QSet<QString> read;
    FcConfigFileInfoIter files;
    FcConfigFileInfoIterInit(config.get(), &files);
    do {
        FcChar8* name = nullptr;
        FcChar8* description = nullptr;
        FcBool enabled = FcFalse;
        if (FcConfigFileInfoIterGet(config.get(), &files, &name, &description, &enabled)) {
            if (enabled)
                read.insert(
                    QFileInfo(QFile::decodeName(reinterpret_cast<const char*>(name))).canonicalFilePath());
            FcStrFree(name);
            FcStrFree(description);
        }
    } while (FcConfigFileInfoIterNext(config.get(), &files));
    // Read as fontconfig reads a conf.d folder: its files whose names start
    // with a digit and end in .conf, a link where it leads.
    const QDir root(file.absolutePath() + QStringLiteral("/root"));
    const QDir rules(root.filePath(QStringLiteral("etc/fonts/conf.d")));
    QStringList leftOut;
    const QFileInfoList entries =
        rules.entryInfoList({QStringLiteral("[0-9]*.conf")}, QDir::Files | QDir::System, QDir::Name);
    for (const QFileInfo& entry : entries) {
        QString rule = entry.absoluteFilePath();
        if (entry.isSymLink()) {
            // An absolute link leads where the package lies on a machine
            // that installs it: within the set, from its root.
            std::error_code failed;
            const std::filesystem::path target =
                std::filesystem::read_symlink(entry.absoluteFilePath().toStdString(), failed);
            const QString written = QString::fromStdString(target.string());
            rule = target.is_absolute() ? root.filePath(written.mid(1)) : rules.filePath(written);
        }
        // One that leads to no file is read by no configuration.
        const QString canonical = QFileInfo(rule).canonicalFilePath();
        if (!canonical.isEmpty() && !read.contains(canonical))
            leftOut.append(entry.fileName());
    }
    return leftOut;
}

} // namespace krax::bench
