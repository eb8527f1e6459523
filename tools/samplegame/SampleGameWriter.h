#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace krax::tools {

// Writes the sample game, a stand-in for the installed game: a folder
// "KRAX.app" with "Contents/Info.plist" and, in "Contents/Resources", the level
// set "KRAX Levels.plist", the player icons and the sprite sheets in
// "KRAX Graphics". An existing "KRAX.app" in the destination is replaced as a
// whole: the new bundle is built beside it and swapped in, so no file of an
// earlier bundle survives and a failed write leaves the earlier bundle as it was.
class SampleGameWriter
{
public:
    static QString bundleFolderName(); // "KRAX.app"
    static QString resourcesPath();    // "Contents/Resources", relative to the bundle
    static QString levelsFileName();   // "KRAX Levels.plist"
    // Every file under "Contents/Resources", relative to it: the level set and the 35 images.
    static QStringList resourceFiles();

    // Leaves the file out of the bundle (a path relative to "Contents/Resources").
    void omit(const QString& relativePath);
    // Writes the file, which must be one of the PNG files, as a JPEG under its PNG name.
    void writeAsJpeg(const QString& relativePath);

    // Writes "<destinationFolder>/KRAX.app", creating the destination folder when
    // needed. False on failure, with the reason in errorString().
    bool write(const QString& destinationFolder);

    QString errorString() const { return m_error; }

private:
    bool fail(const QString& message);
    bool validateOptions();
    bool writeBundle(const QString& bundlePath);
    bool writeFile(const QString& path, const QByteArray& bytes);
    bool writeImage(const QString& path, const QString& relativePath);

    QSet<QString> m_omitted;
    QSet<QString> m_asJpeg;
    QString m_error;
};

} // namespace krax::tools
