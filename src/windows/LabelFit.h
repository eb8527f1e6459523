#pragma once

class QWidget;

// Fixed layouts drawn for one system font have to survive another: a label
// whose text needs more lines at the program's font would otherwise be cut
// off at the bottom.
namespace krax::windows::LabelFit {

// Grows each label placed directly on the container whose text does not fit
// to the height the text needs, and moves every control that lies wholly
// below the label's former box down by as much. Labels are fitted from top to
// bottom, so a label that one above it has moved is fitted at its new place.
// A label that fits keeps its box, nothing shrinks and nothing moves
// sideways. Answers how far the lowest bottom of the container's controls
// moved down: what the container has to grow to keep its bottom margin.
int FitLabelsToText(QWidget& container);

} // namespace krax::windows::LabelFit
