#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QMetaType>
#include <QVariant>

#include <optional>

namespace krax::graphics {

// The bounds the animation kit computes and applies: four whole numbers, never
// normalised (a negative width or height passes through unchanged).
struct AKRect
{
    qint32 Left = 0;
    qint32 Top = 0;
    qint32 Width = 0;
    qint32 Height = 0;

    // The 16-byte form: Left, Top, Width, Height, each a 32-bit two's-complement
    // integer, little-endian when `littleEndian` holds, else big-endian.
    static constexpr qsizetype kByteSize = 16;
    QByteArray StringValue(bool littleEndian) const;
    // The record back from its 16-byte form in the given byte order; none for
    // any other length, so a short or long text is never read as a record.
    static std::optional<AKRect> FromStringValue(QByteArrayView bytes, bool littleEndian);

    // The form in which a rectangle travels as a variant (a property read or
    // written by name): a value of this registered type, and nothing else, is
    // accepted back.
    QVariant toVariant() const;
    static std::optional<AKRect> fromVariant(const QVariant& value);

    friend bool operator==(const AKRect&, const AKRect&) = default;
};

} // namespace krax::graphics

Q_DECLARE_METATYPE(krax::graphics::AKRect)
