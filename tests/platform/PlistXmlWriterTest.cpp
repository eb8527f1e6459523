/*
 * Builds one property list twice, through a streaming writer and as a tree of PlistValue nodes,
 * and requires the same XML bytes from both. Each writer call has its counterpart on the tree, so
 * the two sides must be changed together and keep the same order of entries. A second case covers
 * a root with nothing in it.
 */
#include "platform/PlistXmlWriter.h"

#include "platform/PlistValue.h"

#include <gtest/gtest.h>

#include <limits>

using krax::platform::PlistValue;
using krax::platform::PlistXmlWriter;

// The writer must give libplist's bytes for the same tree: files written
// either way are compared, and other readers see no difference.
TEST(PlistXmlWriterTest, WritesTheBytesOfLibplistForTheSameTree)
{
    QString everyAscii;
    // Starts at 1 because NUL has a text of its own below; the control characters are covered
    // along with the markup ones.
    for (char16_t code = 1; code < 128; ++code)
        everyAscii += QChar(code);
    // The third text mixes a two-byte and a four-byte UTF-8 character, the end mark of a CDATA
    // section and text that already looks escaped. The fourth has a NUL in the middle, where both
    // sides must treat the rest alike.
    const QString texts[] = {
        QString(),
        everyAscii,
        QStringLiteral("\u00E9 \U0001F600 ]]> &amp; <b>"),
        QStringLiteral("before") + QChar(0) + QStringLiteral("after"),
    };
    const qint64 integers[] = {0, -1, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(),
                               std::numeric_limits<qint32>::min()};

    PlistXmlWriter writer;
    PlistValue root = PlistValue::dictionary();
    writer.beginDictionary();

    writer.key("empty array");
    writer.beginArray();
    writer.endArray();
    root.setEntry("empty array", PlistValue::array());

    writer.key("empty dictionary");
    writer.beginDictionary();
    writer.endDictionary();
    root.setEntry("empty dictionary", PlistValue::dictionary());

    writer.key("a<&>key");
    writer.beginArray();
    PlistValue array = PlistValue::array();
    for (const QString& text : texts) {
        writer.string(text);
        array.append(PlistValue::string(text));
    }
    writer.beginDictionary();
    PlistValue nested = PlistValue::dictionary();
    for (const qint64 value : integers) {
        // The number doubles as its key, which keeps the keys of this dictionary distinct.
        const QByteArray name = QByteArray::number(value);
        writer.key(name);
        writer.integer(value);
        nested.setEntry(QString::fromLatin1(name), PlistValue::integer(value));
    }
    writer.key("inner");
    writer.beginArray();
    writer.beginArray();
    writer.endArray();
    writer.endArray();
    PlistValue inner = PlistValue::array();
    inner.append(PlistValue::array());
    nested.setEntry("inner", std::move(inner));
    writer.endDictionary();
    // The writer has had this dictionary in place since its begin call; the tree gets it only
    // here, once filled, because the move gives it away.
    array.append(std::move(nested));
    writer.endArray();
    root.setEntry("a<&>key", std::move(array));
    writer.endDictionary();

    EXPECT_EQ(writer.finish(), root.toXml());
}

TEST(PlistXmlWriterTest, AnEmptyRootIsOneTag)
{
    PlistXmlWriter writer;
    writer.beginArray();
    writer.endArray();
    EXPECT_EQ(writer.finish(), PlistValue::array().toXml());
}
