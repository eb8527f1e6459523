#include "daror/BevelButton.h"

namespace krax::daror {

BevelButton::BevelButton(qint32 index, QWidget* parent)
    : QToolButton(parent)
    , m_index(index)
{
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setAutoRaise(false);
    // Code can show any button pressed; a click flips only a toggle button.
    setCheckable(true);
    // The game's tiles are 32 by 32; the bevel takes the rest of the 40 by 40 button.
    setIconSize(QSize(32, 32));
}

void BevelButton::SetButtonType(qint32 type)
{
    m_type = type == kToggle ? kToggle : kPlain;
}

void BevelButton::nextCheckState()
{
    if (m_type == kToggle)
        QToolButton::nextCheckState();
}

} // namespace krax::daror
