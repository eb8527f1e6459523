#include "daror/BevelButton.h"

namespace krax::daror {

BevelButton::BevelButton(qint32 index, QWidget* parent)
    : QToolButton(parent)
    , m_index(index)
{
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setAutoRaise(false);
    // The game's tiles are 32 by 32; the bevel takes the rest of the 40 by 40 button.
    setIconSize(QSize(32, 32));
}

void BevelButton::SetButtonType(qint32 type)
{
    setCheckable(type == kToggle);
}

} // namespace krax::daror
