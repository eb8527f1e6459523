#include "foundation/files/FileIcons.h"

#include "foundation/files/Bundle.h"

#include <QApplication>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QMimeDatabase>
#include <QPainter>
#include <QPixmap>

namespace krax::foundation::FolderItemExtension {
namespace {

// The source picture scaled to fit a transparent square of the size, centred.
std::optional<QImage> fitted(const QImage& source, qint32 size)
{
    if (source.isNull())
        return std::nullopt;
    QImage picture(size, size, QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull())
        return std::nullopt;
    picture.fill(Qt::transparent);
    const QImage scaled = source.size() == picture.size()
                              ? source
                              : source.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&picture);
    painter.drawImage((size - scaled.width()) / 2, (size - scaled.height()) / 2, scaled);
    painter.end();
    return picture;
}

// The icon file that a bundle's information dictionary names, in its resources folder.
QIcon bundleIcon(const platform::FolderItem& folder)
{
    const std::optional<Bundle> bundle = Bundle::forFolder(folder);
    if (!bundle)
        return {};
    const platform::PlistValue value = bundle->valueForInfoDictionaryKey(Bundle::kIconFileKey);
    const QString name = value.type() == PLIST_STRING ? value.toString() : QString();
    // The dictionary comes with the folder, from wherever the folder came: it names a file
    // inside the resources folder and nothing outside it.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String(".") ||
        name == QLatin1String(".."))
        return {};

    const QString base = bundle->resourcesFolder().path() + QLatin1Char('/') + name;
    QStringList candidates{base};
    if (QFileInfo(name).suffix().isEmpty()) {
        // The name may leave out the extension of its icon file.
        candidates = {base + QStringLiteral(".icns"), base + QStringLiteral(".png"),
                      base + QStringLiteral("@2x.png"), base + QStringLiteral(".svg")};
    }
    QIcon icon;
    for (const QString& candidate : candidates) {
        if (QFileInfo(candidate).isFile())
            icon.addFile(candidate);
    }
    return icon;
}

// The desktop's icon for the item's kind.
QIcon kindIcon(const platform::FolderItem& file)
{
    const QFileInfo info(file.path());
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        // The theme's icon for the MIME type, else the style's generic file or folder icon.
        return QFileIconProvider().icon(info);
    }
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info);
    return QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
}

std::optional<QImage> drawn(const QIcon& icon, qint32 size)
{
    if (icon.isNull())
        return std::nullopt;
    const QPixmap pixmap = icon.pixmap(QSize(size, size), 1.0);
    if (pixmap.isNull())
        return std::nullopt;
    return fitted(pixmap.toImage(), size);
}

std::optional<QImage> itemIcon(const platform::FolderItem& file, qint32 size)
{
    if (std::optional<QImage> picture = drawn(bundleIcon(file), size))
        return picture;
    return drawn(kindIcon(file), size);
}

std::optional<QImage> thumbnail(const platform::FolderItem& file, qint32 size)
{
    // Only regular files: a FIFO would block the reader, a device never ends.
    if (!QFileInfo(file.path()).isFile())
        return std::nullopt;
    QImageReader reader(file.path());
    const QSize full = reader.size();
    if (full.isValid() && (full.width() > size || full.height() > size))
        reader.setScaledSize(full.scaled(size, size, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    return fitted(reader.read(), size);
}

} // namespace

std::optional<QImage> IconTVX(const platform::FolderItem& file, qint32 size, bool flag, qint32 route)
{
    // Pictures are drawn with the GUI's pixmaps, which need the application object.
    if (!file.exists() || size < 1 || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return std::nullopt;
    if (route == kIconRouteDefault)
        route = kIconRouteWorkspace;

    if (route == kIconRouteThumbnail) {
        if (std::optional<QImage> picture = thumbnail(file, size))
            return picture;
        return IconTVX(file, size, flag, kIconRouteWorkspace);
    }
    // Icon services, the file icon, the workspace icon and the icon family all come from one
    // source here: the bundle's own icon or the desktop's icon for the item's kind.
    return itemIcon(file, size);
}

} // namespace krax::foundation::FolderItemExtension
