#include "windows/ModalWindowHost.h"

#include "platform/ModalSeam.h"
#include "windows/WindowTVX.h"

#include <QCloseEvent>
#include <QVBoxLayout>

namespace krax::windows {

ModalWindowHost::ModalWindowHost(WindowTVX& window, QWidget* parent)
    : QDialog(parent)
    , m_window(&window)
    , m_formerParent(window.parentWidget())
    , m_formerFlags(window.windowFlags())
    , m_formerGeometry(window.geometry())
{
    setWindowTitle(window.windowTitle());
    // The dialog wears the window's own frame: a window made without a close
    // box or not resizable is no different while it is shown modally.
    setWindowFlags(Qt::Dialog | (m_formerFlags & ~Qt::WindowType_Mask));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    window.setParent(this, Qt::Widget);
    layout->addWidget(&window);
    if (window.minimumSize() == window.maximumSize())
        setFixedSize(window.minimumSize());
    else
        resize(m_formerGeometry.size());
    window.SetModalHost(this);
    window.show();
}

ModalWindowHost::~ModalWindowHost()
{
    if (!m_window)
        return;
    WindowTVX& window = *m_window;
    window.SetModalHost(nullptr);
    layout()->removeWidget(&window);
    window.setParent(m_formerParent, m_formerFlags);
    window.setGeometry(m_formerGeometry);
}

int ModalWindowHost::Run()
{
    return platform::ModalSeam::current().runDialog(*this);
}

void ModalWindowHost::reject()
{
    if (m_window)
        m_window->close();
    else
        QDialog::reject();
}

void ModalWindowHost::closeEvent(QCloseEvent* event)
{
    // The window decides; once it has closed it ends this dialog itself.
    event->ignore();
    if (m_window)
        m_window->close();
    else
        QDialog::closeEvent(event);
}

} // namespace krax::windows
