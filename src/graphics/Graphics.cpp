/*
 * Turns drawing calls in whole-pixel coordinates into QPainter operations. Each drawing call hands
 * its work to paint(), which borrows the caller's painter or opens one on the image, applies clip
 * and origin, and runs the work. Painter settings made by one call therefore do not reach the
 * next; colour, font and pen live in this object and are read at drawing time. The measuring
 * methods use the same font and device as drawString, so measured and drawn text agree.
 */
#include "graphics/Graphics.h"

#include "graphics/Picture.h"
#include "graphics/SystemFonts.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace krax::graphics {
namespace {

// Wide enough for any line that is not to be wrapped.
constexpr qreal kUnbounded = 1.0e6;

// A position kept to a reach far beyond any drawing surface, small enough
// that the far edge of a rectangle from it (to another such position, or by a
// picture's size) still fits an int.
int withinReach(qint64 position)
{
    // The reach is 268435456, so two positions at opposite ends lie 2^29 apart, well below the int
    // limit of 2^31 - 1.
    constexpr qint64 kReach = qint64{1} << 28;
    return static_cast<int>(std::clamp(position, -kReach, kReach));
}

int textFlags(int wrapWidth)
{
    return Qt::AlignLeft | Qt::AlignTop | (wrapWidth > 0 ? Qt::TextWordWrap : 0);
}

} // namespace

Graphics::Graphics(QPainter& painter, int width, int height)
    : m_painter(&painter)
    , m_width(width)
    , m_height(height)
{}

Graphics::Graphics(QImage& image)
    : m_image(&image)
    , m_width(image.width())
    , m_height(image.height())
{}

// Runs the action on a painter prepared for this context. An image takes one active painter at a
// time, so an action must not call another drawing method of this object.
template <typename Action>
void Graphics::paint(Action action)
{
    // The clip is set before the translation because m_clip is held in the painter's or image's
    // own coordinates; after translating it would be shifted by the origin. Intersecting keeps a
    // clip that the caller's painter already has.
    const auto place = [this](QPainter& painter) {
        if (m_clip)
            painter.setClipRect(*m_clip, Qt::IntersectClip);
        if (!m_origin.isNull())
            painter.translate(m_origin);
    };
    if (m_painter) {
        // Saving and restoring gives the caller its painter back with pen, font, clip and
        // transform as they were.
        m_painter->save();
        place(*m_painter);
        action(*m_painter);
        m_painter->restore();
        return;
    }
    QPainter painter(m_image);
    place(painter);
    action(painter);
}

std::unique_ptr<Graphics> Graphics::clip(int x, int y, int width, int height) const
{
    std::unique_ptr<Graphics> result(m_painter
                                         ? new Graphics(*m_painter, std::max(width, 0), std::max(height, 0))
                                         : new Graphics(*m_image));
    // The image constructor took the whole image's size, so the area's size replaces it here.
    result->m_width = std::max(width, 0);
    result->m_height = std::max(height, 0);
    // Origins add up, since m_origin is absolute in the painter or image: an area at (5, 5) within
    // a context at (10, 20) starts at (15, 25).
    result->m_origin = m_origin + QPoint(withinReach(x), withinReach(y));
    const QRect area(result->m_origin, QSize(result->m_width, result->m_height));
    result->m_clip = m_clip ? m_clip->intersected(area) : area;
    // The settings are copied, so a later change in either context does not show in the other.
    result->m_foreColor = m_foreColor;
    result->m_textFont = m_textFont;
    result->m_textSize = m_textSize;
    result->m_bold = m_bold;
    result->m_italic = m_italic;
    result->m_underline = m_underline;
    result->m_penWidth = m_penWidth;
    result->m_penHeight = m_penHeight;
    return result;
}

QPaintDevice* Graphics::device() const
{
    return m_painter ? m_painter->device() : m_image;
}

QFont Graphics::font() const
{
    const std::optional<QFont> systemFont = SystemFonts::NamedSystemFont(m_textFont);
    QFont result = systemFont.value_or(QApplication::font());
    // A name that is no system font is used as a family name, with the application font supplying
    // the other attributes.
    if (!systemFont)
        result.setFamilies({m_textFont});
    if (m_textSize > 0) {
        // A point is a logical pixel here, whatever resolution the device claims.
        const QPaintDevice* target = device();
        // Without a usable resolution 72 is taken, which leaves the size as it is and avoids
        // dividing by zero.
        const int dpi = target && target->logicalDpiY() > 0 ? target->logicalDpiY() : 72;
        // Qt makes pixels from points by points * dpi / 72, and this factor cancels that: size 12
        // on a 96 dpi device becomes 9 points, which again gives 12 pixels.
        result.setPointSizeF(m_textSize * 72.0 / dpi);
    }
    result.setBold(m_bold);
    result.setItalic(m_italic);
    result.setUnderline(m_underline);
    return result;
}

void Graphics::drawLine(int x1, int y1, int x2, int y2)
{
    paint([&](QPainter& painter) {
        // A one-pixel square-capped pen covers both end pixels.
        QPen pen(m_foreColor, 1, Qt::SolidLine, Qt::SquareCap);
        // A borrowed painter may arrive with antialiasing on, so it is switched off for hard-edged
        // pixels.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(pen);
        painter.drawLine(QPoint(x1, y1), QPoint(x2, y2));
    });
}

// A QRect built from two corners includes both, hence the minus 1 in the far edges: x 10 with
// width 5 covers columns 10 to 14.
void Graphics::fillRect(int x, int y, int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    // The far edges are worked out in 64 bits, so that no edge overflows.
    const QRect area(QPoint(withinReach(x), withinReach(y)),
                     QPoint(withinReach(qint64{x} + width - 1), withinReach(qint64{y} + height - 1)));
    paint([&](QPainter& painter) { painter.fillRect(area, m_foreColor); });
}

void Graphics::clearRect(int x, int y, int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    const QRect area(QPoint(withinReach(x), withinReach(y)),
                     QPoint(withinReach(qint64{x} + width - 1), withinReach(qint64{y} + height - 1)));
    paint([&](QPainter& painter) {
        if (m_image) {
            // Painting a transparent colour in the normal mode would leave the pixels unchanged;
            // this mode sets colour and alpha to zero.
            painter.setCompositionMode(QPainter::CompositionMode_Clear);
            painter.fillRect(area, Qt::transparent);
            return;
        }
        painter.eraseRect(area);
    });
}

void Graphics::fillRoundRect(int x, int y, int width, int height, int arcWidth, int arcHeight)
{
    if (width <= 0 || height <= 0)
        return;
    paint([&](QPainter& painter) {
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_foreColor);
        // Qt takes radii, so an arc width of 10 passes 5; negative arcs count as 0 and give square
        // corners.
        painter.drawRoundedRect(QRectF(x, y, width, height), std::max(arcWidth, 0) / 2.0,
                                std::max(arcHeight, 0) / 2.0);
    });
}

// The pen has one thickness for all sides, so the larger of pen width and pen height is used.
void Graphics::drawRoundRect(int x, int y, int width, int height, int arcWidth, int arcHeight)
{
    if (width <= 0 || height <= 0)
        return;
    paint([&](QPainter& painter) {
        // The outline lies inside the rectangle: its centre line is inset by
        // half the pen.
        const qreal pen = std::max(m_penWidth, m_penHeight);
        // With a pen of 2, a rectangle from 0 to 20 gets its centre line from 1 to 19, so the ink
        // reaches exactly 0 and 20.
        const QRectF inner = QRectF(x, y, width, height).adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(QPen(m_foreColor, pen));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(inner, std::max(arcWidth, 0) / 2.0, std::max(arcHeight, 0) / 2.0);
    });
}

void Graphics::fillPolygon(const std::vector<QPoint>& points)
{
    // Fewer than three points enclose no area.
    if (points.size() < 3)
        return;
    paint([&](QPainter& painter) {
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_foreColor);
        painter.drawPolygon(points.data(), static_cast<int>(points.size()));
    });
}

void Graphics::drawString(const QString& text, int x, int y, int wrapWidth, bool condense)
{
    paint([&](QPainter& painter) {
        const QFont used = font();
        painter.setFont(used);
        painter.setPen(m_foreColor);
        const QFontMetricsF metrics(used, painter.device());
        // The text box is placed by its top while y is the baseline: y 20 with an ascent of 12
        // starts the box at 8.
        const qreal top = y - metrics.ascent();
        // Condensing needs a width to shorten to; without one the flag has no effect and the text
        // is drawn unwrapped.
        if (wrapWidth > 0 && condense) {
            const QString line = metrics.elidedText(text, Qt::ElideRight, wrapWidth);
            painter.drawText(QRectF(x, top, wrapWidth, metrics.height()),
                             Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, line);
            return;
        }
        const qreal width = wrapWidth > 0 ? wrapWidth : kUnbounded;
        painter.drawText(QRectF(x, top, width, kUnbounded), textFlags(wrapWidth), text);
    });
}

void Graphics::drawPicture(const Picture& picture, int x, int y, int destWidth, int destHeight, int sourceX,
                           int sourceY, int sourceWidth, int sourceHeight)
{
    if (destWidth <= 0 || destHeight <= 0)
        return;
    paint([&](QPainter& painter) {
        // Smoothing matters when source and destination sizes differ, as when a double-resolution
        // picture is drawn at half its size.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(QRect(withinReach(x), withinReach(y), destWidth, destHeight), picture.image(),
                          QRect(sourceX, sourceY, sourceWidth, sourceHeight));
    });
}

double Graphics::stringWidth(const QString& text) const
{
    return QFontMetricsF(font(), device()).horizontalAdvance(text);
}

int Graphics::stringHeight(const QString& text, int wrapWidth) const
{
    const QFontMetricsF metrics(font(), device());
    const qreal width = wrapWidth > 0 ? wrapWidth : kUnbounded;
    const QRectF bounds = metrics.boundingRect(QRectF(0, 0, width, kUnbounded), textFlags(wrapWidth), text);
    // Rounded up, so 15.2 gives 16 and a caller reserving this height does not cut off the last
    // line.
    return static_cast<int>(std::ceil(bounds.height()));
}

int Graphics::textHeight() const
{
    return static_cast<int>(std::ceil(QFontMetricsF(font(), device()).lineSpacing()));
}

int Graphics::textAscent() const
{
    // drawString subtracts the unrounded ascent, so a baseline placed at top plus this value puts
    // the text less than a pixel below top, never above it.
    return static_cast<int>(std::ceil(QFontMetricsF(font(), device()).ascent()));
}

} // namespace krax::graphics
