/*
 * Builds the window of a message box by turning its frame kind into Qt window flags and filling it
 * with one ccMsgBox.
 */
#include "app/wndMsgBox.h"

#include "app/ccMsgBox.h"

namespace krax::app {
namespace {

Qt::WindowFlags flagsFor(wndMsgBox::Frame frame)
{
    // CustomizeWindowHint switches off Qt's default decorations, so a close box appears only where
    // its flag is added.
    const Qt::WindowFlags decoration = Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    switch (frame) {
    case wndMsgBox::Frame::Document:
        return Qt::Window | decoration | Qt::WindowCloseButtonHint;
    case wndMsgBox::Frame::MovableModal:
        return Qt::Dialog | decoration;
    case wndMsgBox::Frame::Sheet:
        return Qt::Sheet | decoration;
    }
    // Reached only by a value outside the enumeration.
    return Qt::Window | decoration;
}

} // namespace

wndMsgBox::wndMsgBox(Frame frame, QWidget* parent)
    : WindowTVX(parent, flagsFor(frame))
    , m_frame(frame)
    , m_panel(new ccMsgBox(*this))
{
    setWindowTitle(QString());
    setCentralWidget(m_panel);
    setFixedSize(ccMsgBox::kDesignWidth, ccMsgBox::kDesignHeight);
}

} // namespace krax::app
