#pragma once

#include <QString>

namespace krax::controls {

// The style every page from the network is drawn in beneath its own.
class NetworkPageStyle
{
public:
    // Its monospaced text in the monospaced family of no language, as the
    // rest is in the default one: the family the text engine gives
    // monospaced text follows the user's language. Empty when the fonts
    // cannot be read.
    static QString Monospaced();
};

} // namespace krax::controls
