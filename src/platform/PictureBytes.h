#pragma once

#include <QByteArray>
#include <QImage>

// A picture as a byte string and back, one format for both directions so that
// what one writes the other reads back pixel for pixel: PNG, which keeps
// every pixel exactly and carries an alpha channel only where one is asked for.
namespace krax::platform::PictureBytes {

// The picture's bytes: with `alpha`, its pixels with their transparency; without,
// the pixels made opaque. Empty for a null image or when it cannot be encoded.
QByteArray fromImage(const QImage& image, bool alpha);

// The picture the bytes hold; a null image when they hold none.
QImage toImage(const QByteArray& bytes);

} // namespace krax::platform::PictureBytes
