#pragma once

#include <QString>

namespace krax::controls {

// What a row drag carries out of a list: its text.
struct DragItem
{
    QString Text;
};

} // namespace krax::controls
