/*
 * Measures a text's last line break by its suffix.
 */
#include "controls/text/LineEnds.h"

namespace krax::controls::LineEnds {

qsizetype TrailingLength(QStringView text)
{
    // Must come first: the LF alone would answer 1.
    if (text.endsWith(u"\r\n"))
        return 2;
    if (text.endsWith(u'\r') || text.endsWith(u'\n'))
        return 1;
    return 0;
}

} // namespace krax::controls::LineEnds
