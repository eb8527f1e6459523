/*
 * Converts a rectangle to and from a fixed 16-byte record and a variant. Both byte directions walk
 * the four fields in one order, so a record survives the round trip only when read with the byte
 * order it was written in.
 */
#include "graphics/animation/AKRect.h"

#include <QtEndian>

#include <array>

namespace krax::graphics {

namespace {

std::array<qint32, 4> fields(const AKRect& rect)
{
    return {rect.Left, rect.Top, rect.Width, rect.Height};
}

} // namespace

QByteArray AKRect::StringValue(bool littleEndian) const
{
    QByteArray bytes(kByteSize, '\0');
    char* out = bytes.data();
    for (const qint32 field : fields(*this)) {
        if (littleEndian)
            qToLittleEndian(field, out);
        else
            qToBigEndian(field, out);
        out += sizeof(qint32);
    }
    return bytes;
}

std::optional<AKRect> AKRect::FromStringValue(QByteArrayView bytes, bool littleEndian)
{
    // The loop below reads 16 bytes unconditionally, so this check keeps it inside the view.
    if (bytes.size() != kByteSize)
        return std::nullopt;
    std::array<qint32, 4> values{};
    const char* in = bytes.data();
    for (qint32& value : values) {
        value = littleEndian ? qFromLittleEndian<qint32>(in) : qFromBigEndian<qint32>(in);
        in += sizeof(qint32);
    }
    return AKRect{values[0], values[1], values[2], values[3]};
}

QVariant AKRect::toVariant() const
{
    return QVariant::fromValue(*this);
}

std::optional<AKRect> AKRect::fromVariant(const QVariant& value)
{
    // Comparing the exact type matters because value() would otherwise attempt a conversion or
    // answer a default, all-zero rectangle.
    if (value.metaType() != QMetaType::fromType<AKRect>())
        return std::nullopt;
    return value.value<AKRect>();
}

} // namespace krax::graphics
