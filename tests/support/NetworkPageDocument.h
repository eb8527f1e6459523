#pragma once

#include <QImage>
#include <QTextDocument>
#include <QUrl>
#include <QVariant>

namespace krax::test {

// A text document that answers every resource with a blank pixel, as the
// HTML view does for a page from the network: for laying out rebuilt pages
// as the view would, without the view.
class NetworkPageDocument : public QTextDocument
{
protected:
    QVariant loadResource(int, const QUrl&) override
    {
        QImage blank(1, 1, QImage::Format_ARGB32_Premultiplied);
        blank.fill(Qt::transparent);
        return blank;
    }
};

} // namespace krax::test
