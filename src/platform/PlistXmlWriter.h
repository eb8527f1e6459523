#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <vector>

namespace krax::platform {

// Writes a property list in XML form as it goes, byte for byte as
// PlistValue::toXml writes the same tree (libplist's layout: tab indents,
// "<dict/>" and "<array/>" for empty containers, only "&", "<" and ">"
// escaped, a string ending at its first NUL character). For large files of
// a fixed shape: no tree of nodes is built, and the text grows in one buffer.
// Dictionaries, arrays, keys, integers and strings only.
class PlistXmlWriter
{
public:
    // `expectedSize`: the bytes the text will about take, reserved at once.
    explicit PlistXmlWriter(qsizetype expectedSize = 0);

    void beginDictionary();
    void endDictionary();
    void beginArray();
    void endArray();
    void key(QByteArrayView name);
    void integer(qint64 value);
    void string(const QString& text);

    // The whole text; the root value must be complete.
    QByteArray finish();

private:
    void beginContainer(const char* name);
    void endContainer(const char* name);
    // Starts a value or a key: opens the container around it when this is its first entry.
    void startLine();
    void indent();
    void element(const char* tag, QByteArrayView content, bool escaped);

    QByteArray m_text;
    // The containers open, innermost last; true once it has an entry.
    struct Open
    {
        const char* name;
        bool written;
    };
    std::vector<Open> m_open;
};

} // namespace krax::platform
