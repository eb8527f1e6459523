/*
 * Makes child labels at fixed places and ties the confirm and cancel keys to a window's buttons.
 */
#include "update/UpdateWindowControls.h"

#include "app/ShellFonts.h"

#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>

namespace krax::update::UpdateWindowControls {

QLabel* MakeLabel(QWidget& parent, const char* name, const QString& text, const QFont& font,
                  const QRect& place, bool wraps)
{
    auto* label = new QLabel(text, &parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(font);
    // Markup in the text is shown as typed, so "<b>" appears as those three characters.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wraps);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setGeometry(place);
    return label;
}

void SetDefaultAndCancelButtons(QWidget& window, QPushButton& defaultButton, QPushButton& cancelButton)
{
    // Key_Return is the main key, Key_Enter the keypad's. Each shortcut belongs to the window and
    // calls click(), so key and mouse run the same handler.
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)})
        QObject::connect(new QShortcut(keys, &window), &QShortcut::activated, &defaultButton,
                         &QPushButton::click);
    QObject::connect(new QShortcut(QKeySequence(Qt::Key_Escape), &window), &QShortcut::activated,
                     &cancelButton, &QPushButton::click);
}

} // namespace krax::update::UpdateWindowControls
