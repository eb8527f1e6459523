#pragma once

#include "graphics/Graphics.h"
#include "graphics/Picture.h"
#include "graphics/PictureTVX.h"
#include "platform/FolderItem.h"

#include <QColor>

#include <optional>

// Picture and drawing operations: scaled and dimmed copies, the two gradient
// painters, drawing a picture pair at a display scale, and file icons as pairs.
namespace krax::graphics::ExtensionGraphics {

// The picture fitted into width x height with its aspect ratio kept, mask and
// all. None for none, and when the pixels cannot be scaled.
//   - A picture of exactly that size is answered itself.
//   - allowEnlarge: a picture that already fits is enlarged to fill the size;
//     otherwise it keeps its own size (and without keepSize is answered itself).
//   - keepSize: the result is width x height with the image drawn onto it, the
//     rest transparent for a masked picture and white for one without a mask;
//     otherwise the result has the scaled image's size.
//   - center: the image is centred on the result, else it sits top left.
//   - highQuality: smoothed scaling; otherwise by nearest pixel.
// Each side of the scaled image is at least 1 pixel. Throws NilObjectException
// when keepSize asks for a size below 1 pixel.
PictureRef ScalePictureWithMask(const PictureRef& picture, qint32 width, qint32 height, bool allowEnlarge,
                                bool center, bool keepSize, bool highQuality);
// The same operation in the form of an operation on a picture.
PictureRef ScaleTVX(const PictureRef& picture, qint32 width, qint32 height, bool allowEnlarge, bool center,
                    bool keepSize, bool highQuality);

// A brighter copy of the picture for a disabled look, with the picture's mask:
// style 1 brightens by 220, style 2 by 75, any other style by 150 (on a scale
// of 255, see Picture::brightenedLinear). Throws NilObjectException for none.
PictureRef MakeDisabledTVX(const PictureRef& picture, qint32 disabledStyle);

// A two-colour gradient, one line per step. Step i of n mixes the start colour
// at weight (n - i) / n with the end colour at i / n: horizontal lines mix red,
// green and blue (each component cut to a whole number), vertical lines mix
// hue, saturation and value as plain numbers (the hue does not wrap around).
// A step count of 0 paints its one line in the start colour. The context's
// drawing colour is left at the last line's colour.
//
// Horizontal (vertical false): steps firstStep ... height, line i from
// (left, top + i) to (right, top + i), where right is the context's width when
// width is -1 and left + width - 1 otherwise; with firstStep 0 that is
// height + 1 lines, the last in the end colour (a band of 10 lines has height 9).
// Vertical: steps firstStep ... width, line i from (left + i, top) to
// (left + i, height - top - 1).
void PaintGradientTVX(Graphics& g, qint32 firstStep, qint32 height, qint32 top, const QColor& startColor,
                      const QColor& endColor, qint32 left, qint32 width, bool vertical);
// The same painter with other arguments and ranges: horizontal steps run
// firstStep ... height - 1 (exactly height lines, the last not yet the end
// colour); vertical lines end at top + height.
void PaintGradientNewTVX(Graphics& g, bool vertical, qint32 left, qint32 top, qint32 width, qint32 height,
                         const QColor& startColor, const QColor& endColor, qint32 firstStep);

// Draws the pair for a display of the scale at (x, y): `Pic2x` at scale 2,
// `Pic` at any other, in a destination of the picture's size divided by the
// scale (a double picture appears at the normal size, at full sharpness).
// Nothing for a missing pair or a missing half: `Pic` never stands in for
// `Pic2x`. A scale below 1 counts as 1.
void DrawPictureTVX(Graphics& g, const PictureTVX* pair, qint32 x, qint32 y, qint32 scale);

// The file's icon at size and twice the size as a pair (see
// FolderItemExtension::IconTVX for the flag and the route, -1 the default).
// For a missing file or a missing icon, copies of the fallback's halves stand
// in; without a normal picture the answer is none, without a double one the
// pair doubles the normal one. Throws NilObjectException when the fallback
// lacks a half that is needed.
std::optional<PictureTVX> IconRetinaTVX(const platform::FolderItem& file, qint32 size,
                                        const PictureTVX* fallback, bool iconFlag, qint32 iconRoute);

} // namespace krax::graphics::ExtensionGraphics
