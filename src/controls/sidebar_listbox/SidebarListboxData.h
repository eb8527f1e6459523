#pragma once

#include "foundation/values/Variant.h"
#include "graphics/PictureTVX.h"

#include <QColor>

#include <optional>

namespace krax::controls {

// What a sidebar list keeps about one of its rows: its kind, header flags,
// icon, count badge, text colour, indent level and the tag its user gave it.
struct SidebarListboxData
{
    SidebarListboxData() = default;
    SidebarListboxData(bool rowIsHeader, std::optional<graphics::PictureTVX> rowPicture, qint32 rowType,
                       foundation::Variant rowTag, bool rowIsEntireListHeader)
        : RowIsHeader(rowIsHeader)
        , RowPicture(std::move(rowPicture))
        , RowType(rowType)
        , RowTag(std::move(rowTag))
        , RowIsEntireListHeader(rowIsEntireListHeader)
    {}

    // A section header: drawn in the header look and never selected.
    bool RowIsHeader = false;
    std::optional<graphics::PictureTVX> RowPicture;
    // 0 an ordinary row, 1 a folder.
    qint32 RowType = 0;
    foundation::Variant RowTag;
    bool RowShowCount = false;
    // A number or a text.
    foundation::Variant RowCountBoxValue;
    QColor RowTextColor = Qt::black;
    bool UseAltRowTextColor = false;
    // Row 0 with this flag heads the whole list (see SidebarListbox).
    bool RowIsEntireListHeader = false;
    // Indent level: each level moves the first column's content 12 pixels right.
    qint32 RowDaror = 0;
};

} // namespace krax::controls
