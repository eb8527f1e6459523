#pragma once

#include "platform/DesktopModalSeam.h"

namespace krax::app {

// The running program's modal seam: plain messages from the lower layers
// (file errors, the HTML view, ...) appear in the program's own message box,
// with its icon and its bold heading, like every other message the user sees.
class ShellModalSeam : public platform::DesktopModalSeam
{
public:
    void showPlainMessage(const QString& text) override;
};

} // namespace krax::app
