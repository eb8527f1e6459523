/*
 * Hosts the bug-report form in its own window and passes closing on to it.
 */
#include "bugreport/wndBugReporterInteractive.h"

#include "bugreport/ccBugReporter.h"

namespace krax::bugreport {

wndBugReporterInteractive::wndBugReporterInteractive(QWidget* parent)
    : WindowTVX(parent,
                Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_form(ccBugReporter::EmbedIn(*this))
{
    // Closing deletes the window, so pointers to it dangle afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
}

void wndBugReporterInteractive::Close()
{
    // Ends any submission still under way.
    m_form->Event_Close();
}

} // namespace krax::bugreport
