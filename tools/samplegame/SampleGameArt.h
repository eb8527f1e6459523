#pragma once

#include <QImage>
#include <QSize>
#include <QStringList>

namespace krax::tools {

// Which picture each image file of the sample game holds. Paths are relative to
// the bundle's "Contents/Resources" folder, with "/" between the parts.
class SampleGameArt
{
public:
    // The folder of the sprite sheets inside "Resources".
    static QString graphicsFolder(); // "KRAX Graphics"

    // All 35 image files: the two player icons and the 33 sheets.
    static QStringList imagePaths();

    // The pixel size of an image file; invalid for a path that is not one.
    static QSize imageSize(const QString& path);

    // True for files whose picture has transparent parts (sprites with a shape of
    // their own); false for the opaque floors, borders and fixed blocks.
    static bool hasTransparency(const QString& path);

    // The picture of an image file; a null image for a path that is not one.
    static QImage render(const QString& path);
};

} // namespace krax::tools
