#pragma once

#include "graphics/CanvasTVX.h"

namespace krax::graphics {

// A 64 x 64 drawn control that shows the program's icon, sharp at either
// backing scale: the icon pair of the installed ApplicationIconSource, else the
// program bundle's file icon at 64 and 128 pixels. The icon is drawn at the
// top-left corner and not scaled to the canvas; the paint signal is emitted
// after it, so the window that places the canvas can draw over the icon.
// It sets no backdrop.
class ApplicationIconCanvas : public CanvasTVX
{
    Q_OBJECT

public:
    // Keeps the size of 64 x 64 whatever size a layout asks for.
    explicit ApplicationIconCanvas(QWidget* parent = nullptr);

protected:
    // Draws the icon, then hands on to CanvasTVX::Paint.
    void Paint(Graphics& g) override;
};

} // namespace krax::graphics
