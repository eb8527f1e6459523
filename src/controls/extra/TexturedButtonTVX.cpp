/*
 * Draws a push button and tracks a press on it. The mouse handlers keep two flags, pressed and
 * pointer inside, and repaint at once. isDrawnPressed() joins them with the forced pressed look,
 * and Paint() takes that answer once for body and caption alike. Paint() first has
 * InitializeControl() settle the size version, then derives the height t from it and hands t to
 * the painters, which lay out their rows from it. The body goes down before the caption, since it
 * would cover the text.
 */
#include "controls/extra/TexturedButtonTVX.h"

#include "controls/extra/LookColor.h"
#include "foundation/util/GlobalMethods.h"
#include "graphics/ExtensionGraphics.h"
#include "graphics/ExtensionRectControl.h"
#include "graphics/Picture.h"

#include <QApplication>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace krax::controls::extra {
namespace {

// Light look.
const LookColor kLightTopLine{QColor(0xFF, 0xFF, 0xFE), QColor(0x56, 0x54, 0x56)};
// Normal runs from light to darker (FDFEFD to BBB9B9), pressed from dark to lighter (7A787A to
// B2B3B3), so the shading turns round while the button is held.
const LookColor kLightFirst{QColor(0xFD, 0xFE, 0xFD), QColor(0x7A, 0x78, 0x7A)};
const LookColor kLightSecond{QColor(0xBB, 0xB9, 0xB9), QColor(0xB2, 0xB3, 0xB3)};
const QColor kLightOutline(0x6A, 0x6A, 0x6A);
const LookColor kLightShadow{QColor(0xDC, 0xDC, 0xDC), QColor(0xC5, 0xC5, 0xC5)};
// Has no live counterpart here, because a live caption in the light look takes the palette's
// window text colour.
const QColor kLightCaptionNotLive(0x60, 0x60, 0x60);

// Dark look.
const LookColor kDarkTopLine{QColor(0x62, 0x62, 0x62), QColor(0x13, 0x13, 0x13)};
const LookColor kDarkUpperFirst{QColor(0x44, 0x44, 0x44), QColor(0x16, 0x16, 0x16)};
const LookColor kDarkUpperSecond{QColor(0x2B, 0x2B, 0x2B), QColor(0x15, 0x15, 0x15)};
const LookColor kDarkLowerFirst{QColor(0x22, 0x22, 0x22), QColor(0x13, 0x13, 0x13)};
const LookColor kDarkLowerSecond{QColor(0x2A, 0x2A, 0x2A), QColor(0x1C, 0x1C, 0x1C)};
const QColor kDarkBottomLine(0x2F, 0x2F, 0x2F);
// White, 221 on the scale where 255 is fully transparent. Qt's contexts all
// take transparency, so the opaque fallbacks (666666, CCCCCC) are never needed.
const QColor kDarkHighlight(255, 255, 255, 255 - 221);
const QColor kDarkCaptionLive(0xE5, 0xE5, 0xE5);
const QColor kDarkCaptionNotLive(0x66, 0x66, 0x66);

constexpr int kMargin = 8; // the light look's corner arc and the caption's side margin

} // namespace

TexturedButtonTVX::TexturedButtonTVX(QWidget* parent)
    : CanvasTVX(parent)
{}

void TexturedButtonTVX::setCaption(const QString& caption)
{
    setAndRedraw(mCaption, caption);
}
// Forces the pressed look whatever the mouse does: isDrawnPressed() ORs this flag with the press
// state, and no Action comes of it.
void TexturedButtonTVX::setDrawPressed(bool pressed)
{
    setAndRedraw(mDrawPressed, pressed);
}
void TexturedButtonTVX::setTextBold(bool bold)
{
    setAndRedraw(mTextBold, bold);
}
void TexturedButtonTVX::setTextItalic(bool italic)
{
    setAndRedraw(mTextItalic, italic);
}
void TexturedButtonTVX::setTextUnderline(bool underline)
{
    setAndRedraw(mTextUnderline, underline);
}
void TexturedButtonTVX::setDarkButton(bool dark)
{
    setAndRedraw(mDarkButton, dark);
}
void TexturedButtonTVX::setOnDarkBackground(bool onDark)
{
    setAndRedraw(mOnDarkBackground, onDark);
}

void TexturedButtonTVX::Push()
{
    emit Action(0, 0);
}

void TexturedButtonTVX::InitializeControl()
{
    if (HasInitialized)
        return;
    // Read once, before Paint() changes the height; a later resize can't switch the version,
    // because HasInitialized ends each further call early.
    small_version = height() <= 22;
    HasInitialized = true;
}

bool TexturedButtonTVX::isLive() const
{
    const QWidget* top = window();
    if (!top || !top->isActiveWindow())
        return false;
    // parentWidget() leads on past a window to its owner, so a dialog's button is not live either
    // while the owning window is disabled.
    for (const QWidget* control = this; control; control = control->parentWidget()) {
        if (!control->isEnabled())
            return false;
    }
    return true;
}

// Takes x == width() and y == height() as inside, one past the last pixel: a button 80 wide
// accepts 0 to 80. Dragging and releasing share this test, so the look and the click agree.
bool TexturedButtonTVX::inside(int x, int y) const
{
    return x >= 0 && x <= width() && y >= 0 && y <= height();
}

void TexturedButtonTVX::redrawNow()
{
    // repaint() draws before it returns, where update() would wait for the event loop.
    repaint();
}

bool TexturedButtonTVX::MouseDown(int, int)
{
    MousePressed = true;
    MouseIn = true;
    redrawNow();
    return true;
}

void TexturedButtonTVX::MouseDrag(int x, int y)
{
    const bool in = inside(x, y);
    // Only crossing the edge changes the look, so moves that stay on one side cost no repaint.
    if (in == MouseIn)
        return;
    MouseIn = in;
    redrawNow();
}

void TexturedButtonTVX::MouseUp(int x, int y)
{
    MousePressed = false;
    MouseIn = inside(x, y);
    // The released look is on the screen before Action is raised, so it doesn't stay pressed while
    // a slow handler runs.
    redrawNow();
    if (MouseIn)
        emit Action(x, y);
}

void TexturedButtonTVX::showEvent(QShowEvent* event)
{
    CanvasTVX::showEvent(event);
    if (!mOpened) {
        // Set before the signal, so a handler that hides and shows the button again doesn't raise
        // Open twice.
        mOpened = true;
        emit Open();
    }
}

void TexturedButtonTVX::Paint(graphics::Graphics& g)
{
    InitializeControl();
    if (g.width() < 1 || g.height() < 1)
        return;
    // The result is stable: a small button 22 high gets 19, and the next paint finds 19 and keeps
    // it; 18 stays 18.
    const int t = !small_version ? 23 : (height() == 18 ? 18 : 19);
    if (height() != t)
        setFixedHeight(t);

    const bool pressed = isDrawnPressed();
    const bool live = isLive();
    if (mDarkButton)
        paintDark(g, t, pressed);
    else
        paintLight(g, t, pressed);
    paintCaption(g, t, pressed, live);
}

void TexturedButtonTVX::paintDark(graphics::Graphics& g, int t, bool pressed) const
{
    const int w = g.width();
    g.setForeColor(Qt::black);
    // One row short of t, which leaves row t - 1 free for the translucent highlight drawn last.
    g.fillRoundRect(0, 0, width(), t - 1, 6, 6);
    g.setForeColor(kDarkTopLine.of(pressed));
    g.drawLine(2, 1, w - 3, 1);
    // For t = 23 this is 9 and the lower band's extent is 8. The lower band starts at row 11 and
    // 11 + 8 = 19, just above the closing line at row 20.
    const int upper = t / 2 - 2;
    graphics::ExtensionGraphics::PaintGradientTVX(g, 0, upper, 2, kDarkUpperFirst.of(pressed),
                                                  kDarkUpperSecond.of(pressed), 1, w - 2, false);
    const int lower = t - t / 2 - 4;
    graphics::ExtensionGraphics::PaintGradientTVX(g, 0, lower, t / 2, kDarkLowerFirst.of(pressed),
                                                  kDarkLowerSecond.of(pressed), 1, w - 2, false);
    g.setForeColor(kDarkBottomLine);
    g.drawLine(2, t - 3, w - 3, t - 3);
    // The alpha is 255 - 221 = 34, so what lies behind the button shows through this line.
    g.setForeColor(kDarkHighlight);
    g.drawLine(3, t - 1, w - 4, t - 1);
}

void TexturedButtonTVX::paintLight(graphics::Graphics& g, int t, bool pressed) const
{
    const int w = g.width();
    // Cut to a whole number and never below 1, so a factor of 1.5 draws at 1 and the picture can't
    // get a zero size.
    const int s = std::max(1, int(graphics::ExtensionRectControl::BackingScaleFactorTVX(window())));
    // Built in device pixels: with s = 2, w = 80 and t = 23 it is 160 by 42. Drawn back at 80 by
    // 21 from row 1, it leaves rows 0 and 22 to the outline.
    const graphics::PictureRef body = graphics::Picture::create(s * w, s * (t - 2));
    if (!body)
        return;
    graphics::Graphics& pg = body->graphics();
    pg.setForeColor(kLightTopLine.of(pressed));
    pg.drawLine(0, 0, body->width() - 1, 0);
    graphics::ExtensionGraphics::PaintGradientNewTVX(pg, false, 0, 1, body->width(), body->height() - 1,
                                                     kLightFirst.of(pressed), kLightSecond.of(pressed), 0);

    const graphics::PictureRef mask = graphics::Picture::create(body->width(), body->height());
    // Without a mask the body is still drawn, with square corners. The arc is scaled by s to match
    // the outline's arc once the picture is scaled down.
    if (mask) {
        mask->graphics().setForeColor(Qt::black);
        mask->graphics().fillRoundRect(0, 0, mask->width(), mask->height(), s * kMargin, s * kMargin);
        body->setMask(mask.get());
    }
    g.drawPicture(*body, 0, 1, body->width() / s, body->height() / s, 0, 0, body->width(), body->height());

    g.setForeColor(kLightOutline);
    g.drawRoundRect(0, 0, w, t, kMargin, kMargin);
}

void TexturedButtonTVX::paintCaption(graphics::Graphics& g, int t, bool pressed, bool live) const
{
    const int w = g.width();
    const QString font = small_version ? QStringLiteral("SmallSystem") : QStringLiteral("System");
    g.setTextFont(font);
    g.setTextSize(foundation::GlobalMethods::Win32FixFontSize(font, 0));
    const QColor remembered =
        live ? QApplication::palette().color(QPalette::Active, QPalette::WindowText) : kLightCaptionNotLive;

    // The baseline, not the top of the text: with t = 23, text height 16 and ascent 12 it is
    // int(3.5 + 12) = 15. The small version sits one row higher.
    int y = int((t - g.textHeight()) / 2.0 + g.textAscent());
    if (small_version)
        --y;
    if (mCaption.isEmpty())
        return;
    // The styles must be set before stringWidth() below, as bold text is wider and would be
    // centred wrongly.
    g.setBold(mTextBold);
    g.setItalic(mTextItalic);
    g.setUnderline(mTextUnderline);

    // A caption too wide to centre starts at the margin: w = 60 and a text 70 wide give -5, raised
    // to 8.
    const int x = std::max(kMargin, int((w - g.stringWidth(mCaption)) / 2));
    const int wrap = w - 2 * kMargin;
    if (wrap <= 0)
        return;
    if (live && !mDarkButton) {
        // Drawn first and one row lower, so that the caption then covers all but its lower edge.
        g.setForeColor(kLightShadow.of(pressed));
        g.drawString(mCaption, x, y + 1, wrap, true);
    }
    if (mDarkButton)
        g.setForeColor(live ? kDarkCaptionLive : kDarkCaptionNotLive);
    else
        g.setForeColor(remembered);
    g.drawString(mCaption, x, y, wrap, true);
}

} // namespace krax::controls::extra
