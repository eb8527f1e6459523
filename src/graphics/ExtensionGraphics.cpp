#include "graphics/ExtensionGraphics.h"

#include "foundation/files/FileIcons.h"
#include "graphics/NilObjectException.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace krax::graphics::ExtensionGraphics {
namespace {

struct Weights
{
    double start;
    double end;
};

Weights weightsAt(qint64 step, qint32 steps)
{
    // One line of a gradient without steps: all start colour, not 0 / 0.
    if (steps == 0)
        return {1.0, 0.0};
    return {static_cast<double>(steps - step) / steps, static_cast<double>(step) / steps};
}

int mixedComponent(int start, int end, Weights weights)
{
    // Steps before the first or past the last weigh outside 0 ... 1; the mix is
    // kept to a component's range before it becomes a whole number.
    return static_cast<int>(std::clamp(start * weights.start + end * weights.end, 0.0, 255.0));
}

QColor mixedRgb(const QColor& start, const QColor& end, Weights weights)
{
    return QColor(mixedComponent(start.red(), end.red(), weights),
                  mixedComponent(start.green(), end.green(), weights),
                  mixedComponent(start.blue(), end.blue(), weights));
}

struct Hsv
{
    double hue;
    double saturation;
    double value;
};

Hsv hsvOf(const QColor& color)
{
    float hue = 0;
    float saturation = 0;
    float value = 0;
    color.toHsv().getHsvF(&hue, &saturation, &value);
    // A grey has no hue; it counts as hue 0.
    return {hue < 0 ? 0.0 : hue, saturation, value};
}

QColor mixedHsv(const QColor& start, const QColor& end, Weights weights)
{
    const Hsv from = hsvOf(start);
    const Hsv to = hsvOf(end);
    const auto mix = [weights](double a, double b) {
        return std::clamp(a * weights.start + b * weights.end, 0.0, 1.0);
    };
    return QColor::fromHsvF(static_cast<float>(mix(from.hue, to.hue)),
                            static_cast<float>(mix(from.saturation, to.saturation)),
                            static_cast<float>(mix(from.value, to.value)));
}

// Positions are worked out in 64 bits, so that no sum of arguments overflows;
// one beyond the 32-bit range lies outside every drawing surface, and its line
// is drawn from the range's edge instead.
qint32 coordinate(qint64 position)
{
    return static_cast<qint32>(
        std::clamp<qint64>(position, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

// ⌊side × ratio⌋, at least 1 pixel. A negative requested size can make the
// product far larger than any whole number, so it is bounded as a real first.
qint32 scaledSide(qint32 side, double ratio)
{
    return static_cast<qint32>(
        std::clamp(std::floor(side * ratio), 1.0, static_cast<double>(std::numeric_limits<qint32>::max())));
}

// Twice the size, held at the top of the range rather than wrapping round.
qint32 twice(qint32 size)
{
    return coordinate(qint64{size} * 2);
}

// The right end of horizontal gradient lines.
qint32 lineEnd(const Graphics& g, qint32 left, qint32 width)
{
    return width == -1 ? g.width() : coordinate(qint64{left} + width - 1);
}

// The step counter is 64 bits wide: a last step at the top of the 32-bit range
// still ends the loop.
void paintHorizontal(Graphics& g, qint32 firstStep, qint64 lastStep, qint32 steps, qint32 top, qint32 left,
                     qint32 width, const QColor& startColor, const QColor& endColor)
{
    const qint32 right = lineEnd(g, left, width);
    for (qint64 i = firstStep; i <= lastStep; ++i) {
        g.setForeColor(mixedRgb(startColor, endColor, weightsAt(i, steps)));
        const qint32 y = coordinate(top + i);
        g.drawLine(left, y, right, y);
    }
}

void paintVertical(Graphics& g, qint32 firstStep, qint32 steps, qint32 left, qint32 top, qint64 bottom,
                   const QColor& startColor, const QColor& endColor)
{
    for (qint64 i = firstStep; i <= steps; ++i) {
        g.setForeColor(mixedHsv(startColor, endColor, weightsAt(i, steps)));
        const qint32 x = coordinate(left + i);
        g.drawLine(x, top, x, coordinate(bottom));
    }
}

} // namespace

PictureRef ScalePictureWithMask(const PictureRef& picture, qint32 width, qint32 height, bool allowEnlarge,
                                bool center, bool keepSize, bool highQuality)
{
    if (!picture)
        return nullptr;
    const qint32 ownWidth = picture->width();
    const qint32 ownHeight = picture->height();
    if (ownWidth == width && ownHeight == height)
        return picture;

    const double ratio = std::min(static_cast<double>(width) / std::max(ownWidth, 1),
                                  static_cast<double>(height) / std::max(ownHeight, 1));
    const bool fits = ownWidth <= width && ownHeight <= height;
    qint32 targetWidth = ownWidth;
    qint32 targetHeight = ownHeight;
    if (fits && !allowEnlarge) {
        if (!keepSize)
            return picture;
    } else {
        targetWidth = scaledSide(ownWidth, ratio);
        targetHeight = scaledSide(ownHeight, ratio);
    }

    // Image and mask are scaled together; even a picture placed at its own
    // size passes through the scaler, which then copies it.
    const PictureRef scaled = picture->scaled(targetWidth, targetHeight, highQuality);
    if (!scaled)
        return nullptr;

    const qint32 canvasWidth = keepSize ? width : targetWidth;
    const qint32 canvasHeight = keepSize ? height : targetHeight;
    const PictureRef canvas = picture->hasMask() ? Picture::createTransparent(canvasWidth, canvasHeight)
                                                 : Picture::create(canvasWidth, canvasHeight);
    if (!canvas)
        throw NilObjectException("no picture of " + std::to_string(canvasWidth) + " x " +
                                 std::to_string(canvasHeight) + " pixels to scale onto");
    if (canvas->size() == scaled->size())
        return scaled;

    qint32 dx = 0;
    qint32 dy = 0;
    if (center) {
        dx = static_cast<qint32>((canvasWidth - scaled->width()) / 2.0);
        dy = static_cast<qint32>((canvasHeight - scaled->height()) / 2.0);
    }
    // Outside the image a masked canvas stays transparent, an unmasked one white.
    canvas->graphics().drawPicture(*scaled, dx, dy, scaled->width(), scaled->height(), 0, 0, scaled->width(),
                                   scaled->height());
    return canvas;
}

PictureRef ScaleTVX(const PictureRef& picture, qint32 width, qint32 height, bool allowEnlarge, bool center,
                    bool keepSize, bool highQuality)
{
    return ScalePictureWithMask(picture, width, height, allowEnlarge, center, keepSize, highQuality);
}

PictureRef MakeDisabledTVX(const PictureRef& picture, qint32 disabledStyle)
{
    if (!picture)
        throw NilObjectException("no picture to make a disabled copy of");
    const double brightness = disabledStyle == 1 ? 220 : disabledStyle == 2 ? 75 : 150;
    const PictureRef copy = picture->copyWithoutMask();
    if (!copy)
        throw NilObjectException("no copy of the picture");
    PictureRef result = copy->brightenedLinear(brightness);
    if (!result)
        throw NilObjectException("no brightened copy of the picture");
    const PictureRef mask = picture->copyMask();
    result->setMask(mask.get());
    return result;
}

void PaintGradientTVX(Graphics& g, qint32 firstStep, qint32 height, qint32 top, const QColor& startColor,
                      const QColor& endColor, qint32 left, qint32 width, bool vertical)
{
    if (vertical)
        paintVertical(g, firstStep, width, left, top, qint64{height} - top - 1, startColor, endColor);
    else
        paintHorizontal(g, firstStep, height, height, top, left, width, startColor, endColor);
}

void PaintGradientNewTVX(Graphics& g, bool vertical, qint32 left, qint32 top, qint32 width, qint32 height,
                         const QColor& startColor, const QColor& endColor, qint32 firstStep)
{
    if (vertical)
        paintVertical(g, firstStep, width, left, top, qint64{top} + height, startColor, endColor);
    else
        paintHorizontal(g, firstStep, qint64{height} - 1, height, top, left, width, startColor, endColor);
}

void DrawPictureTVX(Graphics& g, const PictureTVX* pair, qint32 x, qint32 y, qint32 scale)
{
    if (!pair)
        return;
    const PictureRef& picture = scale == 2 ? pair->Pic2x : pair->Pic;
    if (!picture)
        return;
    const double divisor = std::max(scale, 1);
    g.drawPicture(*picture, x, y, static_cast<qint32>(picture->width() / divisor),
                  static_cast<qint32>(picture->height() / divisor), 0, 0, picture->width(),
                  picture->height());
}

std::optional<PictureTVX> IconRetinaTVX(const platform::FolderItem& file, qint32 size,
                                        const PictureTVX* fallback, bool iconFlag, qint32 iconRoute)
{
    PictureRef normal;
    PictureRef doubled;
    if (file.exists()) {
        using foundation::FolderItemExtension::IconTVX;
        if (std::optional<QImage> icon = IconTVX(file, size, iconFlag, iconRoute))
            normal = Picture::fromImage(*icon);
        if (std::optional<QImage> icon = IconTVX(file, twice(size), iconFlag, iconRoute))
            doubled = Picture::fromImage(*icon);
    }
    if (fallback) {
        const auto copyOf = [](const PictureRef& half) {
            if (!half)
                throw NilObjectException("the fallback picture pair lacks a half");
            return half->clone();
        };
        if (!normal)
            normal = copyOf(fallback->Pic);
        if (!doubled)
            doubled = copyOf(fallback->Pic2x);
    }
    if (!normal)
        return std::nullopt;
    return PictureTVX(std::move(normal), std::move(doubled));
}

} // namespace krax::graphics::ExtensionGraphics
