#pragma once

#include "graphics/Picture.h"

#include <QColor>
#include <QString>

#include <optional>

namespace krax::graphics {

// One image at two resolutions: `Pic` for ordinary displays and `Pic2x`, twice
// as wide and high, for displays of backing scale 2. Every icon, button image
// and backdrop of the program is one.
//
// Writing operations act on `Pic` first and on `Pic2x` second, with positions
// and sizes doubled on `Pic2x`; reading operations look at `Pic` only. An
// operation that needs a missing half throws NilObjectException; a write whose
// second half fails keeps its change to the first.
//
// A pair is a small value: copies share their pictures.
class PictureTVX
{
public:
    // Either picture may be none. A missing half is made by scaling the other
    // (without smoothing, mask and all): halving keeps the aspect ratio inside
    // half the size, rounding down and never below 1 pixel; doubling gives
    // exactly twice the size. Two pictures are taken as they come.
    PictureTVX(PictureRef normal, PictureRef doubled);
    // The pair of two pictures that may be missing (artwork that could not be
    // read): none when both are, since such a pair would show nothing and
    // fail on every operation.
    static std::optional<PictureTVX> fromPictures(PictureRef normal, PictureRef doubled);

    // Whether both halves are missing.
    bool isEmpty() const { return !Pic && !Pic2x; }

    PictureRef Pic;
    PictureRef Pic2x;

    qint32 WidthTVX() const;
    qint32 HeightTVX() const;

    void DrawStringTVX(const QString& text, qint32 x, qint32 y, qint32 wrapWidth, bool condense);
    void FillRectTVX(qint32 x, qint32 y, qint32 width, qint32 height);

    QString TextFontTVX() const;
    void SetTextFontTVX(const QString& name);
    double TextSizeTVX() const;
    // `Pic2x` gets twice the size.
    void SetTextSizeTVX(double size);
    QColor ForeColorTVX() const;
    void SetForeColorTVX(const QColor& color);
    // There is no reading counterpart.
    void SetBoldTVX(bool bold);

    double StringWidthTVX(const QString& text) const;
    qint32 TextHeightTVX() const;
    qint32 StringHeightTVX(const QString& text, qint32 wrapWidth) const;
    qint32 TextAscentTVX() const;

    // The same images with each half's mask lightened, so the copy is more
    // transparent; a half without a mask counts as opaque.
    PictureTVX CreateDisabledTVX() const;
    // Both halves mirrored left to right, masks included.
    PictureTVX HMirrorTVX() const;
    // Both halves brightened for a disabled look (ExtensionGraphics::MakeDisabledTVX).
    PictureTVX MakeDisabledTVX(qint32 disabledStyle) const;
    // `Pic` scaled to width x height and `Pic2x` to twice that, with the same
    // switches (ExtensionGraphics::ScalePictureWithMask); a half that comes out
    // missing is made again from the other.
    PictureTVX ScaleTVX(qint32 width, qint32 height, bool allowEnlarge, bool center, bool keepSize,
                        bool highQuality) const;
};

} // namespace krax::graphics
