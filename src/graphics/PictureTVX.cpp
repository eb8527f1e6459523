/*
 * Keeps the two resolutions of an image in step. Drawing and text settings go to Pic's drawing
 * context and then to Pic2x's, where positions, sizes and text size are doubled; measurements and
 * settings are read back from Pic alone. Operations that make a new pair work on the halves
 * separately and end in the constructor, which fills in a missing half by scaling the other.
 * Fading, mirroring and drawing reach the halves through accessors that throw when one is missing,
 * while scaling and MakeDisabledTVX hand the pointers straight to ExtensionGraphics.
 */
#include "graphics/PictureTVX.h"

#include "graphics/ExtensionGraphics.h"
#include "graphics/NilObjectException.h"

#include <algorithm>
#include <limits>

namespace krax::graphics {
namespace {

// A position or size on the double half: twice the value, held at the edge of
// the 32-bit range rather than wrapping round to the other side.
qint32 twice(qint32 value)
{
    // The product is formed in 64 bits, so it cannot overflow before the clamp: 1500000000 doubles
    // to 3000000000 and is held at 2147483647.
    return static_cast<qint32>(std::clamp<qint64>(qint64{value} * 2, std::numeric_limits<qint32>::min(),
                                                  std::numeric_limits<qint32>::max()));
}

// The reference does not share ownership; it is good only while some PictureRef still holds the
// picture.
Picture& needed(const PictureRef& half, const char* name)
{
    if (!half)
        throw NilObjectException(std::string("the picture pair has no ") + name);
    return *half;
}

// A const pair still yields a writable Picture, because constness of a shared pointer does not
// reach what it points to. The const reading methods rely on this, since Picture::graphics() is
// not const.
Picture& normalOf(const PictureTVX& pair)
{
    return needed(pair.Pic, "normal-resolution picture");
}

Picture& doubleOf(const PictureTVX& pair)
{
    return needed(pair.Pic2x, "double-resolution picture");
}

// The mask of a picture that has none: black, that is opaque all over.
PictureRef opaqueMask(QSize size)
{
    // RGB32 has no alpha channel, so fromImage makes a picture without a mask, the opaque grey
    // form that setMask takes. The image is null for an empty size or when allocation fails.
    QImage black(size, QImage::Format_RGB32);
    if (black.isNull())
        return nullptr;
    black.fill(Qt::black);
    return Picture::fromImage(black);
}

// The half with the same image and its mask lightened. A half without a mask
// counts as opaque, so its copy is evenly faded rather than refused.
PictureRef faded(const Picture& half)
{
    // The copy has its own pixels, so setting its mask below leaves the source half, and the pairs
    // sharing it, unchanged.
    PictureRef copy = half.copyWithoutMask();
    // Lightening by 150 moves a mask value 150/255 of the way to white: opaque black goes from 0
    // to 150, leaving an alpha of 105, and a mask value of 100 becomes about 191.
    const PictureRef mask = half.hasMask() ? half.copyMask() : opaqueMask(half.size());
    if (!copy || !mask)
        throw NilObjectException("no copy of the picture or of its mask");
    // Lighter is more transparent; without a lightened mask the copy keeps none.
    if (const PictureRef lighter = mask->brightenedLinear(150))
        copy->setMask(lighter.get());
    return copy;
}

PictureRef mirrored(const Picture& half)
{
    PictureRef copy = half.hMirrored();
    // Throwing here keeps a failed mirror from reaching the constructor as a missing half, which
    // it would quietly replace by scaling the other.
    if (!copy)
        throw NilObjectException("no mirrored copy of the picture");
    return copy;
}

} // namespace

PictureTVX::PictureTVX(PictureRef normal, PictureRef doubled)
    : Pic(std::move(normal))
    , Pic2x(std::move(doubled))
{
    // The halving below reads Pic2x whenever Pic is missing, so the case of two missing pictures
    // has to leave first.
    if (!Pic && !Pic2x)
        return;
    if (!Pic) {
        // The cast drops the fraction: a double picture 15 wide asks for 7.
        const auto halfWidth = static_cast<qint32>(Pic2x->width() / 2.0);
        const auto halfHeight = static_cast<qint32>(Pic2x->height() / 2.0);
        Pic = ExtensionGraphics::ScaleTVX(Pic2x, halfWidth, halfHeight, false, false, false, false);
    }
    // Runs only when Pic2x was missing from the start, so at most one half is ever derived.
    // Enlarging is allowed here because the target is bigger than the source.
    if (Pic && !Pic2x)
        Pic2x =
            ExtensionGraphics::ScaleTVX(Pic, Pic->width() * 2, Pic->height() * 2, true, false, false, false);
}

std::optional<PictureTVX> PictureTVX::fromPictures(PictureRef normal, PictureRef doubled)
{
    if (!normal && !doubled)
        return std::nullopt;
    return PictureTVX(std::move(normal), std::move(doubled));
}

qint32 PictureTVX::WidthTVX() const
{
    return normalOf(*this).width();
}

qint32 PictureTVX::HeightTVX() const
{
    return normalOf(*this).height();
}

void PictureTVX::DrawStringTVX(const QString& text, qint32 x, qint32 y, qint32 wrapWidth, bool condense)
{
    normalOf(*this).graphics().drawString(text, x, y, wrapWidth, condense);
    // The wrap width grows with the position, matching the doubled text size: x 10 with wrap 100
    // becomes 20 with 200, and a wrap of 0 stays 0.
    doubleOf(*this).graphics().drawString(text, twice(x), twice(y), twice(wrapWidth), condense);
}

void PictureTVX::FillRectTVX(qint32 x, qint32 y, qint32 width, qint32 height)
{
    normalOf(*this).graphics().fillRect(x, y, width, height);
    // Doubling origin and size covers the same part of the image: 10 x 5 at (3, 4) becomes 20 x 10
    // at (6, 8).
    doubleOf(*this).graphics().fillRect(twice(x), twice(y), twice(width), twice(height));
}

QString PictureTVX::TextFontTVX() const
{
    return normalOf(*this).graphics().textFont();
}

void PictureTVX::SetTextFontTVX(const QString& name)
{
    normalOf(*this).graphics().setTextFont(name);
    doubleOf(*this).graphics().setTextFont(name);
}

double PictureTVX::TextSizeTVX() const
{
    return normalOf(*this).graphics().textSize();
}

void PictureTVX::SetTextSizeTVX(double size)
{
    normalOf(*this).graphics().setTextSize(size);
    // Size 12 is stored as 24 here, while TextSizeTVX goes on answering 12 from Pic.
    doubleOf(*this).graphics().setTextSize(size * 2);
}

QColor PictureTVX::ForeColorTVX() const
{
    return normalOf(*this).graphics().foreColor();
}

void PictureTVX::SetForeColorTVX(const QColor& color)
{
    normalOf(*this).graphics().setForeColor(color);
    doubleOf(*this).graphics().setForeColor(color);
}

void PictureTVX::SetBoldTVX(bool bold)
{
    normalOf(*this).graphics().setBold(bold);
    doubleOf(*this).graphics().setBold(bold);
}

double PictureTVX::StringWidthTVX(const QString& text) const
{
    // Measured with the font, size and boldness last set in Pic's context, so set those before
    // measuring.
    return normalOf(*this).graphics().stringWidth(text);
}

qint32 PictureTVX::TextHeightTVX() const
{
    return normalOf(*this).graphics().textHeight();
}

qint32 PictureTVX::StringHeightTVX(const QString& text, qint32 wrapWidth) const
{
    return normalOf(*this).graphics().stringHeight(text, wrapWidth);
}

qint32 PictureTVX::TextAscentTVX() const
{
    return normalOf(*this).graphics().textAscent();
}

PictureTVX PictureTVX::CreateDisabledTVX() const
{
    PictureRef normal = faded(normalOf(*this));
    PictureRef doubled = faded(doubleOf(*this));
    // Both halves are present by now, so the constructor only stores them.
    return PictureTVX(std::move(normal), std::move(doubled));
}

PictureTVX PictureTVX::HMirrorTVX() const
{
    PictureRef normal = mirrored(normalOf(*this));
    PictureRef doubled = mirrored(doubleOf(*this));
    return PictureTVX(std::move(normal), std::move(doubled));
}

PictureTVX PictureTVX::MakeDisabledTVX(qint32 disabledStyle) const
{
    // The halves are passed without the accessors' check; if one result is none, the constructor
    // derives it from the other.
    PictureRef normal = ExtensionGraphics::MakeDisabledTVX(Pic, disabledStyle);
    PictureRef doubled = ExtensionGraphics::MakeDisabledTVX(Pic2x, disabledStyle);
    return PictureTVX(std::move(normal), std::move(doubled));
}

PictureTVX PictureTVX::ScaleTVX(qint32 width, qint32 height, bool allowEnlarge, bool center, bool keepSize,
                                bool highQuality) const
{
    PictureRef normal =
        ExtensionGraphics::ScaleTVX(Pic, width, height, allowEnlarge, center, keepSize, highQuality);
    // Asking for 16 x 16 makes this half 32 x 32 under the same switches, so both halves follow
    // one set of rules.
    PictureRef doubled = ExtensionGraphics::ScaleTVX(Pic2x, twice(width), twice(height), allowEnlarge, center,
                                                     keepSize, highQuality);
    return PictureTVX(std::move(normal), std::move(doubled));
}

} // namespace krax::graphics
