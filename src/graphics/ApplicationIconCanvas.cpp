/*
 * Shows the program's icon in a fixed square. Each paint builds a pair of pictures, taken from the
 * installed source or else from the bundle's file icon, draws the half that suits the window's
 * backing scale at the top-left corner, and then runs the base class's Paint.
 */
#include "graphics/ApplicationIconCanvas.h"

#include "foundation/files/Bundle.h"
#include "foundation/files/FileIcons.h"
#include "graphics/ApplicationIconSource.h"
#include "graphics/ExtensionGraphics.h"
#include "graphics/ExtensionRectControl.h"

namespace krax::graphics {
namespace {

constexpr int kSide = 64;

// The icon pair: the program's pictures, else its bundle's file icon.
std::optional<PictureTVX> iconPair()
{
    ApplicationIconSource& source = ApplicationIconSource::current();
    if (PictureRef icon = source.picAppIcon())
        return PictureTVX(std::move(icon), source.picAppIcon2x());

    const std::optional<platform::FolderItem> bundle = foundation::Bundle::mainFolder();
    if (!bundle)
        return std::nullopt;
    using foundation::FolderItemExtension::IconTVX;
    using foundation::FolderItemExtension::kIconRouteDefault;
    const std::optional<QImage> normal = IconTVX(*bundle, kSide, false, kIconRouteDefault);
    if (!normal)
        return std::nullopt;
    // Twice the side, 128 pixels: at scale 2 DrawPictureTVX divides a picture's size by 2, so a
    // 128-pixel icon again covers 64 units. Failing to get this one still leaves a pair with its
    // normal half.
    const std::optional<QImage> doubled = IconTVX(*bundle, kSide * 2, false, kIconRouteDefault);
    return PictureTVX(Picture::fromImage(*normal), doubled ? Picture::fromImage(*doubled) : nullptr);
}

} // namespace

ApplicationIconCanvas::ApplicationIconCanvas(QWidget* parent)
    : CanvasTVX(parent)
{
    setFixedSize(kSide, kSide);
}

void ApplicationIconCanvas::Paint(Graphics& g)
{
    // Made anew at every paint: the shell keeps the pictures, not the canvas.
    if (const std::optional<PictureTVX> pair = iconPair()) {
        const auto scale = static_cast<qint32>(ExtensionRectControl::BackingScaleFactorTVX(this));
        ExtensionGraphics::DrawPictureTVX(g, &*pair, 0, 0, scale);
    }
    CanvasTVX::Paint(g);
}

} // namespace krax::graphics
