#pragma once

#include <QSize>

class QWidget;

// Fixed layouts drawn for one system font have to survive another: a label
// whose text needs more lines at the program's font would otherwise be cut
// off at the bottom, and a one-line caption wider than its box at the side.
namespace krax::windows::LabelFit {

// Grows each label placed directly on the container whose text does not fit
// to the height the text needs, and moves every control that lies wholly
// below the label's former box down by as much. Labels are fitted from top to
// bottom, so a label that one above it has moved is fitted at its new place;
// labels side by side push what lies below them once, by as much as the one
// that grows most. A label that fits keeps its box, nothing shrinks and
// nothing moves sideways. Answers how far the lowest bottom of the
// container's controls moved down: what the container has to grow to keep
// its bottom margin.
int FitLabelsToText(QWidget& container);

// Widens each one-line label placed directly on the container whose text is
// wider than its box to the width the text needs, and moves every control
// that lies wholly to the right of the label's former box and beside it (in
// its row) right by as much. Labels are fitted from left to right, so a label
// that one to its left has moved is fitted at its new place, and labels one
// above the other push what lies beside them once. A label that fits keeps
// its box, nothing shrinks and nothing moves up or down; labels that wrap are
// left to FitLabelsToText. Answers how far the rightmost edge of the
// container's controls moved right: what the container has to grow to keep
// its right margin.
int FitLabelsToTextWidth(QWidget& container);

// Grows a control of a fixed layout by `growth` where it stands and makes way
// for it, as the fits above do for a label: every other control on its
// container that lies wholly below its former box moves down by the growth's
// height, and every one that lies wholly to its right and beside it moves
// right by the growth's width. Answers how far the lowest bottom and the
// rightmost edge of the container's controls moved: what the container has to
// grow to keep its margins.
QSize Grow(QWidget& control, QSize growth);

} // namespace krax::windows::LabelFit
