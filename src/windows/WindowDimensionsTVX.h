#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace krax::windows {

// A requested window rectangle: each of the four values counts only when its
// flag says it is requested. A new record requests nothing.
struct WindowDimensionsTVX
{
    // The size of the byte form.
    static constexpr qsizetype kByteSize = 20;

    qint32 Top = 0;
    bool TopSet = false;
    qint32 Left = 0;
    bool LeftSet = false;
    qint32 Width = 0;
    bool WidthSet = false;
    qint32 Height = 0;
    bool HeightSet = false;

    // The 20-byte form, packed without gaps: each value (4 bytes) followed by
    // its flag (1 byte, 0 or 1), in field order; the values little-endian when
    // `littleEndian` is true, big-endian otherwise.
    QByteArray StringValue(bool littleEndian) const;
    // Reads the 20-byte form back with the same byte order; any other length
    // leaves the record as it was and answers false.
    bool SetStringValue(const QByteArray& bytes, bool littleEndian);
    // Reverses the bytes of the four values; the flags stay as they are.
    void EndianSwap();

    friend bool operator==(const WindowDimensionsTVX&, const WindowDimensionsTVX&) = default;
};

} // namespace krax::windows
