#pragma once

#include <QImage>
#include <QPainter>
#include <QtMath>

namespace krax::test {

// Simple measures of pictures, for telling artwork apart in tests.
class ImageMetrics
{
public:
    // Mean absolute difference per channel (0 .. 255) between two pictures of one
    // size, composited over mid grey so that transparency counts too.
    static double difference(const QImage& a, const QImage& b)
    {
        const QImage x = overGrey(a);
        const QImage y = overGrey(b);
        if (x.size() != y.size() || x.isNull())
            return 255.0;
        double total = 0;
        for (int row = 0; row < x.height(); ++row) {
            for (int column = 0; column < x.width(); ++column) {
                const QRgb p = x.pixel(column, row);
                const QRgb q = y.pixel(column, row);
                total += qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q)) + qAbs(qBlue(p) - qBlue(q));
            }
        }
        return total / (3.0 * x.width() * x.height());
    }

    // How much the picture changes across its wrap-around edges (last column to
    // first, last row to first), relative to how much it changes across its middle
    // lines or, where that is less, between neighbours anywhere inside. About 1 or
    // less for a tile that repeats seamlessly; well above 1 for a visible seam.
    static double seamRatio(const QImage& image)
    {
        const QImage x = image.convertToFormat(QImage::Format_RGB32);
        const int w = x.width();
        const int h = x.height();
        auto delta = [&](int c1, int r1, int c2, int r2) {
            const QRgb p = x.pixel(c1, r1);
            const QRgb q = x.pixel(c2, r2);
            return double(qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q)) + qAbs(qBlue(p) - qBlue(q)));
        };
        double seam = 0;
        double middle = 0;
        double inside = 0;
        int insideCount = 0;
        for (int r = 0; r < h; ++r) {
            seam += delta(w - 1, r, 0, r);
            middle += delta(w / 2 - 1, r, w / 2, r);
        }
        for (int c = 0; c < w; ++c) {
            seam += delta(c, h - 1, c, 0);
            middle += delta(c, h / 2 - 1, c, h / 2);
        }
        for (int r = 0; r < h - 1; ++r) {
            for (int c = 0; c < w - 1; ++c) {
                inside += delta(c, r, c + 1, r) + delta(c, r, c, r + 1);
                insideCount += 2;
            }
        }
        const double edges = w + h;
        return (seam / edges) / qMax(1.0, qMax(middle / edges, inside / insideCount));
    }

    static int transparentPixels(const QImage& image)
    {
        const QImage x = image.convertToFormat(QImage::Format_ARGB32);
        int count = 0;
        for (int row = 0; row < x.height(); ++row) {
            for (int column = 0; column < x.width(); ++column) {
                if (qAlpha(x.pixel(column, row)) == 0)
                    ++count;
            }
        }
        return count;
    }

    static int opaquePixels(const QImage& image)
    {
        const QImage x = image.convertToFormat(QImage::Format_ARGB32);
        int count = 0;
        for (int row = 0; row < x.height(); ++row) {
            for (int column = 0; column < x.width(); ++column) {
                if (qAlpha(x.pixel(column, row)) == 255)
                    ++count;
            }
        }
        return count;
    }

private:
    static QImage overGrey(const QImage& image)
    {
        QImage flat(image.size(), QImage::Format_RGB32);
        flat.fill(QColor(128, 128, 128));
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
        painter.end();
        return flat;
    }
};

} // namespace krax::test
