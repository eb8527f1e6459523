/*
 * Builds labels and check boxes as children of the given widget, which deletes them with itself,
 * so callers may keep plain pointers.
 */
#include "preferences/PanelControls.h"

#include "app/ShellFonts.h"

#include <QCheckBox>
#include <QLabel>

namespace krax::preferences::PanelControls {

QLabel* MakeLabel(QWidget& parent, const QString& name, const QString& text, const QFont& font,
                  const QRect& place, Qt::Alignment alignment, bool wraps)
{
    auto* label = new QLabel(text, &parent);
    label->setObjectName(name);
    label->setFont(font);
    // Otherwise Qt would guess the format and render text that looks like HTML as markup.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setWordWrap(wraps);
    // Callers pass only the horizontal part; the text starts at the top of its rectangle.
    label->setAlignment(alignment | Qt::AlignTop);
    label->setGeometry(place);
    return label;
}

QCheckBox* MakeCheckBox(QWidget& parent, const QString& name, const QString& caption, const QRect& place)
{
    auto* box = new QCheckBox(caption, &parent);
    box->setObjectName(name);
    box->setFont(app::ShellFonts::SystemFont());
    box->setChecked(false);
    box->setGeometry(place);
    return box;
}

} // namespace krax::preferences::PanelControls
