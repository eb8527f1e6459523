/*
 * Writes the sample game bundle to disk: it checks the options, builds all files in a staging
 * folder, then renames the result into place. omit and writeAsJpeg only record paths and must be
 * called before write, which is where a wrong path is reported. The recorded options stay in force
 * for later writes, while the error text is cleared at the start of each. Every step returns false
 * through fail, and the first failure ends the write.
 */
#include "samplegame/SampleGameWriter.h"

#include "samplegame/GameInfoPlist.h"
#include "samplegame/LevelSetPlist.h"
#include "samplegame/SampleGameArt.h"
#include "samplegame/SampleLevels.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>

namespace krax::tools {
namespace {

// The option sets are searched by exact text, so paths must be spelled as in resourceFiles. "KRAX
// Graphics//Coin.png" and "./KRAX Graphics/Coin.png" both become "KRAX Graphics/Coin.png".
QString normalised(const QString& relativePath)
{
    QString path = QDir::cleanPath(QDir::fromNativeSeparators(relativePath));
    while (path.startsWith(QLatin1String("./")))
        path.remove(0, 2);
    return path;
}

QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

QString SampleGameWriter::bundleFolderName()
{
    return QStringLiteral("KRAX.app");
}
QString SampleGameWriter::resourcesPath()
{
    return QStringLiteral("Contents/Resources");
}
QString SampleGameWriter::levelsFileName()
{
    return QStringLiteral("KRAX Levels.plist");
}

QStringList SampleGameWriter::resourceFiles()
{
    // Info.plist lies outside the resources folder and is not listed, so it cannot be omitted.
    return QStringList{levelsFileName()} + SampleGameArt::imagePaths();
}

void SampleGameWriter::omit(const QString& relativePath)
{
    m_omitted.insert(normalised(relativePath));
}

void SampleGameWriter::writeAsJpeg(const QString& relativePath)
{
    m_asJpeg.insert(normalised(relativePath));
}

// Always returns false, so a caller can store the message and leave in one statement.
bool SampleGameWriter::fail(const QString& message)
{
    m_error = message;
    return false;
}

// Without this check a misspelled path would simply have no effect. A file may be in both sets;
// omitting then wins, because writeBundle skips it before its format matters.
bool SampleGameWriter::validateOptions()
{
    const QStringList files = resourceFiles();
    for (const QString& path : m_omitted) {
        if (!files.contains(path))
            return fail(QStringLiteral("cannot omit %1: the sample game has no such file").arg(quoted(path)));
    }
    const QStringList images = SampleGameArt::imagePaths();
    for (const QString& path : m_asJpeg) {
        if (!images.contains(path))
            return fail(
                QStringLiteral("cannot write %1 as a JPEG: it is not one of the sample game's PNG files")
                    .arg(quoted(path)));
    }
    return true;
}

bool SampleGameWriter::write(const QString& destinationFolder)
{
    m_error.clear();
    // Runs before anything is created, so bad options leave the disk untouched.
    if (!validateOptions())
        return false;
    // An empty path has to be caught here because QDir would take it as the current folder.
    if (destinationFolder.isEmpty())
        return fail(QStringLiteral("no destination folder given"));

    const QString destination = QDir::cleanPath(QDir(destinationFolder).absolutePath());
    if (!QDir().mkpath(destination))
        return fail(QStringLiteral("cannot create the destination folder %1").arg(quoted(destination)));

    // Build the new bundle in a staging folder beside the old one (same file system),
    // then swap it in; the staging folder and the old bundle go away with `staging`.
    QTemporaryDir staging(destination + QStringLiteral("/.KRAX.app-XXXXXX"));
    if (!staging.isValid())
        return fail(QStringLiteral("cannot create a staging folder in %1: %2")
                        .arg(quoted(destination), staging.errorString()));
    const QString fresh = staging.filePath(bundleFolderName());
    // Only the staging folder has been written so far, so a failure here does not touch the
    // earlier bundle.
    if (!writeBundle(fresh))
        return false;

    const QString target = destination + QLatin1Char('/') + bundleFolderName();
    const QFileInfo existing(target);
    const QString previous = staging.filePath(QStringLiteral("previous"));
    // exists() follows links and is false for a link whose target is gone; isSymLink() makes such
    // a link count as something to move aside.
    const bool hadPrevious = existing.exists() || existing.isSymLink();
    // The old bundle has to go first, because a rename does not replace an existing folder.
    if (hadPrevious && !QDir().rename(target, previous))
        return fail(QStringLiteral("cannot move the existing bundle %1 aside").arg(quoted(target)));
    if (!QDir().rename(fresh, target)) {
        // Moves the old bundle back out of staging, which would otherwise delete it on return.
        if (hadPrevious)
            QDir().rename(previous, target);
        return fail(QStringLiteral("cannot put the new bundle in place at %1").arg(quoted(target)));
    }
    return true;
}

bool SampleGameWriter::writeBundle(const QString& bundlePath)
{
    const QString resources = bundlePath + QLatin1Char('/') + resourcesPath();
    // Creates the whole chain of folders in one call. It must come before the writes below, as
    // QFile does not create missing folders.
    if (!QDir().mkpath(resources + QLatin1Char('/') + SampleGameArt::graphicsFolder()))
        return fail(QStringLiteral("cannot create the folder %1").arg(quoted(resources)));

    if (!writeFile(bundlePath + QStringLiteral("/Contents/Info.plist"), GameInfoPlist::xml()))
        return false;

    for (const QString& relativePath : resourceFiles()) {
        if (m_omitted.contains(relativePath))
            continue;
        const QString path = resources + QLatin1Char('/') + relativePath;
        if (relativePath == levelsFileName()) {
            if (!writeFile(path, LevelSetPlist::toXml(SampleLevels::all())))
                return false;
        } else if (!writeImage(path, relativePath)) {
            return false;
        }
    }
    return true;
}

bool SampleGameWriter::writeFile(const QString& path, const QByteArray& bytes)
{
    // LevelSetPlist::toXml returns empty bytes when it fails, so that failure surfaces here
    // instead of leaving an empty file.
    if (bytes.isEmpty())
        return fail(QStringLiteral("nothing to write to %1").arg(quoted(path)));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(QStringLiteral("cannot write %1: %2").arg(quoted(path), file.errorString()));
    // Flushing brings out errors in the buffered data while they can still be reported; close()
    // returns nothing.
    if (file.write(bytes) != bytes.size() || !file.flush())
        return fail(QStringLiteral("cannot write %1: %2").arg(quoted(path), file.errorString()));
    file.close();
    return true;
}

bool SampleGameWriter::writeImage(const QString& path, const QString& relativePath)
{
    QImage image = SampleGameArt::render(relativePath);
    if (image.isNull())
        return fail(QStringLiteral("no picture for %1").arg(quoted(relativePath)));

    const bool jpeg = m_asJpeg.contains(relativePath);
    // The format is named explicitly because the path ends in ".png" even for a JPEG, and the
    // extension would otherwise decide.
    QImageWriter writer(path, jpeg ? QByteArrayLiteral("jpeg") : QByteArrayLiteral("png"));
    if (jpeg) {
        // JPEG has no transparency: flatten onto white.
        QImage flat(image.size(), QImage::Format_RGB32);
        // A new QImage has undefined pixels, so it must be filled before transparent parts are
        // drawn over it.
        flat.fill(Qt::white);
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
        painter.end();
        image = flat;
        writer.setQuality(90);
    } else {
        // ARGB32 holds colours not multiplied by alpha, as PNG stores them. Images without alpha
        // keep their format.
        if (image.hasAlphaChannel())
            image = image.convertToFormat(QImage::Format_ARGB32);
    }
    if (!writer.write(image))
        return fail(QStringLiteral("cannot write %1: %2").arg(quoted(path), writer.errorString()));
    return true;
}

} // namespace krax::tools
