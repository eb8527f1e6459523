#pragma once

#include "controls/sidebar_listbox/DragItem.h"
#include "controls/sidebar_listbox/ListColumn.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <any>
#include <functional>
#include <optional>
#include <vector>

class QLineEdit;
class QMenu;

namespace krax::graphics {
class Graphics;
}

namespace krax::controls {

// The multi-column list box that the program's drawn lists extend: rows of
// text cells with a tag per row and per cell, check boxes and editable
// cells, columns with headings, single or multiple selection, sorting by a
// column, folder rows that expand into child rows, and scrolling by whole
// rows. Only the rows in view are painted.
//
// Like the list box of desktop frameworks it reports what happens through
// events that a subclass overrides (the protected virtual functions below);
// a Boolean event answered true means handled, and the list then skips its
// own handling. The defaults answer false and do nothing.
//
// Order of one press in a row: MouseDown; unless it answers true, CellClick;
// unless that answers true, the selection changes and Change follows. A press
// that MouseDown answers true belongs to the subclass: its MouseDrag and
// MouseUp events follow, and the list neither selects nor drags for it.
// Otherwise the list selects by dragging, or drags rows when dragging is
// enabled, and raises neither. Change is raised for changes the user makes
// (mouse, keys); the programmatic setters of the selection raise nothing.
//
// Positions handed to the events are in the list's viewport (the area of
// the rows, below the heading), in pixels.
class Listbox : public QAbstractScrollArea
{
    Q_OBJECT

public:
    // Cell types.
    static constexpr qint32 TypeDefault = 0;
    static constexpr qint32 TypeNormal = 1;
    static constexpr qint32 TypeCheckbox = 2;
    static constexpr qint32 TypeEditable = 3;
    static constexpr qint32 TypeEditableTextArea = 4;
    // Alignments.
    static constexpr qint32 AlignDefault = 0;
    static constexpr qint32 AlignLeft = 1;
    static constexpr qint32 AlignCenter = 2;
    static constexpr qint32 AlignRight = 3;
    static constexpr qint32 AlignDecimal = 4;
    // Selection types.
    static constexpr qint32 SelectionSingle = 0;
    static constexpr qint32 SelectionMultiple = 1;

    // Height of the heading row when it is shown.
    static constexpr qint32 kHeadingHeight = 20;
    // Width of the room kept for a folder's disclosure triangle per level.
    static constexpr qint32 kDisclosureWidth = 16;

    explicit Listbox(QWidget* parent = nullptr);
    ~Listbox() override;

    // Makes the list ready: the Open event runs once. It runs by itself just
    // before the list is first shown; a holder that needs it earlier calls it.
    void Open();
    bool IsOpen() const { return m_open; }

    // --- rows ---
    qint32 ListCount() const { return static_cast<qint32>(m_rows.size()); }
    // The row added or inserted last; -1 before any.
    qint32 LastIndex() const { return m_lastIndex; }
    // A row with the texts in its first cells (at least one text; none adds an
    // empty row). While a folder is being expanded, rows go below it.
    virtual void AddRow(const QStringList& texts);
    void AddRow(const QString& text) { AddRow(QStringList{text}); }
    // A row at `row` (0 ... ListCount), indent being its depth below the
    // folder it belongs to in a hierarchical list.
    virtual void InsertRow(qint32 row, const QString& text, qint32 indent);
    virtual void AddFolder(const QString& text);
    virtual void InsertFolder(qint32 row, const QString& text, qint32 indent);
    // Removes the row (with a folder's shown children).
    virtual void RemoveRow(qint32 row);
    virtual void DeleteAllRows();

    bool RowIsFolder(qint32 row) const;
    qint32 RowDepth(qint32 row) const;
    bool Hierarchical() const { return m_hierarchical; }
    void SetHierarchical(bool hierarchical);
    // Whether a folder row shows its children. Expanding raises ExpandRow, in
    // which the holder adds the children; collapsing removes them and raises
    // CollapseRow.
    bool Expanded(qint32 row) const;
    void SetExpanded(qint32 row, bool expanded);

    // --- cells --- (a row or column outside the list throws OutOfBoundsException)
    QString Cell(qint32 row, qint32 column) const;
    void SetCell(qint32 row, qint32 column, const QString& text);
    bool CellCheck(qint32 row, qint32 column) const;
    // Stores the check state; raises nothing.
    virtual void SetCellCheck(qint32 row, qint32 column, bool checked);
    qint32 CellType(qint32 row, qint32 column) const;
    void SetCellType(qint32 row, qint32 column, qint32 type);
    qint32 CellAlignment(qint32 row, qint32 column) const;
    void SetCellAlignment(qint32 row, qint32 column, qint32 alignment);
    qint32 CellAlignmentOffset(qint32 row, qint32 column) const;
    void SetCellAlignmentOffset(qint32 row, qint32 column, qint32 offset);
    bool CellBold(qint32 row, qint32 column) const;
    void SetCellBold(qint32 row, qint32 column, bool bold);
    bool CellItalic(qint32 row, qint32 column) const;
    void SetCellItalic(qint32 row, qint32 column, bool italic);
    bool CellUnderline(qint32 row, qint32 column) const;
    void SetCellUnderline(qint32 row, qint32 column, bool underline);

    // --- columns ---
    qint32 ColumnCount() const { return static_cast<qint32>(m_columns.size()); }
    // At least 1 (a smaller count throws OutOfBoundsException).
    void SetColumnCount(qint32 count);
    ListColumn& Column(qint32 column);
    const ListColumn& Column(qint32 column) const;
    // The widths as "w0,w1,...". Setting takes whole pixels and "n%" of the
    // list's width; an empty or "*" entry shares what is left; each width is
    // kept within its column's limits. Missing entries keep their widths.
    QString ColumnWidths() const;
    void SetColumnWidths(const QString& widths);
    qint32 ColumnAlignment(qint32 column) const;
    void SetColumnAlignment(qint32 column, qint32 alignment);
    bool ColumnsResizable() const { return m_columnsResizable; }
    void SetColumnsResizable(bool resizable) { m_columnsResizable = resizable; }
    // The column under a point of the viewport (-1 for none).
    qint32 ColumnFromXY(qint32 x, qint32 y) const;
    // The row under a point of the viewport (-1 for none).
    qint32 RowFromXY(qint32 x, qint32 y) const;

    // --- heading and sorting ---
    bool HasHeading() const { return m_hasHeading; }
    void SetHasHeading(bool hasHeading);
    QString Heading(qint32 column) const;
    void SetHeading(qint32 column, const QString& heading);
    qint32 HeadingIndex() const { return m_headingIndex; }
    void SetHeadingIndex(qint32 column);
    // -1: not sorted.
    qint32 SortedColumn() const { return m_sortedColumn; }
    void SetSortedColumn(qint32 column);
    qint32 ColumnSortDirection(qint32 column) const;
    void SetColumnSortDirection(qint32 column, qint32 direction);
    // Sorts the rows by the sorted column in its direction (nothing when no
    // column is sorted); CompareRows decides each pair it answers.
    void Sort();
    // As a press on the column's heading: HeaderPressed; unless answered true
    // the column becomes the sorted column (a second press flips the
    // direction) and the list is sorted.
    virtual void PressHeader(qint32 column);

    // --- selection ---
    qint32 SelectionType() const { return m_selectionType; }
    void SetSelectionType(qint32 type) { m_selectionType = type; }
    bool RequiresSelection() const { return m_requiresSelection; }
    void SetRequiresSelection(bool required) { m_requiresSelection = required; }
    // The first selected row, -1 for none. Setting selects that row alone (-1
    // or a row outside the list: none).
    qint32 ListIndex() const;
    void SetListIndex(qint32 row);
    bool Selected(qint32 row) const;
    void SetSelected(qint32 row, bool selected);
    qint32 SelCount() const;

    // --- scrolling ---
    // The top visible row; never below 0. A position past the rows shows
    // empty rows.
    qint32 ScrollPosition() const { return m_scrollPosition; }
    void SetScrollPosition(qint32 row);
    // Horizontal scroll in pixels; never below 0.
    qint32 ScrollPositionX() const { return m_scrollPositionX; }
    void SetScrollPositionX(qint32 pixels);

    // --- look ---
    // Row height in pixels: DefaultRowHeight when above 0, else from the text size.
    qint32 RowHeight() const;
    qint32 DefaultRowHeight() const { return m_defaultRowHeight; }
    void SetDefaultRowHeight(qint32 height);
    QString TextFont() const { return m_textFont; }
    void SetTextFont(const QString& font);
    double TextSize() const { return m_textSize; }
    void SetTextSize(double size);
    bool EnableDrag() const { return m_enableDrag; }
    void SetEnableDrag(bool enable) { m_enableDrag = enable; }
    bool EnableDragReorder() const { return m_enableDragReorder; }
    void SetEnableDragReorder(bool enable) { m_enableDragReorder = enable; }

    // --- repainting ---
    // Repaints one cell; column -1 the whole row, row and column -1 every cell.
    virtual void InvalidateCell(qint32 row, qint32 column);
    // Repaints the whole control (the heading and the rows).
    void Invalidate(bool eraseBackground = true);

    // Opens the cell's editor (for any cell type); Return or leaving it
    // stores the text and raises CellAction, Escape drops it.
    void EditCell(qint32 row, qint32 column);
    bool IsEditingCell() const;

    // Whether the list's window is the active window (`Active`).
    bool Active() const;
    // The width and height of the rows' area (viewport).
    qint32 ViewWidth() const;
    qint32 ViewHeight() const;

    // The keyboard's modifier keys as of the event being handled.
    Qt::KeyboardModifiers KeyboardModifiers() const;
    // The system's tick counter (sixtieths of a second); tests give their own.
    double Ticks() const;
    void SetTickSource(std::function<double()> source) { m_tickSource = std::move(source); }
    // The system beep; tests give their own.
    void Beep();
    void SetBeepSource(std::function<void()> source) { m_beepSource = std::move(source); }
    // The pointer's shape over the rows; none: the ordinary arrow.
    std::optional<Qt::CursorShape> MouseCursor() const { return m_mouseCursor; }
    void SetMouseCursor(std::optional<Qt::CursorShape> shape);
    // Whether the press being handled asks for a contextual menu.
    bool IsContextualClick() const { return m_contextualClick; }

protected:
    // The framework's own row and cell tags, which hold any value.
    const std::any& RowTag(qint32 row) const;
    void SetRowTag(qint32 row, std::any tag);
    const std::any& CellTag(qint32 row, qint32 column) const;
    void SetCellTag(qint32 row, qint32 column, std::any tag);

    // --- events ---
    virtual void OpenEvent() {}
    // Paints a cell's background, before its text. g's origin is the cell's
    // top-left corner. Also asked for the empty rows below the last row.
    virtual bool CellBackgroundPaint(graphics::Graphics& g, qint32 row, qint32 column);
    // Paints a cell's text at (x, y), the text's left edge and baseline.
    virtual bool CellTextPaint(graphics::Graphics& g, qint32 row, qint32 column, qint32 x, qint32 y);
    // key: the typed text, or for special keys one character: 1 Home, 3 Enter,
    // 4 End, 8 Backspace, 9 Tab, 11 Page Up, 12 Page Down, 13 Return, 27
    // Escape, 28 left, 29 right, 30 up, 31 down, 127 Delete.
    virtual bool KeyDown(const QString& key);
    virtual void KeyUp(const QString& key);
    virtual void Change() {}
    // x, y: the press within the cell.
    virtual bool CellClick(qint32 row, qint32 column, qint32 x, qint32 y);
    virtual void CellAction(qint32 row, qint32 column);
    virtual bool MouseDown(qint32 x, qint32 y);
    virtual void MouseUp(qint32 x, qint32 y);
    virtual void MouseDrag(qint32 x, qint32 y);
    virtual void MouseMove(qint32 x, qint32 y);
    virtual void MouseEnter() {}
    virtual void MouseExit() {}
    // Deltas in rows (vertical) and pixels (horizontal); positive is down and
    // right.
    virtual bool MouseWheel(qint32 x, qint32 y, qint32 deltaX, qint32 deltaY);
    virtual void DoubleClick() {}
    virtual void CollapseRow(qint32 row);
    virtual void ExpandRow(qint32 row);
    virtual void GotFocus() {}
    virtual void LostFocus() {}
    // The selected row dragged to `newPosition`; false: the list moves it.
    virtual bool DragReorderRows(qint32 newPosition, qint32 parentRow);
    // A row drag starts; true with the item's text filled: the text is dragged.
    virtual bool DragRow(DragItem& item, qint32 row);
    // result < 0: row1 first; true: the result counts.
    virtual bool CompareRows(qint32 row1, qint32 row2, qint32 column, qint32& result);
    // The contextual menu of a press at (x, y); true: show it.
    virtual bool ConstructContextualMenu(QMenu& base, qint32 x, qint32 y);
    virtual bool HeaderPressed(qint32 column);

    // Qt plumbing.
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void showEvent(QShowEvent* event) override;

private:
    struct CellItem
    {
        QString text;
        std::any tag;
        qint32 type = TypeDefault;
        qint32 alignment = AlignDefault;
        qint32 alignmentOffset = 0;
        bool checked = false;
        bool bold = false;
        bool italic = false;
        bool underline = false;
    };
    struct RowItem
    {
        std::vector<CellItem> cells;
        std::any tag;
        qint32 depth = 0;
        bool folder = false;
        bool expanded = false;
        bool selected = false;
    };

    void CheckRow(qint32 row) const;
    void CheckCell(qint32 row, qint32 column) const;
    CellItem& CellAt(qint32 row, qint32 column);
    const CellItem* CellIfAny(qint32 row, qint32 column) const;
    // One field of a cell; a cell never written reads as a default cell.
    template <typename T>
    T CellField(qint32 row, qint32 column, T CellItem::*field) const;
    template <typename T>
    void SetCellField(qint32 row, qint32 column, T CellItem::*field, T value);
    qint32 InsertItem(qint32 row, RowItem item);
    qint32 AppendPosition(qint32& depth) const;
    qint32 SubtreeEnd(qint32 row) const;
    qint32 ColumnLeft(qint32 column) const;
    qint32 TotalColumnWidth() const;
    QRect CellRect(qint32 row, qint32 column) const;
    void UpdateScrollBars();
    // Brings the scroll bars up to date once control returns to the event
    // loop, so that adding many rows costs one update.
    void ScheduleScrollBarUpdate();
    void PaintHeading(QPainter& painter);
    void PaintCell(QPainter& painter, qint32 row, qint32 column, const QRect& rect);
    void PaintDisclosure(QPainter& painter, qint32 row, const QRect& rect);
    void SelectByUser(qint32 row, Qt::KeyboardModifiers modifiers);
    bool HandleFrameworkKey(const QString& key, Qt::KeyboardModifiers modifiers);
    void MoveRow(qint32 from, qint32 to);
    void StartRowDrag(qint32 row);
    void EndEditing(bool keep);
    qint32 DefaultCompare(qint32 row1, qint32 row2, qint32 column) const;

    std::vector<RowItem> m_rows;
    std::vector<ListColumn> m_columns;
    qint32 m_lastIndex = -1;
    bool m_open = false;
    bool m_hierarchical = false;
    bool m_hasHeading = false;
    qint32 m_headingIndex = -1;
    qint32 m_sortedColumn = -1;
    bool m_columnsResizable = false;
    qint32 m_selectionType = SelectionSingle;
    bool m_requiresSelection = false;
    qint32 m_scrollPosition = 0;
    qint32 m_scrollPositionX = 0;
    bool m_syncingScrollBars = false;
    bool m_scrollBarUpdatePending = false;
    qint32 m_defaultRowHeight = -1;
    // The height that the text size gives, worked out on first need.
    mutable qint32 m_textRowHeight = -1;
    QString m_textFont = QStringLiteral("System");
    double m_textSize = 0;
    bool m_enableDrag = false;
    bool m_enableDragReorder = false;
    // Rows added while a folder expands go to this position, at this depth.
    qint32 m_expandingInsertAt = -1;
    qint32 m_expandingDepth = 0;

    // The press in progress.
    bool m_pressed = false;
    bool m_pressTaken = false;
    bool m_contextualClick = false;
    qint32 m_pressRow = -1;
    QPoint m_pressPoint;
    bool m_dragStarted = false;
    bool m_headingPress = false;
    qint32 m_resizingHeadingColumn = -1;
    qint32 m_anchorRow = -1;
    bool m_mouseInside = false;
    Qt::KeyboardModifiers m_modifiers;

    QPointer<QLineEdit> m_editor;
    qint32 m_editRow = -1;
    qint32 m_editColumn = -1;

    std::optional<Qt::CursorShape> m_mouseCursor;
    std::function<double()> m_tickSource;
    std::function<void()> m_beepSource;
};

} // namespace krax::controls
