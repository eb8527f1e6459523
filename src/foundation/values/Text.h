#pragma once

#include "foundation/values/TextEncoding.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace krax::foundation {

// Text as files, tools and the network deliver it: bytes with an encoding
// label that may be absent. Labelling (defineEncoding) never touches the
// bytes; converting (convertedTo) rewrites them into the new encoding.
class Text
{
public:
    Text() = default;
    explicit Text(QByteArray bytes, std::optional<TextEncoding> encoding = std::nullopt);

    // The string encoded in the given encoding (UTF-8 unless said otherwise).
    static Text fromString(const QString& string, TextEncoding encoding = TextEncoding::UTF8);

    const QByteArray& bytes() const { return m_bytes; }
    std::optional<TextEncoding> encoding() const { return m_encoding; }
    bool isEmpty() const { return m_bytes.isEmpty(); }

    void defineEncoding(std::optional<TextEncoding> encoding) { m_encoding = encoding; }
    Text withEncoding(std::optional<TextEncoding> encoding) const { return Text(m_bytes, encoding); }

    // The bytes rewritten into `target`. A text without a label cannot be
    // converted and comes back unchanged, still without a label. Characters
    // the target cannot hold become "?".
    Text convertedTo(TextEncoding target) const;

    // Whether the bytes are well-formed text in the given encoding.
    bool isValidIn(TextEncoding encoding) const;

    // The characters of the text, decoded by its label; a text without a
    // label is read as UTF-8.
    QString toString() const;

    friend bool operator==(const Text&, const Text&) = default;

private:
    QByteArray m_bytes;
    std::optional<TextEncoding> m_encoding;
};

// Decoding and encoding by an explicit encoding; the building blocks of Text.
QString decodeText(const QByteArray& bytes, TextEncoding encoding);
QByteArray encodeText(QStringView string, TextEncoding encoding);

} // namespace krax::foundation
