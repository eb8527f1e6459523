/*
 * Converts a window request to and from its packed byte form. Writing and reading step through the
 * same four values in the same order, five bytes at a time, so a change to one needs the same
 * change in the other.
 */
#include "windows/WindowDimensionsTVX.h"

#include <QtEndian>

#include <algorithm>

namespace krax::windows {
namespace {

void putValue(char* at, qint32 value, bool littleEndian)
{
    if (littleEndian)
        qToLittleEndian(value, at);
    else
        qToBigEndian(value, at);
}

qint32 getValue(const char* at, bool littleEndian)
{
    return littleEndian ? qFromLittleEndian<qint32>(at) : qFromBigEndian<qint32>(at);
}

qint32 swapped(qint32 value)
{
    return qbswap(value);
}

} // namespace

QByteArray WindowDimensionsTVX::StringValue(bool littleEndian) const
{
    QByteArray bytes(kByteSize, '\0');
    char* at = bytes.data();
    const auto put = [&](qint32 value, bool set) {
        putValue(at, value, littleEndian);
        // Left, for example, takes bytes 5 to 8 and its flag byte 9.
        at[4] = set ? 1 : 0;
        at += 5;
    };
    put(Top, TopSet);
    put(Left, LeftSet);
    put(Width, WidthSet);
    put(Height, HeightSet);
    return bytes;
}

bool WindowDimensionsTVX::SetStringValue(const QByteArray& bytes, bool littleEndian)
{
    // Checked before any field is written; the reads below rely on all 20 bytes being there.
    if (bytes.size() != kByteSize)
        return false;
    const char* at = bytes.constData();
    const auto get = [&](qint32& value, bool& set) {
        value = getValue(at, littleEndian);
        // Any nonzero byte reads as set, though writing gives only 0 or 1.
        set = at[4] != 0;
        at += 5;
    };
    get(Top, TopSet);
    get(Left, LeftSet);
    get(Width, WidthSet);
    get(Height, HeightSet);
    return true;
}

void WindowDimensionsTVX::EndianSwap()
{
    // A value of 1 becomes 16777216, and a second swap restores it.
    Top = swapped(Top);
    Left = swapped(Left);
    Width = swapped(Width);
    Height = swapped(Height);
}

} // namespace krax::windows
