/*
 * Converts one half of a picture pair to a pixmap; neither half stands in for the other, so a
 * missing one gives a null pixmap.
 */
#include "windows/toolbar/ToolbarImage.h"

#include "graphics/PictureTVX.h"

namespace krax::windows::ToolbarImage {

QPixmap FromPairTVX(const graphics::PictureTVX& pair, bool doubleResolution)
{
    const graphics::PictureRef& half = doubleResolution ? pair.Pic2x : pair.Pic;
    if (!half)
        return {};
    QPixmap pixmap = QPixmap::fromImage(half->image());
    if (doubleResolution)
        pixmap.setDevicePixelRatio(2.0);
    return pixmap;
}

} // namespace krax::windows::ToolbarImage
