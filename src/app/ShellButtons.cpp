/*
 * Builds the controls of fixed-layout windows and filters the keys a modal dialog would act on.
 * Both makers set name, font and geometry directly, with no layout involved, and leave connecting
 * signals to the caller.
 */
#include "app/ShellButtons.h"

#include "app/ShellFonts.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QPushButton>

namespace krax::app::ShellButtons {

QPushButton* MakePushButton(QWidget& parent, const char* name, const QString& caption, const QRect& place)
{
    // The parent owns the button and deletes it with itself, so callers must not delete it after
    // the parent is gone.
    auto* button = new QPushButton(caption, &parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFont(ShellFonts::SystemFont());
    // Inside a modal dialog a push button would otherwise answer Return once it has the focus.
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setGeometry(place);
    return button;
}

QCheckBox* MakeCheckBox(QWidget& parent, const char* name, const QString& caption, const QRect& place)
{
    auto* box = new QCheckBox(caption, &parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setFont(ShellFonts::SystemFont());
    box->setChecked(false);
    box->setGeometry(place);
    return box;
}

bool KeepDialogKeys(QKeyEvent& event)
{
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        event.accept();
        return true;
    // A key event arrives already accepted, so on false the caller has to pass it to its base
    // class or the key is lost.
    default:
        return false;
    }
}

} // namespace krax::app::ShellButtons
