#pragma once

#include <QApplication>
#include <QFont>

namespace krax::test {

// The program's font, or one a good deal larger as a desktop may set it,
// for as long as the object lives.
class ScopedApplicationFont
{
public:
    explicit ScopedApplicationFont(double scale)
        : m_saved(QApplication::font())
    {
        QFont font = m_saved;
        if (font.pointSizeF() > 0)
            font.setPointSizeF(font.pointSizeF() * scale);
        else
            font.setPixelSize(qRound(font.pixelSize() * scale));
        QApplication::setFont(font);
    }
    ~ScopedApplicationFont() { QApplication::setFont(m_saved); }

private:
    QFont m_saved;
};

} // namespace krax::test
