#pragma once

#include "platform/PlistValue.h"

#include <QByteArray>
#include <QList>
#include <QtEndian>

#include <cstdlib>

namespace krax::test {

// The value in binary property-list form.
inline QByteArray binaryPlist(const platform::PlistValue& value)
{
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(value.get(), &bytes, &length);
    QByteArray result(bytes, qsizetype(length));
    std::free(bytes);
    return result;
}

namespace detail {

// A binary property list of the given objects (each its marker and
// references, 4-byte references), the first one its top.
inline QByteArray binaryPlistOf(const QList<QByteArray>& objects)
{
    QByteArray bytes("bplist00");
    QList<quint32> offsets;
    for (const QByteArray& object : objects) {
        offsets.append(quint32(bytes.size()));
        bytes.append(object);
    }
    const auto bigEndian = [&bytes](auto value) {
        const auto swapped = qToBigEndian(value);
        bytes.append(reinterpret_cast<const char*>(&swapped), sizeof swapped);
    };
    const quint64 table = quint64(bytes.size());
    for (const quint32 offset : offsets)
        bigEndian(offset);
    bytes.append(QByteArray(6, '\0'));
    bytes.append(char(4)); // offset size
    bytes.append(char(4)); // reference size
    bigEndian(quint64(objects.size()));
    bigEndian(quint64(0)); // the top object
    bigEndian(table);
    return bytes;
}

// An array (marker 0xA_) or, with `marker` 0xC0, a set of the given references.
inline QByteArray arrayObject(const QList<quint32>& items, int marker = 0xA0)
{
    QByteArray object(1, char(marker | items.size()));
    for (const quint32 item : items) {
        const quint32 swapped = qToBigEndian(item);
        object.append(reinterpret_cast<const char*>(&swapped), sizeof swapped);
    }
    return object;
}

} // namespace detail

// A binary property list of `depth` arrays, each the only item of the one around it.
inline QByteArray nestedArraysBinary(int depth)
{
    QList<QByteArray> objects;
    for (int index = 0; index + 1 < depth; ++index)
        objects.append(detail::arrayObject({quint32(index + 1)}));
    objects.append(detail::arrayObject({}));
    return detail::binaryPlistOf(objects);
}

// The same with sets, which the parser reads as arrays.
inline QByteArray nestedSetsBinary(int depth)
{
    QList<QByteArray> objects;
    for (int index = 0; index + 1 < depth; ++index)
        objects.append(detail::arrayObject({quint32(index + 1)}, 0xC0));
    objects.append(detail::arrayObject({}, 0xC0));
    return detail::binaryPlistOf(objects);
}

// The same in XML form.
inline QByteArray nestedArraysXml(int depth)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n" +
           QByteArray("<array>").repeated(depth) + QByteArray("</array>").repeated(depth) + "\n</plist>\n";
}

// A binary property list of `levels` arrays, each holding the next one
// twice: a small file that unfolds into 2^levels values.
inline QByteArray doublingArraysBinary(int levels)
{
    QList<QByteArray> objects;
    for (int index = 0; index + 1 < levels; ++index)
        objects.append(detail::arrayObject({quint32(index + 1), quint32(index + 1)}));
    objects.append(detail::arrayObject({}));
    return detail::binaryPlistOf(objects);
}

// A binary property list whose top array holds itself.
inline QByteArray selfHoldingArrayBinary()
{
    return detail::binaryPlistOf({detail::arrayObject({0})});
}

} // namespace krax::test
