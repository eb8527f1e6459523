/*
 * Measures and cuts names by UTF-8 bytes while walking UTF-16 text. Measuring and cutting both
 * step through characterAt, so they agree on every character's size. Changing an extension strips
 * the old one, then cuts the stem to the room left.
 */
#include "foundation/files/FileNames.h"

#include <QStringList>

namespace krax::foundation::FolderItemExtension {
namespace {

// The UTF-16 units and the UTF-8 bytes of the character at `index`.
struct CharacterSize
{
    qsizetype units;
    qsizetype bytes;
};

CharacterSize characterAt(QStringView text, qsizetype index)
{
    const QChar first = text[index];
    // The bound is tested before the next unit is read; a high surrogate at the end counts alone.
    if (first.isHighSurrogate() && index + 1 < text.size() && text[index + 1].isLowSurrogate())
        return {2, 4};
    const char16_t code = first.unicode();
    return {1, code < 0x80 ? 1 : code < 0x800 ? 2 : 3};
}

} // namespace

qsizetype Utf8Length(QStringView text)
{
    qsizetype bytes = 0;
    for (qsizetype index = 0; index < text.size();) {
        const CharacterSize size = characterAt(text, index);
        bytes += size.bytes;
        index += size.units;
    }
    return bytes;
}

QString LeftUtf8Bytes(QStringView text, qsizetype maxBytes)
{
    qsizetype bytes = 0;
    qsizetype index = 0;
    while (index < text.size()) {
        const CharacterSize size = characterAt(text, index);
        // Tested before adding, so index stays after the last whole character that fits: "aé" with
        // limit 2 gives "a".
        if (bytes + size.bytes > maxBytes)
            break;
        bytes += size.bytes;
        index += size.units;
    }
    return text.left(index).toString();
}

QString FileNameWithoutExtension(const QString& name)
{
    QStringList segments = name.split(QLatin1Char('.'));
    // ".hidden" splits into "" and "hidden", so its dot starts no extension.
    if (segments.size() == 1 || (segments.size() == 2 && segments.first().isEmpty()))
        return name;
    segments.removeLast();
    return segments.join(QLatin1Char('.'));
}

QString FileNameWithNewExtension(const QString& name, const QString& newExtension)
{
    const QString stem = FileNameWithoutExtension(name);
    // With ".plist" (6 bytes) the stem may take 249 bytes.
    return LeftUtf8Bytes(stem, kMaxFileNameBytes - Utf8Length(newExtension)) + newExtension;
}

} // namespace krax::foundation::FolderItemExtension
