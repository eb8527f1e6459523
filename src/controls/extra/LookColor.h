#pragma once

#include <QColor>

namespace krax::controls::extra {

// A colour of a drawn control's look in its normal and its pressed state.
struct LookColor
{
    QColor normal;
    QColor pressed;

    const QColor& of(bool isPressed) const { return isPressed ? pressed : normal; }
};

} // namespace krax::controls::extra
