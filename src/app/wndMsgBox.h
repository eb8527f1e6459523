#pragma once

#include "windows/WindowTVX.h"

namespace krax::app {

class ccMsgBox;

// The window of a message box: 475 points wide, of the height its message
// needs, not resizable, without minimise or zoom buttons, with an empty
// title, holding one ccMsgBox that fills it. Its three forms differ only in
// their frame and close box.
class wndMsgBox : public windows::WindowTVX
{
    Q_OBJECT

public:
    enum class Frame
    {
        Document,     // a window with a close box; the modeless box
        MovableModal, // a movable dialog without a close box; the modal box
        Sheet         // a sheet on a parent window, without a close box
    };

    // Made hidden. A parent owns the window (a sheet's parent).
    explicit wndMsgBox(Frame frame, QWidget* parent = nullptr);

    Frame WindowFrame() const { return m_frame; }
    ccMsgBox& ctnMsgBox() const { return *m_panel; }

private:
    Frame m_frame;
    ccMsgBox* m_panel;
};

} // namespace krax::app
