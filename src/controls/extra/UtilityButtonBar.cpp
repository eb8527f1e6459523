/*
 * Draws a bar segment that, by its flags, acts as a button, a handle to drag or a plain surface,
 * and turns mouse input into signals. MouseDown() stores the grab point and decides whether the
 * press completes a double click; MouseDrag() and MouseUp() depend on that state. A dragged handle
 * doesn't move itself but asks its owner for a new position. Paint() settles the icons anew each
 * time, then draws the body, arrow, icon, caption and borders in that order, each over the one
 * before.
 */
#include "controls/extra/UtilityButtonBar.h"

#include "app/ProgramPictures.h"
#include "controls/extra/LookColor.h"
#include "graphics/ExtensionGraphics.h"
#include "graphics/ExtensionRectControl.h"

#include <QApplication>
#include <QPalette>

#include <vector>

namespace krax::controls::extra {
namespace {

const LookColor kUpperFirst{QColor(0xFE, 0xFE, 0xFE), QColor(0xC5, 0xC5, 0xC5)};
const LookColor kUpperSecond{QColor(0xF6, 0xF6, 0xF6), QColor(0xC1, 0xC1, 0xC1)};
const LookColor kLower{QColor(0xEB, 0xEB, 0xEB), QColor(0xBA, 0xBA, 0xBA)};
const QColor kPopupArrow(0x00, 0x00, 0x00);

// Rows of the gradient at the top; the flat kLower colour fills the rest, so a taller bar only
// grows in its flat part.
constexpr int kUpperBandRows = 10;
// The icon's distance from the left edge when a caption follows it.
constexpr int kIconLeft = 8;

} // namespace

UtilityButtonBar::UtilityButtonBar(QWidget* parent)
    : CanvasTVX(parent)
{}

void UtilityButtonBar::setCaption(const QString& caption)
{
    setAndRedraw(mCaption, caption);
}
void UtilityButtonBar::setTextItalic(bool italic)
{
    setAndRedraw(mTextItalic, italic);
}
void UtilityButtonBar::setTextUnderline(bool underline)
{
    setAndRedraw(mTextUnderline, underline);
}
void UtilityButtonBar::setTextBold(bool bold)
{
    setAndRedraw(mTextBold, bold);
}
void UtilityButtonBar::setDrawPressed(bool pressed)
{
    if (pressed == mDrawPressed)
        return;
    mDrawPressed = pressed;
    update();
}
void UtilityButtonBar::setIcon(const std::optional<graphics::PictureTVX>& icon)
{
    setAndRedraw(mIcon, icon);
}

// Does nothing unless the bar is a button, just as MouseUp() raises Action only for one.
void UtilityButtonBar::Push()
{
    if (mIsButton)
        emit Action(0, 0);
}

bool UtilityButtonBar::isLive() const
{
    // A control inside a disabled panel is disabled itself here and takes no
    // press, so it is drawn dimmed as well.
    const QWidget* top = window();
    return top && top->isActiveWindow() && isEnabled();
}

bool UtilityButtonBar::inside(int x, int y) const
{
    return x >= 0 && x <= width() && y >= 0 && y <= height();
}

bool UtilityButtonBar::MouseDown(int x, int y)
{
    xMouseDown = x;
    yMouseDown = y;
    const double previous = mPressTicks.recordPress();
    // iDownMode is 1 while the press that completed a double click is held. It stops three quick
    // presses from counting as two double clicks: the second raises DoubleClick, the third only
    // sets the mode back to 0. It also keeps MouseDrag() from moving a handle during that press.
    if (iDownMode == 0 && mPressTicks.completesDoubleClick(previous)) {
        emit DoubleClick(x, y);
        iDownMode = 1;
    } else {
        iDownMode = 0;
    }

    if (mIsButton) {
        MousePressed = true;
        MouseIn = true;
        repaint();
        CanvasTVX::MouseDown(x, y);
        // A button claims the press whatever the base class answers; below, a handle does too, and
        // a plain bar passes on the base's answer.
        return true;
    }
    const bool answer = CanvasTVX::MouseDown(x, y);
    return mIsResizerHandle || answer;
}

void UtilityButtonBar::MouseDrag(int x, int y)
{
    if (mIsButton) {
        MouseIn = inside(x, y);
        repaint();
    } else if (mIsResizerHandle && iDownMode == 0) {
        // The pointer in the parent's coordinates, less the grab point: the
        // grab point stays under the pointer once the owner has moved us.
        const QPoint pointer = mapToParent(QPoint(x, y));
        if (isHorizontalHandle()) {
            // A handle at y = 100 grabbed at 3 and dragged to its own y = 10 has the pointer at
            // 110 and asks for 107. Once it is there, the same pointer is at 3 again, the result
            // equals y() and no further request goes out.
            const qint32 position = pointer.y() - yMouseDown;
            if (position != this->y())
                emit RequestNewPosition(position);
        } else {
            const qint32 position = pointer.x() - xMouseDown;
            if (position != this->x())
                emit RequestNewPosition(position);
        }
    }
    CanvasTVX::MouseDrag(x, y);
}

void UtilityButtonBar::MouseUp(int x, int y)
{
    if (!mIsButton) {
        CanvasTVX::MouseUp(x, y);
        return;
    }
    // Cleared before the repaint, so the button already looks released when the base class and
    // then the Action handlers run.
    MousePressed = false;
    MouseIn = inside(x, y);
    repaint();
    CanvasTVX::MouseUp(x, y);
    if (MouseIn)
        emit Action(x, y);
}

void UtilityButtonBar::showEvent(QShowEvent* event)
{
    CanvasTVX::showEvent(event);
    if (mOpened)
        return;
    // Set before Open is raised, so showing the bar again from a handler doesn't repeat it. The
    // cursor is chosen here once, from the handle flag and direction as they stand at the first
    // show.
    mOpened = true;
    if (mIsResizerHandle)
        setCursor(isHorizontalHandle() ? Qt::SplitVCursor : Qt::SplitHCursor);
    emit Open();
}

// Runs at every paint, so a new icon or a changed answer from mProvideIcons shows at the next one.
// A handle ignores both; otherwise mIcon wins and the provider is asked only when there is none.
void UtilityButtonBar::settleIcons()
{
    if (mIsResizerHandle) {
        // No grip when neither picture can be read.
        pIcon = graphics::PictureTVX::fromPictures(app::ProgramPictures::picBorderlessResizer(),
                                                   app::ProgramPictures::picBorderlessResizer2x());
    } else {
        pIcon = mIcon;
        if (!pIcon && mProvideIcons)
            pIcon = mProvideIcons();
        // A pair of two missing pictures shows nothing and has no dimmed
        // copy to make: it counts as no icon.
        if (pIcon && pIcon->isEmpty())
            pIcon.reset();
    }
    // Dropped first, so that no dimmed copy of an earlier icon outlives it.
    pIconDisabled.reset();
    if (pIcon)
        pIconDisabled = pIcon->MakeDisabledTVX(0);
}

void UtilityButtonBar::Paint(graphics::Graphics& g)
{
    settleIcons();
    const int w = g.width();
    const int h = g.height();
    if (w < 1 || h < 1)
        return;

    // 1 with only a top border, -1 with only a bottom one, 0 with both or neither; only the 1
    // shifts the baseline below.
    const int v = (mHasTopBorder ? 1 : 0) - (mHasBottomBorder ? 1 : 0);
    g.setTextFont(mTextFont);
    g.setTextSize(mTextSize);
    g.setBold(mTextBold);
    g.setItalic(mTextItalic);
    g.setUnderline(mTextUnderline);

    const bool pressed = isDrawnPressed();
    const int top = mHasTopBorder ? 1 : 0;
    // Starts one pixel left of the bar and is two wider, so it reaches past both side edges.
    graphics::ExtensionGraphics::PaintGradientTVX(g, 0, kUpperBandRows - 1, top, kUpperFirst.of(pressed),
                                                  kUpperSecond.of(pressed), -1, w + 2, false);
    g.setForeColor(kLower.of(pressed));
    // Begins where the gradient ends: with a top border and h = 24 it starts at row 11 and is 24 -
    // 1 - 10 = 13 rows high.
    g.fillRect(-1, top + kUpperBandRows, w + 2, h - top - kUpperBandRows);

    if (mIsPopupButton) {
        // The triangle is 6 wide and 3 high, pointing down, and ends 8 short of the right edge:
        // for w = 60 it spans 46 to 52.
        const int ax = w - 14;
        const int ay = int(h / 2.0 - 1);
        g.setForeColor(kPopupArrow);
        g.fillPolygon({QPoint(ax, ay), QPoint(ax + 6, ay), QPoint(ax + 3, ay + 3)});
    }

    const bool live = isLive();
    // Set after the arrow, which changes the fore colour; paintCaption() sets none and draws with
    // this one.
    g.setForeColor(
        QApplication::palette().color(live ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    // With h = 24, text height 15 and ascent 12, a lone top border gives int(5 + 12) = 17,
    // otherwise int(4.5 + 12) = 16.
    const int baseline = v > 0 ? int((h + v - g.textHeight()) / 2.0 + g.textAscent())
                               : int((h - g.textHeight()) / 2.0 + g.textAscent());

    int iconExtent = 0;
    const std::optional<graphics::PictureTVX>& icon = live ? pIcon : pIconDisabled;
    if (icon && icon->Pic) {
        const int scale = int(graphics::ExtensionRectControl::BackingScaleFactorTVX(window()));
        const graphics::Picture& normal = *icon->Pic;
        const int iconTop = int((h - normal.height()) / 2.0);
        // An icon alone is centred and iconExtent stays 0. Beside a caption it stands at the left,
        // and an icon 16 wide gives an extent of 24, from which the caption is placed.
        if (mCaption.isEmpty()) {
            graphics::ExtensionGraphics::DrawPictureTVX(g, &*icon, int((w - normal.width()) / 2.0), iconTop,
                                                        scale);
        } else {
            graphics::ExtensionGraphics::DrawPictureTVX(g, &*icon, kIconLeft, iconTop, scale);
            iconExtent = normal.width() + kIconLeft;
        }
    }
    paintCaption(g, iconExtent, baseline);

    // The borders come last because the body was filled right up to the edges and would cover
    // them.
    g.setForeColor(mBorderColor);
    if (mHasTopBorder)
        g.drawLine(0, 0, w - 1, 0);
    if (mHasLeftBorder)
        g.drawLine(0, 0, 0, h - 1);
    if (mHasRightBorder)
        g.drawLine(w - 1, 0, w - 1, h - 1);
    if (mHasBottomBorder)
        g.drawLine(0, h - 1, w - 1, h - 1);
}

void UtilityButtonBar::paintCaption(graphics::Graphics& g, int iconExtent, int baseline) const
{
    const int w = g.width();
    if (mIsPopupButton) {
        // A popup button ignores the alignment: its caption starts 8 after the icon, at 32 for an
        // extent of 24, or at 8 without one.
        g.drawString(mCaption, iconExtent + 8, baseline, w - 14, true);
        return;
    }
    if (mCaption.isEmpty())
        return;
    if (mCaptionAlignment == 1) {
        // With an extent of 24 the caption starts at 28, and at 29 with a left border. For w = 100
        // and that border alone, the wrap width is 100 - 1 - 24 = 75.
        int x = iconExtent == 0 ? 12 : iconExtent + 4;
        int wrap = w;
        if (mHasLeftBorder) {
            ++x;
            --wrap;
        }
        if (mHasRightBorder)
            --wrap;
        wrap -= 24;
        // In a bar too narrow for the side space the wrap width is zero or less, and the caption
        // is left out.
        if (wrap > 0)
            g.drawString(mCaption, x, baseline, wrap, true);
        return;
    }
    const int offset = (mHasLeftBorder ? 1 : 0) - (mHasRightBorder ? 1 : 0);
    // Centred in the whole width, then pushed right by the icon: w = 100, a text 40 wide, an
    // extent of 24 and a left border give 1 + 30 + 24 = 55.
    const int x = int(offset + (w - g.stringWidth(mCaption)) / 2.0 + iconExtent);
    g.drawString(mCaption, x, baseline);
}

} // namespace krax::controls::extra
