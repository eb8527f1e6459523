#include "update/UpdateWindowControls.h"

#include "app/ShellFonts.h"

#include <QCheckBox>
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
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wraps);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setGeometry(place);
    return label;
}

QPushButton* MakeButton(QWidget& parent, const char* name, const QString& caption, const QRect& place)
{
    auto* button = new QPushButton(caption, &parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFont(app::ShellFonts::SystemFont());
    button->setAutoDefault(false);
    button->setGeometry(place);
    return button;
}

void SetDefaultAndCancelButtons(QWidget& window, QPushButton& defaultButton, QPushButton& cancelButton)
{
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)})
        QObject::connect(new QShortcut(keys, &window), &QShortcut::activated, &defaultButton,
                         &QPushButton::click);
    QObject::connect(new QShortcut(QKeySequence(Qt::Key_Escape), &window), &QShortcut::activated,
                     &cancelButton, &QPushButton::click);
}

QCheckBox* MakeCheckBox(QWidget& parent, const char* name, const QString& caption, const QRect& place)
{
    auto* box = new QCheckBox(caption, &parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setFont(app::ShellFonts::SystemFont());
    box->setChecked(false);
    box->setGeometry(place);
    return box;
}

} // namespace krax::update::UpdateWindowControls
