#pragma once

#include <QPixmap>

namespace krax::graphics {
class PictureTVX;
}

// Toolbar images from picture pairs.
namespace krax::windows::ToolbarImage {

// The pair's double-resolution picture when `doubleResolution` is set, else
// its normal one, as a pixmap that is shown at the normal picture's size
// either way (the double one carries a device pixel ratio of 2). A null pixmap
// when that half of the pair is missing.
QPixmap FromPairTVX(const graphics::PictureTVX& pair, bool doubleResolution);

} // namespace krax::windows::ToolbarImage
