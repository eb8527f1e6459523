#pragma once

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QImage;
class QPaintDevice;
class QPainter;

namespace krax::graphics {

class Picture;

// A drawing context with the state that drawing code of desktop frameworks
// keeps in it: the drawing colour, the text font, size and boldness. It draws
// either through a painter that is already active (a control's paint handler)
// or into a picture's pixels, opening a painter for each operation, so that a
// picture's context can live as long as the picture.
//
// Coordinates are whole logical pixels; lines include both end points; text is
// placed by its baseline.
class Graphics
{
public:
    // Draws through `painter`, whose drawing area is width x height logical
    // pixels. The painter must outlive this object.
    Graphics(QPainter& painter, int width, int height);
    // Draws into `image`, which must outlive this object.
    explicit Graphics(QImage& image);

    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    int width() const { return m_width; }
    int height() const { return m_height; }

    QColor foreColor() const { return m_foreColor; }
    void setForeColor(const QColor& color) { m_foreColor = color; }
    // "System" (the default) stands for the application's font.
    QString textFont() const { return m_textFont; }
    void setTextFont(const QString& name) { m_textFont = name; }
    // In points, one point to a logical pixel as on the displays the program's
    // sizes were chosen for; 0 (the default) keeps the application font's size.
    // Kept in single precision.
    float textSize() const { return m_textSize; }
    void setTextSize(double size) { m_textSize = static_cast<float>(size); }
    bool bold() const { return m_bold; }
    void setBold(bool bold) { m_bold = bold; }
    bool italic() const { return m_italic; }
    void setItalic(bool italic) { m_italic = italic; }
    bool underline() const { return m_underline; }
    void setUnderline(bool underline) { m_underline = underline; }
    // The pen size of outlines (drawRoundRect), at least 1.
    int penWidth() const { return m_penWidth; }
    void setPenWidth(int width) { m_penWidth = width < 1 ? 1 : width; }
    int penHeight() const { return m_penHeight; }
    void setPenHeight(int height) { m_penHeight = height < 1 ? 1 : height; }

    // A context for the area (x, y, width, height) of this one: its origin is
    // the area's top-left corner, it draws nothing outside the area (nor
    // outside this context's own area, when this one is clipped), and it
    // starts with this context's drawing colour and text settings. It draws
    // through the same painter or picture and must not outlive this context.
    std::unique_ptr<Graphics> clip(int x, int y, int width, int height) const;

    // The font that the text settings describe, for this context's device.
    QFont font() const;

    void drawLine(int x1, int y1, int x2, int y2);
    void fillRect(int x, int y, int width, int height);
    // Makes the area fully transparent (on a picture) or clears it to the
    // painter's background.
    void clearRect(int x, int y, int width, int height);
    // A rectangle with rounded corners whose arcs are arcWidth wide and
    // arcHeight high (a corner's radius is half of each), filled or outlined
    // with the pen size inside the rectangle.
    void fillRoundRect(int x, int y, int width, int height, int arcWidth, int arcHeight);
    void drawRoundRect(int x, int y, int width, int height, int arcWidth, int arcHeight);
    // The polygon through the points, filled.
    void fillPolygon(const std::vector<QPoint>& points);
    // The text with its first baseline at y. A wrap width above 0 wraps the
    // text at that width, or with `condense` shortens it to one line of that
    // width ending in an ellipsis.
    void drawString(const QString& text, int x, int y, int wrapWidth = 0, bool condense = false);
    // The source rectangle of the picture drawn into the destination
    // rectangle, honouring the picture's transparency.
    void drawPicture(const Picture& picture, int x, int y, int destWidth, int destHeight, int sourceX,
                     int sourceY, int sourceWidth, int sourceHeight);

    double stringWidth(const QString& text) const;
    // The height of the text wrapped at the width (not wrapped for 0 or less).
    int stringHeight(const QString& text, int wrapWidth) const;
    // The height of one line: ascent, descent and leading.
    int textHeight() const;
    int textAscent() const;

private:
    template <typename Action>
    void paint(Action action);
    QPaintDevice* device() const;

    QPainter* m_painter = nullptr;
    QImage* m_image = nullptr;
    int m_width = 0;
    int m_height = 0;
    // Where this context's origin lies in the painter's or picture's
    // coordinates, and the area it may draw in there (none: unclipped).
    QPoint m_origin;
    std::optional<QRect> m_clip;
    QColor m_foreColor = Qt::black;
    QString m_textFont = QStringLiteral("System");
    float m_textSize = 0;
    bool m_bold = false;
    bool m_italic = false;
    bool m_underline = false;
    int m_penWidth = 1;
    int m_penHeight = 1;
};

} // namespace krax::graphics
