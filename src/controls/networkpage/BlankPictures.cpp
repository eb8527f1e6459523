/*
 * Replaces the picture handling of a document's layout: once InstallIn has registered the handler,
 * the layout asks intrinsicSize for the room each picture takes and drawObject leaves that room
 * unpainted.
 */
#include "controls/networkpage/BlankPictures.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QTextDocument>
#include <QTextFormat>

namespace krax::controls {

BlankPictures::BlankPictures(QObject* parent)
    : QObject(parent)
{}

void BlankPictures::InstallIn(QTextDocument& document)
{
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    // Registered with the current layout only: a document given another layout needs InstallIn
    // again.
    layout->registerHandler(QTextFormat::ImageObject, new BlankPictures(layout));
}

QVariant BlankPictures::NothingShown()
{
    QImage blank(1, 1, QImage::Format_ARGB32_Premultiplied);
    blank.fill(Qt::transparent);
    return blank;
}

QSizeF BlankPictures::intrinsicSize(QTextDocument*, int, const QTextFormat& format)
{
    // As a picture of a single point is scaled: a side the format leaves out
    // follows the other one.
    const QTextImageFormat picture = format.toImageFormat();
    const bool hasWidth = picture.hasProperty(QTextFormat::ImageWidth);
    const bool hasHeight = picture.hasProperty(QTextFormat::ImageHeight);
    // A width of 40 alone gives 40 by 40, and a height alone works likewise. Negative sides become
    // 0.
    const qreal width = hasWidth ? picture.width() : hasHeight ? picture.height() : 1;
    const qreal height = hasHeight ? picture.height() : width;
    return {qMax<qreal>(0, qRound(width)), qMax<qreal>(0, qRound(height))};
}

void BlankPictures::drawObject(QPainter*, const QRectF&, QTextDocument*, int, const QTextFormat&) {}

} // namespace krax::controls
