#pragma once

#include "controls/sidebar_listbox/Listbox.h"
#include "controls/sidebar_listbox/SidebarListboxCellData.h"
#include "controls/sidebar_listbox/SidebarListboxData.h"
#include "foundation/values/Variant.h"
#include "graphics/PictureTVX.h"

#include <QColor>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace krax::controls {

class SidebarListboxPainter;

// The list box that draws every cell itself, in one of seven background
// styles, with section header rows, folder rows, count badges, drawn cell
// checkboxes, row icons and a row that heads the whole list and stays at the
// top while the list scrolls. It keeps header rows out of the selection,
// selects rows by typing their first letters, lets columns be resized from
// inside the rows and fits column widths to their content.
//
// Each row carries a SidebarListboxData and each used cell a
// SidebarListboxCellData in the list box's own tags; the row and cell tags
// that users read and write are fields of those records.
//
// Events for the window that places the list: the answered ones are
// handlers (an absent handler answers false, or no picture); the others are
// signals. The list raises them after its own handling as described at each.
class SidebarListbox : public Listbox
{
    Q_OBJECT

public:
    // Values of BackgroundStyle; any other value paints as Default.
    static constexpr qint32 Default = 0;
    static constexpr qint32 Striped = 1;
    static constexpr qint32 SourcesList = 2;
    static constexpr qint32 Dark = 3;
    static constexpr qint32 Duranium = 4;
    static constexpr qint32 DuraniumRounded = 5;
    static constexpr qint32 StripedBars = 6;

    using KeyDownHandler = std::function<bool(const QString& key)>;
    using CellTextPaintHandler =
        std::function<bool(graphics::Graphics& g, qint32 row, qint32 column, qint32 x, qint32 y)>;
    using CellBackgroundPaintHandler = std::function<bool(graphics::Graphics& g, qint32 row, qint32 column)>;
    using GetCustomRowIconHandler = std::function<std::optional<graphics::PictureTVX>(qint32 row)>;
    using DragReorderRowsHandler = std::function<bool(qint32 newPosition, qint32 parentRow)>;
    using MouseDownHandler =
        std::function<bool(qint32 x, qint32 y, qint32 xInColumn, qint32 row, qint32 column)>;
    using CellClickHandler = std::function<bool(qint32 row, qint32 column, qint32 x, qint32 y)>;
    using DragRowHandler = std::function<bool(DragItem& item, qint32 row)>;
    using CompareRowsHandler = std::function<bool(qint32 row1, qint32 row2, qint32 column, qint32& result)>;
    using GetCustomCellWidthHandler = std::function<bool(qint32 row, qint32 column, qint32& width)>;
    using ConstructContextualMenuHandler = std::function<bool(QMenu& base, qint32 x, qint32 y)>;
    using HeaderPressedHandler = std::function<bool(qint32 column)>;
    using MouseWheelHandler = std::function<bool(qint32 x, qint32 y, qint32 deltaX, qint32 deltaY)>;

    explicit SidebarListbox(QWidget* parent = nullptr);
    ~SidebarListbox() override;

    // --- properties ---
    qint32 BackgroundStyle() const { return m_backgroundStyle; }
    // Stores the style and repaints every cell.
    void SetBackgroundStyle(qint32 style);
    bool HasRightBorder() const { return m_hasRightBorder; }
    void SetHasRightBorder(bool hasRightBorder);
    bool SearchOnKeydown() const { return m_searchOnKeydown; }
    void SetSearchOnKeydown(bool search) { m_searchOnKeydown = search; }
    qint32 DefaultSearchColumn() const { return m_defaultSearchColumn; }
    void SetDefaultSearchColumn(qint32 column) { m_defaultSearchColumn = column; }
    // -1 and 0 both mean the first column.
    qint32 CustomRowPictureColumn() const { return m_customRowPictureColumn; }
    void SetCustomRowPictureColumn(qint32 column) { m_customRowPictureColumn = column; }
    // Follows the keyboard focus.
    bool HasFocus() const { return m_hasFocus; }
    void SetHasFocus(bool hasFocus) { m_hasFocus = hasFocus; }
    bool SkipDefaultIndent() const { return m_skipDefaultIndent; }
    void SetSkipDefaultIndent(bool skip) { m_skipDefaultIndent = skip; }
    // Follows the mouse entering and leaving; the list itself never reads it.
    bool MouseWithinBounds() const { return m_mouseWithinBounds; }
    void SetMouseWithinBounds(bool within) { m_mouseWithinBounds = within; }
    qint32 LastClickedRow() const { return m_lastClickedRow; }
    void SetLastClickedRow(qint32 row) { m_lastClickedRow = row; }
    qint32 LastClickedColumn() const { return m_lastClickedColumn; }
    void SetLastClickedColumn(qint32 column) { m_lastClickedColumn = column; }
    bool CompareRowsCellTag() const { return m_compareRowsCellTag; }
    void SetCompareRowsCellTag(bool compareTags) { m_compareRowsCellTag = compareTags; }
    bool ColumnsResizableFromRows() const { return m_columnsResizableFromRows; }
    // Only stores; nothing is repainted.
    void SetColumnsResizableFromRows(bool resizable) { m_columnsResizableFromRows = resizable; }
    bool ShowGridLines() const { return m_showGridLines; }
    void SetShowGridLines(bool show);
    // The first selected row, -1 for none. Setting -1, or a row of the list
    // that is not a header row, selects it and raises change(); any other
    // value is ignored.
    qint32 ListIndex() const { return Listbox::ListIndex(); }
    void SetListIndex(qint32 row);
    qint32 CellTextSize() const { return m_cellTextSize; }
    void SetCellTextSize(qint32 size);
    QString CellTextFont() const { return m_cellTextFont; }
    void SetCellTextFont(const QString& font);

    // Read-only state kept by the input handling and painting.
    qint32 MouseDownX() const { return m_mouseDownX; }
    qint32 MouseDownY() const { return m_mouseDownY; }
    double LastKeyPressedAt() const { return m_lastKeyPressedAt; }
    QString LastKeyPressed() const { return m_lastKeyPressed; }
    qint32 LastCellClickColumn() const { return m_lastCellClickColumn; }
    qint32 LastCellClickRow() const { return m_lastCellClickRow; }
    QColor OddRowColor() const { return m_oddRowColor; }
    QColor EvenRowColor() const { return m_evenRowColor; }
    QString CurrentAppleTheme() const { return m_currentAppleTheme; }
    bool CurrentlyResizingColumn() const { return m_currentlyResizingColumn; }
    qint32 ColumnDownDistToEnd() const { return m_columnDownDistToEnd; }
    qint32 ColumnDownLocalStart() const { return m_columnDownLocalStart; }
    qint32 ColumnDownNum() const { return m_columnDownNum; }
    bool CurrentlyPressingHeader() const { return m_currentlyPressingHeader; }
    qint32 LastCustomHeaderRowDrawnAs() const { return m_lastCustomHeaderRowDrawnAs; }
    bool TextShadowEnabled() const { return m_textShadowEnabled; }
    QColor TextShadowColor() const { return m_textShadowColor; }

    // --- rows (the framework's operations, replaced) ---
    using Listbox::AddRow;
    // One row with the texts in cells 0, 1, ...; a default row record.
    void AddRow(const QStringList& texts) override;
    void AddFolder(const QString& text) override;
    // The indent becomes the pixel offset of the new row's first column.
    void InsertRow(qint32 row, const QString& text, qint32 indent) override;
    void RemoveRow(qint32 row) override;
    void DeleteAllRows() override;
    // Stores the check and raises cellAction, changed or not.
    void SetCellCheck(qint32 row, qint32 column, bool checked) override;
    // Does nothing for the column already sorted.
    void PressHeader(qint32 column) override;

    // The users' tags, kept in the records. A row or column outside the list
    // throws OutOfBoundsException.
    foundation::Variant RowTag(qint32 row);
    void SetRowTag(qint32 row, const foundation::Variant& tag);
    foundation::Variant CellTag(qint32 row, qint32 column);
    void SetCellTag(qint32 row, qint32 column, const foundation::Variant& tag);

    // --- the list's own operations ---
    void AddRowSmartTVX(const QString& text, bool isHeader, const foundation::Variant& rowTag,
                        const std::optional<graphics::PictureTVX>& picture, qint32 indent);
    void InsertRowSmartTVX(qint32 row, const QString& text, bool isHeader, const foundation::Variant& rowTag,
                           const std::optional<graphics::PictureTVX>& picture, qint32 indent,
                           bool isEntireListHeader);
    virtual bool RowInBounds(qint32 row) const;
    virtual bool ColumnInBounds(qint32 column) const;
    bool CellInBounds(qint32 row, qint32 column) const;
    qint32 GetRowTextIndent(qint32 row, qint32 column);
    void SetSelectionFromXY(qint32 x, qint32 y);
    qint32 RowTypeForIndex(qint32 row);
    void AddFolderSmartTVX(const QString& text, bool isHeader, const foundation::Variant& rowTag,
                           const std::optional<graphics::PictureTVX>& picture, qint32 indent);
    void InsertFolder(qint32 row, const QString& text, bool isHeader, const foundation::Variant& rowTag,
                      const std::optional<graphics::PictureTVX>& picture, qint32 indent);
    bool RowShowCount(qint32 row);
    void SetRowShowCount(qint32 row, bool show);
    foundation::Variant RowCountBoxValue(qint32 row);
    void SetRowCountBoxValue(qint32 row, const foundation::Variant& value);
    // False for a row outside the list.
    bool RowIsHeader(qint32 row);
    void SetRowIsHeader(qint32 row, bool isHeader);
    qint32 LastListIndex() const { return m_lastListIndex; }
    void SetHighlightRow(qint32 row);
    qint32 GetHighlightRow() const { return m_dragHighlightRow; }
    void AdjustColumnWidths();
    void AddRowWithCellTagsTVX(const QString& text, const std::vector<foundation::Variant>& cellTags);
    void AddRowWithColumnsTVX(const QStringList& texts);
    void SetProperListTextStyle(graphics::Graphics& g, qint32 row, qint32 column);
    // useFramework: the list's own lookup; otherwise only x counts, and a
    // point on the edge between two columns belongs to the left one.
    qint32 ColumnFromXY(qint32 x, qint32 y, bool useFramework) const;
    void SetListboxSelection(const foundation::Variant& tag, const foundation::Variant& secondTag,
                             qint32 fallbackRow);
    void AddRowWithRowTagAndCellTagsTVX(const QString& text, const foundation::Variant& rowTag,
                                        const std::vector<foundation::Variant>& cellTags);
    QString GetActualColumnWidths(qint32 minimumWidth) const;
    // Clears a heading index or sorted column that falls beyond the new last
    // column; below 1 throws OutOfBoundsException.
    void SetColumnCount(qint32 count);
    void SetSortedColumn(qint32 column);
    void SetHeadingIndex(qint32 column);
    void SetRowPictureRetina(qint32 row, const std::optional<graphics::PictureTVX>& picture);
    // With askOwner, a row without a picture asks GetCustomRowIcon, and keeps
    // a picture answered.
    std::optional<graphics::PictureTVX> RowPictureRetina(qint32 row, bool askOwner);
    bool UseAltRowTextColor(qint32 row);
    void SetRowTextColor(qint32 row, const QColor& color);
    void SetUseAltRowTextColor(qint32 row, bool use);
    QColor RowTextColor(qint32 row);
    bool ActualRowIsEntireListHeaderTVX(qint32 row);
    void SetActualRowIsEntireListHeaderTVX(qint32 row, bool isHeader);
    qint32 SelEndIndex() const;
    // The list's text size, copied to CellTextSize.
    void SetTextSize(double size);
    void SetRowDarorTVX(qint32 row, qint32 level);
    qint32 RowDarorTVX(qint32 row);
    qint32 AbsoluteCellTextIndentTVX(qint32 row, qint32 column);
    qint32 AbsoluteCellIndentTVX(qint32 row, qint32 column);
    qint32 AbsoluteCellExtrasWidthTVX(qint32 row, qint32 column);
    // Whole rows of RowHeight that fit the control's height (heading included).
    qint32 VisibleRowCountTVX() const;
    qint32 GetTotalColumnWidths() const;
    void SetCellHasCheckBoxTVX(qint32 row, qint32 column, bool hasCheckbox);
    bool CellHasCheckboxTVX(qint32 row, qint32 column);
    void UpdateScrollbar();
    bool VisualRowIsEntireListHeaderTVX(qint32 row);

    // The size of a drawn cell checkbox: that of the ticked picture, or 16 by
    // 16 when the picture cannot be had.
    static QSize CellCheckboxSize();

    // --- events ---
    void SetKeyDownHandler(KeyDownHandler handler) { m_keyDown = std::move(handler); }
    void SetCellTextPaintHandler(CellTextPaintHandler handler) { m_cellTextPaint = std::move(handler); }
    void SetCellBackgroundPaintHandler(CellBackgroundPaintHandler handler)
    {
        m_cellBackgroundPaint = std::move(handler);
    }
    void SetGetCustomRowIconHandler(GetCustomRowIconHandler handler)
    {
        m_getCustomRowIcon = std::move(handler);
    }
    void SetDragReorderRowsHandler(DragReorderRowsHandler handler) { m_dragReorderRows = std::move(handler); }
    void SetMouseDownHandler(MouseDownHandler handler) { m_mouseDown = std::move(handler); }
    void SetCellClickHandler(CellClickHandler handler) { m_cellClick = std::move(handler); }
    void SetDragRowHandler(DragRowHandler handler) { m_dragRow = std::move(handler); }
    void SetCompareRowsHandler(CompareRowsHandler handler) { m_compareRows = std::move(handler); }
    void SetGetCustomCellWidthHandler(GetCustomCellWidthHandler handler)
    {
        m_getCustomCellWidth = std::move(handler);
    }
    void SetConstructContextualMenuHandler(ConstructContextualMenuHandler handler)
    {
        m_constructContextualMenu = std::move(handler);
    }
    void SetHeaderPressedHandler(HeaderPressedHandler handler) { m_headerPressed = std::move(handler); }
    void SetMouseWheelHandler(MouseWheelHandler handler) { m_mouseWheel = std::move(handler); }

signals:
    // After header rows are kept out of a new selection, and after every
    // accepted assignment to ListIndex.
    void change();
    void doubleClick();
    // At the end of the list's opening.
    void opened();
    void mouseUp(qint32 x, qint32 y);
    void mouseDrag(qint32 x, qint32 y);
    void collapseRow(qint32 row);
    void mouseMove(qint32 x, qint32 y);
    // Declared for owners that supply their own scroll bar; never raised.
    void acquireCustomScrollbar();
    void expandRow(qint32 row);
    void keyUp(const QString& key);
    void cellAction(qint32 row, qint32 column);
    // First thing in every UpdateScrollbar.
    void updateScrollbar();

protected:
    // The framework's events, handled.
    void OpenEvent() override;
    bool CellBackgroundPaint(graphics::Graphics& g, qint32 row, qint32 column) override;
    bool CellTextPaint(graphics::Graphics& g, qint32 row, qint32 column, qint32 x, qint32 y) override;
    bool KeyDown(const QString& key) override;
    void KeyUp(const QString& key) override;
    void Change() override;
    bool CellClick(qint32 row, qint32 column, qint32 x, qint32 y) override;
    void CellAction(qint32 row, qint32 column) override;
    bool MouseDown(qint32 x, qint32 y) override;
    void MouseUp(qint32 x, qint32 y) override;
    void MouseDrag(qint32 x, qint32 y) override;
    void MouseMove(qint32 x, qint32 y) override;
    void MouseEnter() override;
    void MouseExit() override;
    bool MouseWheel(qint32 x, qint32 y, qint32 deltaX, qint32 deltaY) override;
    void DoubleClick() override;
    void CollapseRow(qint32 row) override;
    void ExpandRow(qint32 row) override;
    void GotFocus() override;
    void LostFocus() override;
    bool DragReorderRows(qint32 newPosition, qint32 parentRow) override;
    bool DragRow(DragItem& item, qint32 row) override;
    bool CompareRows(qint32 row1, qint32 row2, qint32 column, qint32& result) override;
    bool ConstructContextualMenu(QMenu& base, qint32 x, qint32 y) override;
    bool HeaderPressed(qint32 column) override;

private:
    friend class SidebarListboxPainter;

    // The framework's three-argument folder insert is not offered: folders
    // go in with their record through the six-argument InsertFolder.
    void InsertFolder(qint32 row, const QString& text, qint32 indent) override;

    SidebarListboxData& PrivateRowData(qint32 row);
    void SetPrivateRowData(qint32 row, SidebarListboxData record);
    SidebarListboxCellData& PrivateCellData(qint32 row, qint32 column);
    void SetPrivateCellData(qint32 row, qint32 column, SidebarListboxCellData record);
    bool HandleKeyDownSearch(const QString& key);
    void Handle_DoubleClick();
    void FinishAddedRow(qint32 row, qint32 columnZeroOffset, SidebarListboxData record, bool redraw);
    // The owner's painting events, for the painter.
    bool RaiseCellBackgroundPaint(graphics::Graphics& g, qint32 row, qint32 column);
    bool RaiseCellTextPaint(graphics::Graphics& g, qint32 row, qint32 column, qint32 x, qint32 y);

    std::unique_ptr<SidebarListboxPainter> m_painter;

    qint32 m_backgroundStyle = 0;
    bool m_hasRightBorder = false;
    qint32 m_mouseDownX = 0;
    qint32 m_mouseDownY = 0;
    bool m_searchOnKeydown = false;
    qint32 m_defaultSearchColumn = 0;
    double m_lastKeyPressedAt = 0;
    QString m_lastKeyPressed;
    qint32 m_customRowPictureColumn = 0;
    bool m_hasFocus = false;
    qint32 m_dragHighlightRow = -1;
    qint32 m_lastListIndex = -1;
    qint32 m_lastCellClickColumn = 0;
    qint32 m_lastCellClickRow = 0;
    bool m_skipDefaultIndent = false;
    bool m_mouseWithinBounds = false;
    qint32 m_lastClickedRow = 0;
    qint32 m_lastClickedColumn = 0;
    QColor m_textShadowColor = Qt::black;
    bool m_textShadowEnabled = false;
    QColor m_oddRowColor;
    QColor m_evenRowColor;
    QString m_currentAppleTheme;
    bool m_compareRowsCellTag = false;
    bool m_columnsResizableFromRows = false;
    bool m_currentlyResizingColumn = false;
    qint32 m_columnDownDistToEnd = 0;
    qint32 m_columnDownLocalStart = 0;
    qint32 m_columnDownNum = 0;
    bool m_showGridLines = false;
    bool m_currentlyPressingHeader = false;
    QString m_cellTextFont;
    qint32 m_cellTextSize = 0;
    qint32 m_lastCustomHeaderRowDrawnAs = -1;

    KeyDownHandler m_keyDown;
    CellTextPaintHandler m_cellTextPaint;
    CellBackgroundPaintHandler m_cellBackgroundPaint;
    GetCustomRowIconHandler m_getCustomRowIcon;
    DragReorderRowsHandler m_dragReorderRows;
    MouseDownHandler m_mouseDown;
    CellClickHandler m_cellClick;
    DragRowHandler m_dragRow;
    CompareRowsHandler m_compareRows;
    GetCustomCellWidthHandler m_getCustomCellWidth;
    ConstructContextualMenuHandler m_constructContextualMenu;
    HeaderPressedHandler m_headerPressed;
    MouseWheelHandler m_mouseWheel;
};

} // namespace krax::controls
