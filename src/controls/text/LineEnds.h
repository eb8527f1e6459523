#pragma once

#include <QStringView>

namespace krax::controls::LineEnds {

// The length of the line end at the end of the text: 2 for CR+LF, 1 for a
// lone CR or LF, 0 when the text does not end in one.
qsizetype TrailingLength(QStringView text);

} // namespace krax::controls::LineEnds
