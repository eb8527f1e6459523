#pragma once

#include "controls/text/MousePressTicks.h"
#include "foundation/values/Variant.h"
#include "graphics/CanvasTVX.h"
#include "graphics/PictureTVX.h"

#include <QColor>
#include <QString>

#include <functional>
#include <optional>

namespace krax::controls::extra {

// One segment of a button bar, drawn on a canvas: a light two-band gradient,
// a one-pixel border on any of its four sides, an optional icon and an
// optional caption. Its flags give it its roles, which combine:
//   - IsButton: a push button, drawn pressed while a press on it is held
//     inside it, raising Action when the press is released inside it (both
//     edges inclusive);
//   - IsPopupButton: a small down-pointing arrow at its right end and a
//     caption laid out beside it (a pop-up without IsButton takes no press of
//     its own: its owner opens the menu from mouseDown);
//   - IsResizerHandle: a grip picture and a splitter cursor; dragging it asks
//     the owner, through RequestNewPosition, to move it (the owner moves it
//     and whatever it divides; the segment never moves itself).
// Without a role it is a plain drawn segment whose owner handles its presses.
//
// Quick presses pair up into double clicks: a press within half a second of
// the one before raises DoubleClick (before mouseDown), unless that one
// completed a double click itself. A drag that continues such a press never
// asks to move a resizer handle.
//
// The canvas's mouseDown, mouseDrag and mouseUp signals come at every press,
// drag and release, after the segment's own work.
class UtilityButtonBar : public graphics::CanvasTVX
{
    Q_OBJECT

public:
    // Asked at every paint of a segment that is not a resizer handle while
    // it has no Icon: the icon pair to show, or none. A pair of two missing
    // pictures, as Icon or as this answer, counts as none.
    using ProvideIconsHandler = std::function<std::optional<graphics::PictureTVX>()>;

    explicit UtilityButtonBar(QWidget* parent = nullptr);

    // Plain fields: setting one stores it and changes nothing until the next paint.
    QString TextFont() const { return mTextFont; }
    void setTextFont(const QString& font) { mTextFont = font; }
    // 0 for the font's default size.
    qint32 TextSize() const { return mTextSize; }
    void setTextSize(qint32 size) { mTextSize = size; }
    bool IsButton() const { return mIsButton; }
    void setIsButton(bool button) { mIsButton = button; }
    bool HasLeftBorder() const { return mHasLeftBorder; }
    void setHasLeftBorder(bool border) { mHasLeftBorder = border; }
    bool HasBottomBorder() const { return mHasBottomBorder; }
    void setHasBottomBorder(bool border) { mHasBottomBorder = border; }
    bool HasRightBorder() const { return mHasRightBorder; }
    void setHasRightBorder(bool border) { mHasRightBorder = border; }
    bool IsPopupButton() const { return mIsPopupButton; }
    void setIsPopupButton(bool popup) { mIsPopupButton = popup; }
    // A free value for the owner; the segment never reads it.
    const foundation::Variant& CaptionTag() const { return mCaptionTag; }
    void setCaptionTag(const foundation::Variant& tag) { mCaptionTag = tag; }
    bool HasTopBorder() const { return mHasTopBorder; }
    void setHasTopBorder(bool border) { mHasTopBorder = border; }
    bool IsResizerHandle() const { return mIsResizerHandle; }
    // The splitter cursor is chosen when the segment opens.
    void setIsResizerHandle(bool resizer) { mIsResizerHandle = resizer; }

    // These mark the segment for redraw.
    QString Caption() const { return mCaption; }
    void setCaption(const QString& caption);
    bool TextItalic() const { return mTextItalic; }
    void setTextItalic(bool italic);
    bool TextUnderline() const { return mTextUnderline; }
    void setTextUnderline(bool underline);
    bool TextBold() const { return mTextBold; }
    void setTextBold(bool bold);
    // Draws the pressed look while true; setting the value it has already
    // does nothing.
    bool DrawPressed() const { return mDrawPressed; }
    void setDrawPressed(bool pressed);

    // Shown at the next paint. 1: left-aligned caption; any other value: centred.
    qint32 CaptionAlignment() const { return mCaptionAlignment; }
    void setCaptionAlignment(qint32 alignment) { mCaptionAlignment = alignment; }
    // The colour of every border line; shown at the next paint.
    QColor BorderColor() const { return mBorderColor; }
    void setBorderColor(const QColor& color) { mBorderColor = color; }
    // Marks the segment for redraw.
    const std::optional<graphics::PictureTVX>& Icon() const { return mIcon; }
    void setIcon(const std::optional<graphics::PictureTVX>& icon);

    void SetProvideIconsHandler(ProvideIconsHandler handler) { mProvideIcons = std::move(handler); }
    // The tick clock behind the double-click test (tests give their own).
    void SetTickSource(MousePressTicks::TickSource source) { mPressTicks.setTickSource(std::move(source)); }

    // A button raises Action with 0, 0 at once; other roles do nothing.
    void Push();

    // Whether the segment is drawn pressed now.
    bool isDrawnPressed() const { return (MouseIn && MousePressed) || mDrawPressed; }
    // Whether the segment is drawn live: its window active and it enabled.
    bool isLive() const;
    // The icon pairs settled at the last paint: the one shown while live and
    // its dimmed copy.
    const std::optional<graphics::PictureTVX>& paintedIcon() const { return pIcon; }
    const std::optional<graphics::PictureTVX>& paintedDisabledIcon() const { return pIconDisabled; }

signals:
    void Action(qint32 x, qint32 y);
    void Open();
    // The top edge (for a handle wider than high) or the left edge the
    // dragged handle asks for, in its parent's coordinates.
    void RequestNewPosition(qint32 position);
    void DoubleClick(qint32 x, qint32 y);

protected:
    void Paint(graphics::Graphics& g) override;
    bool MouseDown(int x, int y) override;
    void MouseDrag(int x, int y) override;
    void MouseUp(int x, int y) override;
    void showEvent(QShowEvent* event) override;

private:
    bool inside(int x, int y) const;
    bool isHorizontalHandle() const { return height() < width(); }
    void settleIcons();
    void paintCaption(graphics::Graphics& g, int iconExtent, int baseline) const;

    QString mTextFont;
    qint32 mTextSize = 0;
    bool mIsButton = false;
    bool mHasLeftBorder = false;
    bool mHasBottomBorder = false;
    bool mHasRightBorder = false;
    bool mIsPopupButton = false;
    foundation::Variant mCaptionTag;
    bool mHasTopBorder = false;
    QString mCaption;
    bool mIsResizerHandle = false;
    bool mTextItalic = false;
    bool mTextUnderline = false;
    bool mTextBold = false;
    bool mDrawPressed = false;
    qint32 mCaptionAlignment = 0;
    QColor mBorderColor = Qt::black;
    std::optional<graphics::PictureTVX> mIcon;
    ProvideIconsHandler mProvideIcons;

    bool MousePressed = false;
    bool MouseIn = false;
    std::optional<graphics::PictureTVX> pIcon;
    std::optional<graphics::PictureTVX> pIconDisabled;
    qint32 xMouseDown = 0;
    qint32 yMouseDown = 0;
    // 1 when the last press completed a double click.
    qint32 iDownMode = 0;
    MousePressTicks mPressTicks{kDoubleClickTicks};
    bool mOpened = false;

    static constexpr double kDoubleClickTicks = 30.0;
};

} // namespace krax::controls::extra
