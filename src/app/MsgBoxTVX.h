#pragma once

#include <QString>

namespace krax::windows {
class WindowTVX;
}

namespace krax::app {

class ccMsgBox;

// A message as the message box shows it: what comes before the first blank
// line is the heading, everything after that blank line the explanation.
struct MessageParts
{
    QString heading;
    QString body;
};

// The text as the box shows it: with `apostrophesToQuotes` every apostrophe
// becomes a double quotation mark, and every line end (CR LF, CR or LF)
// becomes the platform's line end.
QString PrepareMessageText(const QString& message, bool apostrophesToQuotes);
// Splits a prepared text at its first blank line (two line ends in a row).
// Without one the whole text is the heading. Neither part is trimmed, so a
// third line end or a later blank line stays at the start of or inside the body.
MessageParts SplitMessage(const QString& prepared);

// The one way the program tells the user something: a new message box with
// the program's icon, the message's heading in bold and its explanation
// below, and an "OK" button.
//
// With `modal` the call returns once the user has pressed "OK": as a sheet of
// `parent` when `asSheet` is set and a parent is given, else as a movable
// modal window. Without `modal` the box is shown (as a sheet of `parent`, or
// as a window with a close box) and the call returns at once; the box closes
// itself and is destroyed when dismissed. Every modal run goes through the
// modal seam.
void MsgBoxTVX(const QString& message, bool apostrophesToQuotes = false, bool modal = true,
               bool asSheet = false, windows::WindowTVX* parent = nullptr);

// Fills the panel with the message and lays it out: the heading (hidden when
// empty) at the top, the explanation 8 points below it, the button 12 points
// below the lower of the explanation and the icon, and the window as high as
// the button's bottom plus 20. The window must still be hidden.
void MsgBoxTVX_Setup(ccMsgBox& panel, const QString& message, bool apostrophesToQuotes);

} // namespace krax::app
