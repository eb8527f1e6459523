/*
 * Shows the message with the same flags as Startup's failure messages.
 */
#include "app/ShellModalSeam.h"

#include "app/MsgBoxTVX.h"

namespace krax::app {

void ShellModalSeam::showPlainMessage(const QString& text)
{
    MsgBoxTVX(text, false, true);
}

} // namespace krax::app
