#pragma once

#include <QFontMetrics>
#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace krax::test {

// The height the label's text takes wrapped at the label's width, in its font.
inline int wrappedTextHeight(const QLabel& label)
{
    const QRect box = label.contentsRect();
    const int flags = Qt::AlignLeft | Qt::AlignTop | (label.wordWrap() ? Qt::TextWordWrap : 0);
    return QFontMetrics(label.font())
        .boundingRect(QRect(0, 0, box.width(), std::numeric_limits<int>::max() / 2), flags, label.text())
        .height();
}

// Every control placed on the container lies inside it, and every label
// shows its whole text. With `oneLineLabels` false only the labels that wrap
// are looked at: a one-line caption is laid out for the program's font and
// may be cut short in a much larger one.
inline void expectLabelsFit(const QWidget& container, bool oneLineLabels = true)
{
    for (const QWidget* control : container.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        const std::string name = control->objectName().toStdString();
        EXPECT_TRUE(container.rect().contains(control->geometry())) << name << " lies outside its container";
        const auto* label = qobject_cast<const QLabel*>(control);
        if (!label || (!label->wordWrap() && !oneLineLabels))
            continue;
        EXPECT_LE(wrappedTextHeight(*label), label->contentsRect().height())
            << name << " cuts its text off: " << label->text().toStdString();
        if (!label->wordWrap()) {
            EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(label->text()),
                      label->contentsRect().width())
                << name << " is too narrow for its text";
        }
    }
}

} // namespace krax::test
