#pragma once

#include "graphics/Picture.h"

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QRect>
#include <QWidget>

namespace krax::test {

// A picture of one colour; with `masked` it carries a mask (the colour's alpha).
inline graphics::PictureRef solidPicture(int width, int height, const QColor& color, bool masked = false)
{
    QImage image(width, height, masked ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    image.fill(color);
    return graphics::Picture::fromImage(image);
}

inline QColor pixelOf(const graphics::PictureRef& picture, int x, int y)
{
    return picture->image().pixelColor(x, y);
}

// Whether the screen has the device pixel ratio that a test needs; the tests
// of the other ratio run in a registration of their own.
inline bool screenHasScale(qreal ratio)
{
    return qGuiApp->devicePixelRatio() == ratio;
}

// The pixels of the widget as its window would show them (device pixels).
inline QImage shown(QWidget& widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// The device rectangle covering the pixels of one colour.
inline QRect areaOf(const QImage& image, const QColor& color)
{
    QRect area;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == color)
                area |= QRect(x, y, 1, 1);
    return area;
}

} // namespace krax::test
