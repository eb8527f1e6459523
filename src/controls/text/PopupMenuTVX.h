#pragma once

#include "graphics/PictureTVX.h"

#include <QComboBox>
#include <QString>
#include <QVariant>

class QPixmap;

namespace krax::controls {

// A pop-up menu whose rows carry a tag (the row's item data) and may carry
// an icon, and that selects a row by tag or by text with a fallback.
class PopupMenuTVX : public QComboBox
{
    Q_OBJECT

public:
    // The size in points of an icon set through SetPopMenuIconTVX.
    static constexpr int kMenuIconPoints = 16;

    explicit PopupMenuTVX(QWidget* parent = nullptr);
    ~PopupMenuTVX() override;

    // Adds a row at the end, tags it and, with an icon, shows the pair's
    // picture for the window's backing scale at the size of the normal-
    // resolution picture. A missing picture throws graphics::NilObjectException
    // after the row and its tag have been added.
    void AddRowWithTagTVX(const QString& text, const QVariant& tag, const graphics::PictureTVX* icon);

    // Selects the first row whose tag equals `value` (byTag) or whose text
    // equals it as text, ignoring letter case. When none does: with
    // `fallbackIsValue`, the first row that matches `fallback` the same way,
    // else no row; otherwise `fallback` is a row index, -2 meaning no row.
    void SetPopupSelectionTVX(const QVariant& value, bool byTag, const QVariant& fallback,
                              bool fallbackIsValue);

    // Gives the row the image, made kMenuIconPoints by kMenuIconPoints points
    // (its pixels kept; an oblong image is stretched square). The caller's
    // image is changed to that size too. A row that does not exist throws
    // std::out_of_range; no image throws graphics::NilObjectException.
    void SetPopMenuIconTVX(qint32 row, QPixmap* image);

private:
    int FindRow(const QVariant& value, bool byTag) const;
};

} // namespace krax::controls
