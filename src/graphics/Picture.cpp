/*
 * Creates, copies and transforms pictures held in one premultiplied 32-bit format. New pictures
 * are built through make(), which converts the format and turns a null image into a null
 * reference, so failed loading, allocation or scaling shows as a null result. The mask is no
 * separate image: it is the alpha channel together with a flag saying whether the picture counts
 * as masked. Work on single colours converts to straight alpha first and back afterwards.
 */
#include "graphics/Picture.h"

#include <QImageReader>

#include <algorithm>
#include <stdexcept>

namespace krax::graphics {
namespace {

constexpr QImage::Format kFormat = QImage::Format_ARGB32_Premultiplied;

// The colours with the alpha channel set to 255, straight (not premultiplied).
QImage opaqueColours(const QImage& image)
{
    // A fully transparent pixel keeps no colour in the premultiplied format, so it comes out black
    // here.
    QImage straight = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < straight.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(straight.scanLine(y));
        for (int x = 0; x < straight.width(); ++x)
            line[x] = line[x] | 0xff000000u;
    }
    return straight;
}

} // namespace

// m_graphics refers to the member m_image, not to the parameter, so m_image must be initialised
// first and stay in place.
Picture::Picture(QImage image, bool hasMask)
    : m_image(std::move(image))
    , m_hasMask(hasMask)
    , m_graphics(m_image)
{}

PictureRef Picture::make(QImage image, bool hasMask)
{
    if (image.isNull())
        return nullptr;
    // The pixel loops read stored rows as 32-bit values, so an image in another format must not
    // get past this point.
    if (image.format() != kFormat)
        image = image.convertToFormat(kFormat);
    if (image.isNull())
        return nullptr;
    return PictureRef(new Picture(std::move(image), hasMask));
}

PictureRef Picture::create(int width, int height)
{
    if (width < 1 || height < 1)
        return nullptr;
    QImage image(width, height, kFormat);
    if (image.isNull())
        return nullptr;
    // A new QImage has uninitialised pixels until it is filled.
    image.fill(Qt::white);
    return make(std::move(image), false);
}

PictureRef Picture::createTransparent(int width, int height)
{
    if (width < 1 || height < 1)
        return nullptr;
    QImage image(width, height, kFormat);
    if (image.isNull())
        return nullptr;
    image.fill(Qt::transparent);
    return make(std::move(image), true);
}

PictureRef Picture::fromImage(const QImage& image)
{
    // The flag follows the format, not the pixels: an image with an alpha channel counts as masked
    // even if it is opaque throughout.
    return make(image, image.hasAlphaChannel());
}

PictureRef Picture::open(const QString& path)
{
    QImageReader reader(path);
    return fromImage(reader.read());
}

PictureRef Picture::copyMask() const
{
    if (!m_hasMask)
        return nullptr;
    QImage mask(m_image.size(), kFormat);
    if (mask.isNull())
        return nullptr;
    for (int y = 0; y < m_image.height(); ++y) {
        const auto* source = reinterpret_cast<const QRgb*>(m_image.constScanLine(y));
        auto* target = reinterpret_cast<QRgb*>(mask.scanLine(y));
        for (int x = 0; x < m_image.width(); ++x) {
            // A mask is inverted alpha: opaque pixels give black, transparent ones white, and
            // alpha 200 gives grey 55. setMask() turns 55 back into 200.
            const int value = 255 - qAlpha(source[x]);
            target[x] = qRgb(value, value, value);
        }
    }
    return make(std::move(mask), false);
}

void Picture::setMask(const Picture* mask)
{
    // The loop below uses the same row and column in both images, so their sizes must match.
    if (mask && mask->size() != size())
        throw std::invalid_argument("a mask must have the size of its picture");
    // The old alpha is dropped first, so a new mask replaces the former one rather than combining
    // with it, and null leaves the picture opaque.
    QImage straight = opaqueColours(m_image);
    if (mask) {
        for (int y = 0; y < straight.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(straight.scanLine(y));
            const auto* values = reinterpret_cast<const QRgb*>(mask->m_image.constScanLine(y));
            for (int x = 0; x < straight.width(); ++x)
                line[x] = (line[x] & 0x00ffffffu) | (static_cast<QRgb>(255 - qGray(values[x])) << 24);
        }
    }
    // Assigned in place: the drawing context refers to this image.
    m_image = straight.convertToFormat(kFormat);
    m_hasMask = mask != nullptr;
}

PictureRef Picture::copyWithoutMask() const
{
    return make(opaqueColours(m_image), false);
}

PictureRef Picture::clone() const
{
    return make(m_image.copy(), m_hasMask);
}

PictureRef Picture::hMirrored() const
{
    return make(m_image.mirrored(true, false), m_hasMask);
}

PictureRef Picture::scaled(int width, int height, bool smooth) const
{
    if (width < 1 || height < 1)
        return nullptr;
    // Premultiplied pixels scale colour and mask together without dark fringes.
    return make(m_image.scaled(width, height, Qt::IgnoreAspectRatio,
                               smooth ? Qt::SmoothTransformation : Qt::FastTransformation),
                m_hasMask);
}

PictureRef Picture::brightenedLinear(double amount) const
{
    // The share runs from -1 (black) to 1 (white) and moves a component by that part of its
    // distance to the end. Amount 75 takes 100 to 100 + 155 * 75 / 255 = 145.6, cut to 145.
    const double share = std::clamp(amount, -255.0, 255.0) / 255.0;
    const auto adjust = [share](int component) {
        const double moved = share >= 0 ? component + (255 - component) * share : component * (1 + share);
        return std::clamp(static_cast<int>(moved), 0, 255);
    };
    // Straight colours are needed here, because brightening premultiplied ones could lift them
    // above their alpha.
    QImage straight = m_image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < straight.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(straight.scanLine(y));
        for (int x = 0; x < straight.width(); ++x) {
            const QRgb pixel = line[x];
            line[x] = qRgba(adjust(qRed(pixel)), adjust(qGreen(pixel)), adjust(qBlue(pixel)), qAlpha(pixel));
        }
    }
    return make(std::move(straight), m_hasMask);
}

} // namespace krax::graphics
