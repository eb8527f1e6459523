/*
 * Converts pictures to PNG bytes in memory and back, with an empty or null result standing for
 * failure in either direction.
 */
#include "platform/PictureBytes.h"

#include <QBuffer>
#include <QImageWriter>

namespace krax::platform::PictureBytes {

QByteArray fromImage(const QImage& image, bool alpha)
{
    if (image.isNull())
        return {};
    const QImage pixels = image.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    QByteArray bytes;
    // The buffer writes straight into bytes, which must therefore outlive it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(pixels))
        return {};
    return bytes;
}

QImage toImage(const QByteArray& bytes)
{
    return QImage::fromData(bytes, "png");
}

} // namespace krax::platform::PictureBytes
