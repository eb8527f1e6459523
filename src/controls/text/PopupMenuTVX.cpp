/*
 * Builds combo box rows out of text, tag and icon, and selects them again later. The tag is stored
 * as the row's item data, where the search reads it back when a selection is asked for by tag.
 * Both ways of giving a row an icon end in a pixmap whose device pixel ratio sets its size in
 * points. The search answers -1 when nothing matches, which is also the combo box's index for no
 * selection, so a failed search can be passed straight on.
 */
#include "controls/text/PopupMenuTVX.h"

#include "graphics/ExtensionRectControl.h"
#include "graphics/NilObjectException.h"

#include <QIcon>
#include <QPixmap>

#include <algorithm>
#include <stdexcept>

namespace krax::controls {

PopupMenuTVX::PopupMenuTVX(QWidget* parent)
    : QComboBox(parent)
{}

PopupMenuTVX::~PopupMenuTVX() = default;

void PopupMenuTVX::AddRowWithTagTVX(const QString& text, const QVariant& tag,
                                    const graphics::PictureTVX* icon)
{
    addItem(text);
    // The new row is found by its position, since other rows may have the same text.
    const int row = count() - 1;
    setItemData(row, tag);
    if (!icon)
        return;

    QPixmap image;
    // Only a scale of exactly 2 takes the double picture; 1.5 or 3 takes the normal one.
    if (graphics::ExtensionRectControl::BackingScaleFactorTVX(this) == 2.0f) {
        // The double-resolution pixels, shown at the normal picture's size.
        if (!icon->Pic || !icon->Pic2x)
            throw graphics::NilObjectException("the icon has no picture for this scale");
        const QSize points = icon->Pic->image().size();
        QImage pixels = icon->Pic2x->image();
        // A normal picture of 16 by 16 needs 32 by 32 pixels here; one of 30 by 32 is stretched to
        // fit.
        if (pixels.size() != points * 2)
            pixels = pixels.scaled(points * 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        image = QPixmap::fromImage(pixels);
        image.setDevicePixelRatio(2.0);
    } else {
        if (!icon->Pic)
            throw graphics::NilObjectException("the icon has no picture for this scale");
        image = QPixmap::fromImage(icon->Pic->image());
    }
    setItemIcon(row, QIcon(image));
}

int PopupMenuTVX::FindRow(const QVariant& value, bool byTag) const
{
    const QString valueText = value.toString();
    for (int row = 0; row < count(); ++row) {
        const bool matches =
            byTag ? itemData(row) == value : itemText(row).compare(valueText, Qt::CaseInsensitive) == 0;
        if (matches)
            return row;
    }
    return -1;
}

void PopupMenuTVX::SetPopupSelectionTVX(const QVariant& value, bool byTag, const QVariant& fallback,
                                        bool fallbackIsValue)
{
    int row = FindRow(value, byTag);
    if (row < 0) {
        if (fallbackIsValue) {
            row = FindRow(fallback, byTag);
        } else {
            // A fallback that cannot be read as a number becomes 0 and so selects the first row.
            row = fallback.toInt();
            if (row == -2)
                row = -1;
        }
    }
    setCurrentIndex(row);
}

void PopupMenuTVX::SetPopMenuIconTVX(qint32 row, QPixmap* image)
{
    if (row < 0 || row >= count())
        throw std::out_of_range("no such row in the pop-up menu");
    if (!image || image->isNull())
        throw graphics::NilObjectException("no image for the pop-up menu row");

    const int side = std::max(image->width(), image->height());
    // An image of 20 by 32 becomes 32 by 32, and the ratio 32 / 16 = 2 then shows it at 16 points.
    if (image->width() != image->height())
        *image = image->scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    image->setDevicePixelRatio(double(side) / kMenuIconPoints);
    setItemIcon(row, QIcon(*image));
}

} // namespace krax::controls
