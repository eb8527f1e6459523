#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

namespace krax::test {

// The font sets the tests run with, each unpacked into a folder of the build
// by tools/desktop-fonts.sh, with a font configuration that names its fonts
// alone, with the rules of tools/font-rules.conf and those its packages
// install (the set's rules.conf). ctest names the base set (DejaVu, URW's
// PostScript fonts, Droid Sans Fallback) to every test in FONTCONFIG_FILE; a
// test that needs many fonts runs a child with the desktop's set
// (ChildTestRun.h).

// The base set's font configuration (`make base-fonts`).
inline QString baseFontsConfiguration()
{
    return QString::fromUtf8(KRAX_BASE_FONTS_CONFIG);
}

// The desktop set's font configuration (`make desktop-fonts`).
inline QString desktopFontsConfiguration()
{
    return QString::fromUtf8(KRAX_DESKTOP_FONTS_CONFIG);
}

// The folder a set's fonts are unpacked into, by the set's configuration: a
// file of a package lies there where the package installs it under
// /usr/share/fonts ("truetype/dejavu/DejaVuSans.ttf").
inline QString fontsFolderOf(const QString& configuration)
{
    return QFileInfo(configuration).absolutePath() + QStringLiteral("/root/usr/share/fonts");
}

// The folder a set keeps its font caches in, by the set's configuration.
inline QString cacheFolderOf(const QString& configuration)
{
    return QFileInfo(configuration).absolutePath() + QStringLiteral("/cache");
}

// Writes a font configuration to `path` that names the fonts of the folders
// given alone, with the rules of the project's sets; its caches are read from
// the cache folders given and written to the first. Whether it was written.
inline bool writeFontConfiguration(const QString& path, const QStringList& cacheFolders,
                                   const QStringList& fontFolders)
{
    QFile configuration(path);
    if (!configuration.open(QIODevice::WriteOnly))
        return false;
    const auto element = [](const char* name, const QString& path) {
        return QStringLiteral("  <%1>%2</%1>\n").arg(QLatin1String(name), path.toHtmlEscaped());
    };
    QString text = QStringLiteral("<?xml version=\"1.0\"?>\n"
                                  "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                                  "<fontconfig>\n");
    for (const QString& folder : cacheFolders)
        text += element("cachedir", folder);
    for (const QString& folder : fontFolders)
        text += element("dir", folder);
    text += element("include", QString::fromUtf8(KRAX_FONT_RULES)) + QStringLiteral("</fontconfig>\n");
    return configuration.write(text.toUtf8()) > 0 && configuration.flush();
}

// Writes a font configuration to `path` that names the desktop set's Noto
// fonts beside the base set, as many desktops have them, reading the caches
// the sets' own configurations wrote. Whether it was written: not where the
// desktop set is missing.
inline bool writeNotoFontConfiguration(const QString& path)
{
    const QString base = baseFontsConfiguration();
    const QString desktop = desktopFontsConfiguration();
    QStringList folders = {fontsFolderOf(base)};
    for (const char* kind : {"truetype", "opentype"}) {
        folders.append(fontsFolderOf(desktop) + QStringLiteral("/%1/noto").arg(QLatin1String(kind)));
        if (!QFileInfo(folders.back()).isDir())
            return false;
    }
    return writeFontConfiguration(path, {cacheFolderOf(desktop), cacheFolderOf(base)}, folders);
}

} // namespace krax::test
