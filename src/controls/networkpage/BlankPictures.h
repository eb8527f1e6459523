#pragma once

#include <QObject>
#include <QTextObjectInterface>
#include <QVariant>

class QTextDocument;

namespace krax::controls {

// Lays out and draws the pictures of a document as blank space, at the size
// their format gives them (a point when it gives none), without looking
// their names up anywhere.
//
// Qt's own picture handler resolves a picture's name before it asks the
// document for it: on a screen scaled by two it looks on disk for
// "<name>@2x" beside whatever file, device or relative path the name gives.
// Installed in a document's layout, this handler takes that job for every
// picture of the document, so no name of a page reaches the disk.
class BlankPictures : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    // Takes over the pictures of the document's layout; the layout owns the
    // handler.
    static void InstallIn(QTextDocument& document);

    // What a page from the network gets for a resource it names: a blank
    // pixel, a picture that shows nothing and, as a style sheet or a page, is
    // no text at all. It must be a picture, whatever kind of resource was
    // asked for: given no picture, the text engine reads a file of the
    // picture's name by itself, and it keeps one answer per name for every
    // kind.
    static QVariant NothingShown();

    QSizeF intrinsicSize(QTextDocument* document, int positionInDocument, const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int positionInDocument,
                    const QTextFormat& format) override;

private:
    explicit BlankPictures(QObject* parent);
};

} // namespace krax::controls
