#pragma once

#include "graphics/CanvasTVX.h"

namespace krax::daror {

// One of the eight canvases that frame the editor's grid with the level's
// border; its index in the frame tells which edge or corner it is.
class DisplayBorderCanvas : public graphics::CanvasTVX
{
    Q_OBJECT

public:
    explicit DisplayBorderCanvas(qint32 index, QWidget* parent = nullptr);

    qint32 Index() const { return m_index; }

private:
    qint32 m_index;
};

} // namespace krax::daror
