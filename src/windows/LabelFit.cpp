#include "windows/LabelFit.h"

#include "graphics/ExtensionRectControl.h"

#include <QLabel>

#include <algorithm>

namespace krax::windows::LabelFit {
namespace {

QList<QWidget*> controlsOn(const QWidget& container)
{
    QList<QWidget*> controls;
    for (QWidget* child : container.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow())
            controls.append(child);
    }
    return controls;
}

int lowestBottom(const QList<QWidget*>& controls)
{
    int bottom = 0;
    for (const QWidget* control : controls)
        bottom = std::max(bottom, control->geometry().bottom() + 1);
    return bottom;
}

bool showsText(const QLabel& label)
{
    return !label.text().isEmpty();
}

} // namespace

int FitLabelsToText(QWidget& container)
{
    const QList<QWidget*> controls = controlsOn(container);
    const int bottomBefore = lowestBottom(controls);

    QList<QLabel*> labels;
    for (QWidget* control : controls) {
        if (auto* label = qobject_cast<QLabel*>(control); label && showsText(*label))
            labels.append(label);
    }
    // Top to bottom; a label moved down by one above it keeps its turn, since
    // everything below is moved together.
    std::stable_sort(labels.begin(), labels.end(),
                     [](const QLabel* a, const QLabel* b) { return a->y() < b->y(); });

    for (QLabel* label : labels) {
        const int needed = graphics::ExtensionRectControl::GetBestHeightTVX(*label);
        const int growth = needed - label->height();
        if (growth <= 0)
            continue;
        const int formerBottom = label->y() + label->height();
        for (QWidget* control : controls) {
            if (control != label && control->y() >= formerBottom)
                control->move(control->x(), control->y() + growth);
        }
        label->resize(label->width(), needed);
    }
    return std::max(0, lowestBottom(controls) - bottomBefore);
}

} // namespace krax::windows::LabelFit
