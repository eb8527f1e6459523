#include "bugreport/wndBugReporter.h"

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

} // namespace krax::bugreport
