/*
 * Sets up one canvas of the frame so that it takes no keyboard focus and Qt fills its background
 * before each paint.
 */
#include "daror/DisplayBorderCanvas.h"

namespace krax::daror {

DisplayBorderCanvas::DisplayBorderCanvas(qint32 index, QWidget* parent)
    : CanvasTVX(parent)
    , m_index(index)
{
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);
}

} // namespace krax::daror
