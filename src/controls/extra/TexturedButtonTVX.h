#pragma once

#include "graphics/CanvasTVX.h"

#include <QString>

namespace krax::controls::extra {

// A push button drawn on a canvas: a rounded body with a vertical gradient in
// a light or a dark look, a centred one-line caption (with an emboss shadow in
// the light look), a pressed look while a press on it is held inside it, and
// `Action` when the press is released inside it (both edges inclusive).
//
// Its height is fixed: 23 points, or in the small version (chosen at the
// first paint, when the control is 22 or less high) 18 when it is exactly 18
// high, else 19. Painting sets the height it draws.
class TexturedButtonTVX : public graphics::CanvasTVX
{
    Q_OBJECT

public:
    explicit TexturedButtonTVX(QWidget* parent = nullptr);

    QString Caption() const { return mCaption; }
    void setCaption(const QString& caption);
    bool DrawPressed() const { return mDrawPressed; }
    void setDrawPressed(bool pressed);
    bool TextBold() const { return mTextBold; }
    void setTextBold(bool bold);
    bool TextItalic() const { return mTextItalic; }
    void setTextItalic(bool italic);
    bool TextUnderline() const { return mTextUnderline; }
    void setTextUnderline(bool underline);
    bool DarkButton() const { return mDarkButton; }
    void setDarkButton(bool dark);
    bool OnDarkBackground() const { return mOnDarkBackground; }
    void setOnDarkBackground(bool onDark);

    // Raises Action with 0, 0 at once, as if the button had been clicked.
    void Push();
    // The first call chooses the size version from the present height.
    void InitializeControl();

    bool isSmallVersion() const { return small_version; }
    // Whether the button is drawn pressed now.
    bool isDrawnPressed() const { return (MouseIn && MousePressed) || mDrawPressed; }
    // Whether the button is drawn live: its window active, it and every
    // enclosing control enabled.
    bool isLive() const;

signals:
    void Action(int x, int y);
    void Open();

protected:
    void Paint(graphics::Graphics& g) override;
    bool MouseDown(int x, int y) override;
    void MouseDrag(int x, int y) override;
    void MouseUp(int x, int y) override;
    void showEvent(QShowEvent* event) override;

private:
    bool inside(int x, int y) const;
    void redrawNow();
    void paintDark(graphics::Graphics& g, int t, bool pressed) const;
    void paintLight(graphics::Graphics& g, int t, bool pressed) const;
    void paintCaption(graphics::Graphics& g, int t, bool pressed, bool live) const;

    QString mCaption;
    bool mDrawPressed = false;
    bool mTextBold = false;
    bool mTextItalic = false;
    bool mTextUnderline = false;
    bool mDarkButton = false;
    bool mOnDarkBackground = false;

    bool MousePressed = false;
    bool MouseIn = false;
    bool HasInitialized = false;
    bool small_version = false;
    bool mOpened = false;
};

} // namespace krax::controls::extra
