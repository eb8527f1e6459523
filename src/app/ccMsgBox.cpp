#include "app/ccMsgBox.h"

#include "app/ShellFonts.h"
#include "graphics/ApplicationIconCanvas.h"
#include "windows/WindowTVX.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace krax::app {
namespace {

QLabel* makeLabel(QWidget& panel, const char* name, const QFont& font, const QRect& place)
{
    auto* label = new QLabel(&panel);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(font);
    // The message is shown as written: a file name with "<" in it is no markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setGeometry(place);
    return label;
}

} // namespace

ccMsgBox::ccMsgBox(windows::WindowTVX& window)
    : QWidget(&window)
    , m_window(&window)
{
    setObjectName(QStringLiteral("ctnMsgBox"));
    resize(kDesignWidth, kDesignHeight);

    // Created in tab order.
    m_appIcon = new graphics::ApplicationIconCanvas(this);
    m_appIcon->setObjectName(QStringLiteral("cvsAppIcon"));
    m_appIcon->move(24, 15);
    m_header = makeLabel(*this, "lblHeader", ShellFonts::SystemFont(true), QRect(104, 15, 347, 17));
    m_description =
        makeLabel(*this, "lblDescription", ShellFonts::SmallSystemFont(), QRect(104, 40, 347, 14));
    m_dismiss = new QPushButton(QStringLiteral("OK"), this);
    m_dismiss->setObjectName(QStringLiteral("btnDismiss"));
    m_dismiss->setFont(ShellFonts::SystemFont());
    m_dismiss->setGeometry(371, 66, 80, 20);
    m_dismiss->setDefault(true);
    m_dismiss->setFocus();
    connect(m_dismiss, &QPushButton::clicked, this, &ccMsgBox::btnDismiss_Action);

    // A message box is never listed in the Window menu.
    window.SetIncludeInWindowMenu(false);
}

void ccMsgBox::btnDismiss_Action()
{
    m_window->close();
}

void ccMsgBox::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The document form is no dialog, so its default button needs this.
        m_dismiss->click();
        event->accept();
        return;
    case Qt::Key_Escape:
        // No cancel button: Escape neither presses "OK" nor closes the box.
        event->accept();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

} // namespace krax::app
