#include "bugreport/wndBugReporter.h"

#include "app/ShellButtons.h"
#include "bugreport/ccBugReporter.h"

namespace krax::bugreport {

wndBugReporter::wndBugReporter(QWidget* parent)
    : WindowTVX(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_form(ccBugReporter::EmbedIn(*this))
{}

void wndBugReporter::Close()
{
    m_form->Event_Close();
}

void wndBugReporter::keyPressEvent(QKeyEvent* event)
{
    // Kept from the dialog that runs this window modally, which would close it.
    if (!app::ShellButtons::KeepDialogKeys(*event))
        WindowTVX::keyPressEvent(event);
}

} // namespace krax::bugreport
