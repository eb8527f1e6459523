#pragma once

#include "graphics/Graphics.h"

#include <QImage>
#include <QString>

#include <memory>

namespace krax::graphics {

class Picture;
// Pictures are shared by counted reference: a pair, a cache and a control may
// hold the same picture, and drawing into it shows through all of them.
using PictureRef = std::shared_ptr<Picture>;

// A picture with an optional mask and a drawing context that lives as long as
// the picture.
//
// The pixels are one premultiplied ARGB image whose alpha channel is the mask.
// Where code computes with a mask, the mask is a separate grey picture in the
// usual sense of picture masks: white is transparent, black is opaque, a mask
// value is 255 - alpha. A picture without a mask is opaque all over.
//
// The operations that make new pictures answer none when the pixels cannot be
// allocated and never change their source.
class Picture
{
public:
    // A new picture without mask, filled white: what a new 32-bit picture is.
    static PictureRef create(int width, int height);
    // A new picture with a mask, transparent all over.
    static PictureRef createTransparent(int width, int height);
    // The image as a picture, with a mask when the image has an alpha channel;
    // none for a null image.
    static PictureRef fromImage(const QImage& image);
    // The picture in a file, or none when the file is missing or unreadable.
    static PictureRef open(const QString& path);

    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    int width() const { return m_image.width(); }
    int height() const { return m_image.height(); }
    QSize size() const { return m_image.size(); }
    // The pixels, premultiplied ARGB; opaque where there is no mask.
    const QImage& image() const { return m_image; }
    // The picture's own drawing context, which keeps its text and colour
    // settings from call to call.
    Graphics& graphics() { return m_graphics; }

    bool hasMask() const { return m_hasMask; }
    // The mask as an opaque grey picture of the same size, or none when the
    // picture has no mask.
    PictureRef copyMask() const;
    // Makes the grey picture the mask (the same size is required); none
    // removes the mask and makes the picture opaque.
    void setMask(const Picture* mask);

    // The image alone, opaque, without a mask.
    PictureRef copyWithoutMask() const;
    // A copy with pixels and mask.
    PictureRef clone() const;
    // Mirrored left to right, mask and all.
    PictureRef hMirrored() const;
    // Pixels and mask scaled to exactly width x height, smoothed or by nearest
    // pixel; none for a size below 1.
    PictureRef scaled(int width, int height, bool smooth) const;
    // The colours moved linearly toward white by amount / 255 of the distance
    // (toward black for a negative amount, which is clamped to -255 ... 255);
    // the mask stays as it was. Applied to a mask picture this makes it lighter,
    // which makes a picture that takes it as its mask more transparent.
    PictureRef brightenedLinear(double amount) const;

private:
    Picture(QImage image, bool hasMask);
    static PictureRef make(QImage image, bool hasMask);

    QImage m_image;
    bool m_hasMask = false;
    Graphics m_graphics;
};

} // namespace krax::graphics
