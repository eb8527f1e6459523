/*
 * Checks reading settings from XML text. LoadXMLStr parses the text and gives a view of the root
 * element; the getters run a query from the view's node, take the first hit and convert its text,
 * or return the caller's default when nothing usable is found. Views and nodes share ownership of
 * the parsed document. File getters decode the text and pass it to the installed resolver, for
 * which the last test supplies a fake one.
 */
#include "foundation/xml/XMLData.h"

#include "QtPrinters.h"
#include "ScopedTimeZone.h"
#include "ScriptedModalSeam.h"
#include "foundation/util/UniversalExtension.h"
#include "foundation/xml/SmartFileResolver.h"
#include "platform/ColorInteger.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace krax::foundation;
using krax::platform::FolderItem;
using krax::test::ScriptedModalSeam;

namespace {

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// Passes false for the message flag, so bad XML gives a view without a node and shows nothing.
XMLData load(const char* xml)
{
    return XMLExtension::LoadXMLStr(s(xml), false);
}

QStringList texts(const QList<Text>& list)
{
    QStringList result;
    for (const Text& entry : list)
        result.append(entry.toString());
    return result;
}

} // namespace

// ---- LoadXMLStr -----------------------------------------------------------

TEST(LoadXMLStrTest, EmptyTextGivesViewWithoutNodeAndNoMessage)
{
    ScriptedModalSeam modal;
    // The flag is on, yet no message comes: empty text counts as no input and not as malformed
    // input. Both overloads agree on this.
    const XMLData view = XMLExtension::LoadXMLStr(QString(), true);
    EXPECT_FALSE(view.Exists());
    EXPECT_FALSE(XMLExtension::LoadXMLStr(Text(), true).Exists());
    EXPECT_TRUE(modal.plainMessages.isEmpty());
}

TEST(LoadXMLStrTest, MalformedTextWithFlagShowsOneMessageEndingInTheCode)
{
    ScriptedModalSeam modal;
    const XMLData view = XMLExtension::LoadXMLStr(s("<root><a>1</root>"), true);
    EXPECT_FALSE(view.Exists());
    ASSERT_EQ(modal.plainMessages.size(), 1);
    const QString message = modal.plainMessages.first();
    EXPECT_TRUE(message.startsWith(s("The string could not be parsed as XML.\n\nDefaults will be used if "
                                     "applicable.\n\nError Code:")))
        << message.toStdString();
    // The code has to be the last thing in the message, digits only. The pattern would accept 0 as
    // well, so that is ruled out separately.
    const QString lastLine = message.split(QLatin1Char('\n')).last();
    EXPECT_TRUE(QRegularExpression(s("^Error Code:[0-9]+$")).match(lastLine).hasMatch())
        << lastLine.toStdString();
    EXPECT_NE(lastLine, s("Error Code:0"));
}

TEST(LoadXMLStrTest, MalformedTextWithoutFlagShowsNothingAndGettersGiveDefaults)
{
    ScriptedModalSeam modal;
    // Unclosed, plain words, blanks only, mismatched tags, and a path, which is parsed as text
    // like the others.
    for (const char* bad : {"<root><a>1</root>", "not xml at all", "   ", "<a></b>", "/home/user/file.txt"}) {
        const XMLData view = load(bad);
        EXPECT_FALSE(view.Exists()) << bad;
        EXPECT_EQ(view.GetRawString(s("a"), s("dflt")), s("dflt"));
        EXPECT_EQ(view.GetInteger(s("a"), 7), 7);
        EXPECT_DOUBLE_EQ(view.GetDouble(s("a"), 1.5), 1.5);
        EXPECT_TRUE(view.GetBoolean(s("a"), true));
        EXPECT_EQ(view.GetColor(s("a"), QColor(Qt::green)), QColor(Qt::green));
        EXPECT_FALSE(view.GetNode(s("")).has_value());
        EXPECT_FALSE(view.GetXMLData(s("a")).Exists());
        EXPECT_FALSE(view.HasValue(s("a")));
        EXPECT_TRUE(view.GetArray(s(""), s("a"), false, false).isEmpty());
        EXPECT_TRUE(view.GetRawStrings(s("a")).isEmpty());
        EXPECT_EQ(view.GetAttribute(s("a"), s("d")), s("d"));
        EXPECT_EQ(view.ToString(), QString());
        EXPECT_EQ(view.GetElementName(), QString());
    }
    EXPECT_TRUE(modal.plainMessages.isEmpty());
}

TEST(LoadXMLStrTest, ViewIsOfTheRootElement)
{
    // The declaration and the comment before the root are passed over, and queries start at the
    // root, so the child is a and not versions/a.
    const XMLData view = load("<?xml version=\"1.0\"?>\n<!-- a comment -->\n<versions><a>1</a></versions>");
    ASSERT_TRUE(view.Exists());
    EXPECT_EQ(view.GetElementName(), s("versions"));
    EXPECT_EQ(view.GetInteger(s("a"), 0), 1);
}

TEST(LoadXMLStrTest, ParsesTheRawBytesInTheirEncoding)
{
    const QString xml = s("<root><name>Grüße €</name></root>");

    // Labelled UTF-16LE without a byte-order mark.
    QByteArray utf16;
    // Writes each 16-bit unit with its low byte first, which makes the bytes little-endian
    // whatever the machine's own order is.
    for (const QChar character : xml) {
        utf16.append(char(character.unicode() & 0xFF));
        utf16.append(char(character.unicode() >> 8));
    }
    EXPECT_EQ(XMLExtension::LoadXMLStr(Text(utf16, TextEncoding::UTF16LE), false).GetRawString(s("name"), {}),
              s("Grüße €"));

    // Unlabelled: the byte-order mark tells.
    const QByteArray withMark = QByteArray("\xFF\xFE", 2) + utf16;
    EXPECT_EQ(XMLExtension::LoadXMLStr(Text(withMark), false).GetRawString(s("name"), {}), s("Grüße €"));

    // Unlabelled: the declaration tells.
    const QByteArray latin1 =
        QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><root><n>\xE9t\xE9</n></root>");
    // 0xE9 is é in ISO-8859-1 but no complete UTF-8 sequence here, so reading these bytes as UTF-8
    // would fail.
    EXPECT_EQ(XMLExtension::LoadXMLStr(Text(latin1), false).GetRawString(s("n"), {}), s("été"));

    // Windows Latin 1 text is converted first.
    const QByteArray windows = QByteArray("<root><n>\x80 5</n></root>");
    // 0x80 is the euro sign in Windows Latin 1, and nothing in the XML names an encoding, so the
    // label is the only hint.
    EXPECT_EQ(
        XMLExtension::LoadXMLStr(Text(windows, TextEncoding::WindowsLatin1), false).GetRawString(s("n"), {}),
        s("€ 5"));
}

// ---- The lookup and its first-hit rules -------------------------------------

TEST(XMLDataLookupTest, ElementTextIsFoundAndConverted)
{
    // The number getters read as far as the text is a number: 2.1.0 gives 2.1 up to the second
    // point, and the integer drops the fraction.
    const XMLData view = load("<update><version>2.1.0</version></update>");
    EXPECT_EQ(view.GetRawString(s("version"), s("d")), s("2.1.0"));
    EXPECT_DOUBLE_EQ(view.GetDouble(s("version"), 9), 2.1);
    EXPECT_EQ(view.GetInteger(s("version"), 9), 2);
}

TEST(XMLDataLookupTest, EmptyElementGivesDefaultButHasValue)
{
    // HasValue asks only whether the query hits a node, while the value getters treat an element
    // without child nodes as not found. Code that needs to tell empty from missing has to ask
    // HasValue.
    const XMLData view = load("<update><version></version><other/><blank>   </blank></update>");
    EXPECT_EQ(view.GetRawString(s("version"), s("dflt")), s("dflt"));
    EXPECT_EQ(view.GetInteger(s("version"), 42), 42);
    EXPECT_TRUE(view.GetBoolean(s("version"), true));
    EXPECT_TRUE(view.HasValue(s("version")));
    EXPECT_TRUE(view.HasValue(s("other")));
    EXPECT_FALSE(view.HasValue(s("missing")));
    // Whitespace-only text is not kept by the reader: an empty element.
    EXPECT_EQ(view.GetRawString(s("blank"), s("dflt")), s("dflt"));
}

TEST(XMLDataLookupTest, FirstHitOnlyInDocumentOrder)
{
    // A bare name looks at direct children, so the nested a needs a path. Positions in queries
    // count from 1, hence a[2] is the second.
    const XMLData view = load("<r><a>first</a><a>second</a><b><a>nested</a></b></r>");
    EXPECT_EQ(view.GetRawString(s("a"), {}), s("first"));
    EXPECT_EQ(view.GetRawString(s("b/a"), {}), s("nested"));
    EXPECT_EQ(view.GetRawString(s(".//a"), {}), s("first"));
    EXPECT_EQ(view.GetRawString(s("a[2]"), {}), s("second"));
    EXPECT_EQ(view.GetRawString(s("*"), {}), s("first"));

    // The first hit counts even when it is empty and a later one is not.
    const XMLData emptyFirst = load("<r><a/><a>later</a></r>");
    EXPECT_EQ(emptyFirst.GetRawString(s("a"), s("dflt")), s("dflt"));
}

TEST(XMLDataLookupTest, AttributesAgainstElements)
{
    // The root has both an attribute and a child named a, so a mix-up of the two would show in the
    // value.
    const XMLData view = load("<r a=\"attr\" empty=\"\" flag=\"\"><a>element</a><item id=\"7\">x</item></r>");
    // A bare name selects child elements, never attributes.
    EXPECT_EQ(view.GetRawString(s("a"), s("d")), s("element"));
    EXPECT_EQ(view.GetRawString(s("@a"), s("d")), s("attr"));
    EXPECT_EQ(view.GetInteger(s("item/@id"), 0), 7);
    // An attribute hit is found also when its value is empty.
    EXPECT_EQ(view.GetRawString(s("@empty"), s("dflt")), QString());
    // Found but empty reads as false, so the default true is not used; an empty element would have
    // given the default.
    EXPECT_FALSE(view.GetBoolean(s("@flag"), true));
    // GetAttribute treats the empty value as missing.
    EXPECT_EQ(view.GetAttribute(s("empty"), s("dflt")), s("dflt"));
    EXPECT_EQ(view.GetAttribute(s("a"), s("dflt")), s("attr"));
    EXPECT_EQ(view.GetAttribute(s("missing"), s("dflt")), s("dflt"));
    EXPECT_EQ(view.GetAttribute(s("@a"), s("dflt")), s("dflt")) << "a plain name, not a query";
}

TEST(XMLDataLookupTest, NamesMatchWithLetterCaseInQueries)
{
    const XMLData view = load("<r Kind=\"k\"><Version>1</Version></r>");
    EXPECT_EQ(view.GetRawString(s("Version"), s("d")), s("1"));
    EXPECT_EQ(view.GetRawString(s("version"), s("d")), s("d"));
    EXPECT_EQ(view.GetAttribute(s("Kind"), s("d")), s("k"));
    EXPECT_EQ(view.GetAttribute(s("kind"), s("d")), s("d"));
}

TEST(XMLDataLookupTest, FirstChildNodeRules)
{
    // Only the first child node supplies the text: the part before the i element in mixed, the
    // literal characters in cdata. Blanks around text stay, unlike text made of blanks alone,
    // which the reader drops.
    const XMLData view = load("<r>"
                              "<cdata><![CDATA[<b>bold</b> & more]]></cdata>"
                              "<mixed>text<i>x</i>tail</mixed>"
                              "<child><inner>5</inner></child>"
                              "<spaced>  padded  </spaced>"
                              "<entity>a &amp; b</entity>"
                              "</r>");
    EXPECT_EQ(view.GetRawString(s("cdata"), {}), s("<b>bold</b> & more"));
    EXPECT_EQ(view.GetRawString(s("mixed"), {}), s("text"));
    // The first child is an element: found, its value is empty, so numbers are 0, not the default.
    EXPECT_EQ(view.GetRawString(s("child"), s("d")), QString());
    EXPECT_EQ(view.GetInteger(s("child"), 42), 0);
    EXPECT_EQ(view.GetRawString(s("spaced"), {}), s("  padded  "));
    EXPECT_EQ(view.GetRawString(s("entity"), {}), s("a & b"));
}

TEST(XMLDataLookupTest, OtherKindsOfHitGiveTheDefault)
{
    const XMLData view = load("<r><a>text</a></r>");
    // These hits are a text node and the document itself. The getters take values from elements
    // and attributes, so both give the default, while HasValue accepts the text node.
    EXPECT_EQ(view.GetRawString(s("a/text()"), s("d")), s("d"));
    EXPECT_EQ(view.GetRawString(s("/"), s("d")), s("d"));
    EXPECT_TRUE(view.HasValue(s("a/text()")));
}

TEST(XMLDataLookupTest, QueryErrorsReachTheCaller)
{
    const XMLData view = load("<r><a>1</a></r>");
    // Broken syntax throws and does not fall back to the default. The empty query throws too,
    // although GetNode, GetXMLData and GetArray take an empty name as the view's own node.
    EXPECT_THROW(view.GetRawString(s("a[["), {}), XMLQueryError);
    EXPECT_THROW(view.GetRawString(s(""), {}), XMLQueryError);
    // A valid expression, but its result is a number and not a set of nodes.
    EXPECT_THROW(view.HasValue(s("count(a)")), XMLQueryError);
    // Without a node no query is run.
    EXPECT_NO_THROW(XMLData().GetRawString(s("a[["), {}));
}

// ---- Typed getters ----------------------------------------------------------

TEST(XMLDataGettersTest, IntegersTakeTheLeadingNumber)
{
    // Text that starts with no number gives 0, since the element was found. Values beyond 32 bits
    // stop at the nearest limit, and the exponent in -1e12 is read, or the result would be -1.
    const XMLData view =
        load("<r><a>12abc</a><b>abc</b><c>2.9</c><d>-2.9</d><e>99999999999</e><f>-1e12</f></r>");
    EXPECT_EQ(view.GetInteger(s("a"), 5), 12);
    EXPECT_EQ(view.GetInteger(s("b"), 5), 0);
    EXPECT_EQ(view.GetInteger(s("c"), 5), 2);
    EXPECT_EQ(view.GetInteger(s("d"), 5), -2);
    EXPECT_EQ(view.GetInteger(s("e"), 5), std::numeric_limits<qint32>::max());
    EXPECT_EQ(view.GetInteger(s("f"), 5), std::numeric_limits<qint32>::min());
    EXPECT_EQ(view.GetInteger(s("missing"), 5), 5);
    EXPECT_DOUBLE_EQ(view.GetDouble(s("b"), 5), 0);
    EXPECT_DOUBLE_EQ(view.GetDouble(s("missing"), 5), 5);
}

TEST(XMLDataGettersTest, Booleans)
{
    // Beside an empty attribute, the texts no, OFF, False, 0 and 0.0 read as false; other text,
    // even maybe, reads as true. The default is left for what is missing.
    const XMLData view = load("<r e=\"\"><no>no</no><off>OFF</off><zero>0</zero><zero2>0.0</zero2>"
                              "<yes>yes</yes><one>1</one><word>maybe</word><f>False</f></r>");
    EXPECT_FALSE(view.GetBoolean(s("no"), true));
    EXPECT_FALSE(view.GetBoolean(s("off"), true));
    EXPECT_FALSE(view.GetBoolean(s("zero"), true));
    EXPECT_FALSE(view.GetBoolean(s("zero2"), true));
    EXPECT_FALSE(view.GetBoolean(s("f"), true));
    EXPECT_FALSE(view.GetBoolean(s("@e"), true));
    EXPECT_TRUE(view.GetBoolean(s("yes"), false));
    EXPECT_TRUE(view.GetBoolean(s("one"), false));
    EXPECT_TRUE(view.GetBoolean(s("word"), false));
    EXPECT_TRUE(view.GetBoolean(s("missing"), true));
    EXPECT_FALSE(view.GetBoolean(s("missing"), false));
}

TEST(XMLDataGettersTest, Dates)
{
    krax::test::ScopedTimeZone zone("Europe/Berlin");
    const XMLData view = load("<r><d>3600.5s</d><bad>soon</bad></r>");

    // The leading number is the total, so the trailing s is ignored; bad below starts with no
    // number and gives total 0.
    const std::optional<Date> found = view.GetDate(s("d"), std::nullopt);
    ASSERT_TRUE(found.has_value());
    EXPECT_DOUBLE_EQ(found->totalSeconds(), 3600.5);
    EXPECT_DOUBLE_EQ(view.GetDate(s("bad"), Date())->totalSeconds(), 0);

    EXPECT_FALSE(view.GetDate(s("missing"), std::nullopt).has_value());
    // The offset of 2 differs from what the zone gives for that day in 1907, so a default rebuilt
    // from its total alone would show.
    const Date mine = Date::fromTotalSeconds(123456789, 2);
    const std::optional<Date> back = view.GetDate(s("missing"), mine);
    ASSERT_TRUE(back.has_value());
    EXPECT_DOUBLE_EQ(back->totalSeconds(), mine.totalSeconds());
    EXPECT_DOUBLE_EQ(back->gmtOffset(), 2);
}

TEST(XMLDataGettersTest, Colours)
{
    using krax::platform::colorFromInteger;
    using krax::platform::integerFromColor;
    // The top byte holds transparency, the reverse of Qt's alpha. 2130706687.9 is cut to
    // 0x7F0000FF: alpha 255 - 127 = 128 and blue 255. -16777216 is 0xFF000000, so alpha 0.
    const XMLData view = load("<r><red>16711680</red><clear>-16777216</clear><half>2130706687.9</half>"
                              "<bad>teal</bad></r>");
    EXPECT_EQ(view.GetColor(s("red"), Qt::green), QColor(255, 0, 0, 255));
    EXPECT_EQ(view.GetColor(s("clear"), Qt::green), QColor(0, 0, 0, 0)) << "0xFF000000 written as signed";
    EXPECT_EQ(view.GetColor(s("half"), Qt::green), QColor(0, 0, 255, 128));
    EXPECT_EQ(view.GetColor(s("bad"), Qt::green), QColor(0, 0, 0, 255)) << "the colour of integer 0";
    EXPECT_EQ(view.GetColor(s("missing"), Qt::green), QColor(Qt::green));

    // The packing both directions share.
    for (const quint32 value : {0u, 0x00FF0000u, 0x7F123456u, 0xFFFFFFFFu, 0x80ABCDEFu})
        EXPECT_EQ(integerFromColor(colorFromInteger(value)), value) << value;
    EXPECT_EQ(integerFromColor(QColor(1, 2, 3)), 0x00010203u);
    EXPECT_EQ(integerFromColor(QColor(1, 2, 3, 0)), 0xFF010203u);
}

TEST(XMLDataGettersTest, URLDecodedStrings)
{
    // Only percent sequences are decoded: %2B gives a plus sign, and a bare plus stays one instead
    // of turning into a space.
    const XMLData view = load("<r><path>%2Fhome%2Fa%20b%2Bc+d</path><bytes>A%00%FF%C3</bytes>"
                              "<utf>caf%C3%A9</utf></r>");
    EXPECT_EQ(view.GetURLDecodedString(s("path"), Text(), false).toString(), s("/home/a b+c+d"));

    // With true the decoded bytes are kept as they are, zero byte included, and carry no label.
    const Text kept = view.GetURLDecodedString(s("bytes"), Text(), true);
    EXPECT_EQ(kept.bytes(), QByteArray("A\0\xFF\xC3", 4));
    EXPECT_FALSE(kept.encoding().has_value());

    // With false the result is valid UTF-8 without zero bytes, even though the decoded bytes hold
    // a zero, 0xFF and an incomplete 0xC3.
    const Text made = view.GetURLDecodedString(s("bytes"), Text(), false);
    EXPECT_TRUE(made.isValidIn(TextEncoding::UTF8));
    EXPECT_FALSE(made.bytes().contains('\0'));
    EXPECT_EQ(view.GetURLDecodedString(s("utf"), Text(), false).toString(), s("café"));

    // A default comes back as it is, not decoded.
    const Text fallback(QByteArray("a%20b"));
    EXPECT_EQ(view.GetURLDecodedString(s("missing"), fallback, true), fallback);
    EXPECT_EQ(view.GetURLDecodedString(s("missing"), fallback, false), fallback);
}

TEST(XMLDataGettersTest, HTMLDecodedStrings)
{
    // The ampersands are escaped twice over, so the XML reader undoes one level and the getter the
    // other. What the getter cannot decode stays as written: an unknown name, amp without its
    // semicolon, character 0 and a surrogate number.
    const XMLData view =
        load("<r><t>caf&amp;eacute; &amp;lt;b&amp;gt; &amp;#65;&amp;#x42; &amp;nbsp;|&amp;bogus; &amp;amp "
             "&amp;#0; &amp;#xD800; &amp;apos;&amp;hearts;</t></r>");
    EXPECT_EQ(view.GetHTMLDecodedString(s("t"), {}),
              s("café <b> AB \u00A0|&bogus; &amp &#0; &#xD800; '\u2665"));
    // A default is returned without decoding, so it keeps its entity.
    EXPECT_EQ(view.GetHTMLDecodedString(s("missing"), s("&amp;")), s("&amp;"));
}

// ---- Lists -------------------------------------------------------------------

TEST(XMLDataListsTest, GetArrayAndGetRawStrings)
{
    // GetArray walks the child elements, compares names without regard to case and keeps an empty
    // item as an empty entry. GetRawStrings runs a query, which minds case, and leaves empty
    // elements out.
    const XMLData view = load("<r><list>\n  <item>a</item>\n  <other>x</other>\n  <!-- note -->\n  <item/>"
                              "<ITEM>b</ITEM></list></r>");
    const QStringList expected{s("a"), QString(), s("b")};
    EXPECT_EQ(texts(view.GetArray(s("list"), s("item"), false, false)), expected);
    EXPECT_EQ(texts(view.GetArray(s("list"), s("ITEM"), false, false)), expected);
    EXPECT_EQ(view.GetRawStrings(s("list/item")), (QStringList{s("a")})) << "queries match with case";
    EXPECT_EQ(view.GetRawStrings(s("list/*[self::item or self::ITEM]")), (QStringList{s("a"), s("b")}));
    EXPECT_TRUE(view.GetArray(s("missing"), s("item"), false, false).isEmpty());
    EXPECT_TRUE(view.GetArray(s("list"), s(""), false, false).isEmpty());
    EXPECT_TRUE(view.GetRawStrings(s("missing")).isEmpty());

    const XMLData list = view.GetXMLData(s("list"));
    EXPECT_EQ(texts(list.GetArray(s(""), s("item"), false, false)), expected)
        << "the empty name: own children";
}

TEST(XMLDataListsTest, GetArrayDecoding)
{
    // The third argument of GetArray asks for URL decoding, the fourth for the decoded bytes to be
    // kept as they are instead of made into valid UTF-8.
    const XMLData view = load("<r a=\"at\"><e>a%20b</e><e>%FF%00x</e><e>%C3%A9</e></r>");
    EXPECT_EQ(texts(view.GetArray(s(""), s("e"), false, false)),
              (QStringList{s("a%20b"), s("%FF%00x"), s("%C3%A9")}));

    const QList<Text> kept = view.GetArray(s(""), s("e"), true, true);
    ASSERT_EQ(kept.size(), 3);
    EXPECT_EQ(kept.at(0).bytes(), QByteArray("a b"));
    EXPECT_EQ(kept.at(1).bytes(), QByteArray("\xFF\0x", 3));
    EXPECT_EQ(kept.at(2).bytes(), QByteArray("\xC3\xA9"));

    const QList<Text> made = view.GetArray(s(""), s("e"), true, false);
    ASSERT_EQ(made.size(), 3);
    for (const Text& entry : made)
        EXPECT_TRUE(entry.isValidIn(TextEncoding::UTF8));
    EXPECT_EQ(made.at(2).toString(), s("é"));

    // An attribute as container has no children.
    EXPECT_TRUE(view.GetArray(s("@a"), s("e"), false, false).isEmpty());
}

TEST(XMLDataListsTest, GetRawStringsTakesAttributesAndSkipsEmptyElements)
{
    // The empty attribute counts as a hit and keeps its place in the list, the empty element does
    // not. Text nodes are not taken at all.
    const XMLData view = load("<r><i n=\"1\">x</i><i n=\"\"/><i n=\"3\">y</i></r>");
    EXPECT_EQ(view.GetRawStrings(s("i/@n")), (QStringList{s("1"), QString(), s("3")}));
    EXPECT_EQ(view.GetRawStrings(s("i")), (QStringList{s("x"), s("y")}));
    EXPECT_TRUE(view.GetRawStrings(s("i/text()")).isEmpty());
}

// ---- Nodes, views and the document's lifetime ---------------------------------

TEST(XMLDataNodesTest, GetNodeAndGetXMLData)
{
    const XMLData view = load("<r k=\"v\"><a><b>deep</b></a></r>");
    const std::optional<XMLNode> self = view.GetNode(s(""));
    ASSERT_TRUE(self.has_value());
    EXPECT_TRUE(self->isElement());
    EXPECT_EQ(self->name(), s("r"));
    // Two separate lookups of the same node must compare equal.
    EXPECT_EQ(*self, *view.GetNode(s("")));

    const XMLData again = view.GetXMLData(s(""));
    EXPECT_TRUE(again.Exists());
    EXPECT_EQ(again.GetNode(s("")), self);

    EXPECT_FALSE(view.GetNode(s("missing")).has_value());
    EXPECT_FALSE(view.GetXMLData(s("missing")).Exists());
    // A view without a node answers further lookups with another such view, so chains need no
    // check in between.
    EXPECT_FALSE(view.GetXMLData(s("missing")).GetXMLData(s("more")).GetXMLData(s("")).Exists());

    EXPECT_EQ(view.GetXMLData(s("a")).GetXMLData(s("b")).GetRawString(s("."), {}), s("deep"));
    const std::optional<XMLNode> attribute = view.GetNode(s("@k"));
    ASSERT_TRUE(attribute.has_value());
    EXPECT_TRUE(attribute->isAttribute());
    const XMLData attributeView(attribute);
    EXPECT_EQ(attributeView.GetElementName(), s("k"));
    EXPECT_EQ(attributeView.ToString(), s("k=\"v\""));
    EXPECT_EQ(attributeView.GetAttribute(s("k"), s("d")), s("d"));

    EXPECT_FALSE(XMLData().Exists());
    EXPECT_FALSE(XMLData(std::nullopt).Exists());
}

TEST(XMLDataNodesTest, ToStringAndElementName)
{
    // Line breaks and indentation between the tags are gone from the output, because the reader
    // drops text made of blanks alone; escapes are written back.
    const XMLData view = load("<r>\n  <a x=\"1&amp;2\">t &lt; u</a>\n  <b/>\n</r>");
    EXPECT_EQ(view.ToString(), s("<r><a x=\"1&amp;2\">t &lt; u</a><b/></r>"));
    EXPECT_EQ(view.GetXMLData(s("a")).ToString(), s("<a x=\"1&amp;2\">t &lt; u</a>"));
    EXPECT_EQ(view.GetElementName(), s("r"));
    EXPECT_EQ(view.GetXMLData(s("b")).GetElementName(), s("b"));
}

TEST(XMLDataNodesTest, AViewOutlivesItsDocumentVariable)
{
    XMLData child;
    std::optional<XMLNode> node;
    {
        XMLData parsed = XMLExtension::LoadXMLStr(s("<r><a><b>kept</b></a><c>7</c></r>"), false);
        child = parsed.GetXMLData(s("a"));
        node = parsed.GetNode(s("c"));
        parsed = XMLData(); // the variable holding the document lets go of it
    }
    // Churn the heap a little so that a freed document would show.
    for (int round = 0; round < 50; ++round)
        (void)XMLExtension::LoadXMLStr(s("<x><y>overwrite</y></x>"), false).GetRawString(s("y"), {});

    EXPECT_TRUE(child.Exists());
    EXPECT_EQ(child.GetRawString(s("b"), {}), s("kept"));
    ASSERT_TRUE(node.has_value());
    EXPECT_EQ(XMLData(node).GetInteger(s("."), 0), 7);
    // The two are child and node. The temporary view made for the integer is already gone, and a
    // copy of the pointer returned by document() would have raised the count to 3.
    EXPECT_EQ(node->document().use_count(), 2) << "the two holders share one document";
}

// ---- File references through the resolver -----------------------------------

// The foundation only names the persistent file reference; this test program
// does not link the file references of src/filerefs/, so it gives the class a
// body of its own to see what the getters hand over.
namespace krax::filerefs {
class SmartFolderItemTVX
{
public:
    // The bytes received from the getter, kept unchanged for comparison.
    QByteArray text;
};
} // namespace krax::filerefs

namespace {

// Records what the getters hand over and serves as the installed resolver for as long as it lives.
// Tests that expect no resolver rely on the destructor taking it out again, which also keeps the
// pointer from outliving the object.
class FakeResolver : public SmartFileResolver
{
public:
    FakeResolver() { SmartFileResolver::install(this); }
    ~FakeResolver() override { SmartFileResolver::install(nullptr); }

    SmartFolderItemPtr CreateSmartFile(const Text& text) override
    {
        created.append(text.bytes());
        // Recorded above before this check, so a call with empty text still shows in created.
        if (text.isEmpty())
            return nullptr;
        auto reference = std::make_shared<krax::filerefs::SmartFolderItemTVX>();
        reference->text = text.bytes();
        return reference;
    }
    std::optional<FolderItem> ResolveSmartFile(krax::filerefs::SmartFolderItemTVX& reference) override
    {
        // Text starting with none plays a reference whose file cannot be found.
        if (reference.text.startsWith("none"))
            return std::nullopt;
        return FolderItem(QString::fromUtf8(reference.text));
    }

    QList<QByteArray> created;
};

} // namespace

TEST(XMLDataFilesTest, WithoutAResolverFoundFilesAreNone)
{
    // Guards the premise: a resolver left installed by another test would change the results
    // below.
    ASSERT_EQ(SmartFileResolver::current(), nullptr);
    const XMLData view = load("<r><f>%2Ftmp%2Fx</f></r>");
    const std::optional<FolderItem> fallback = FolderItem(s("/fallback"));
    // The element is found, so the default no longer applies, and without a resolver the outcome
    // is none.
    EXPECT_FALSE(view.GetFile(s("f"), fallback).has_value());
    EXPECT_EQ(view.GetFile(s("missing"), fallback), fallback);
    EXPECT_FALSE(view.GetFile(s("missing"), std::nullopt).has_value());

    const SmartFolderItemPtr mine = std::make_shared<krax::filerefs::SmartFolderItemTVX>();
    EXPECT_EQ(view.GetSmartFile(s("f"), mine), nullptr);
    EXPECT_EQ(view.GetSmartFile(s("missing"), mine), mine) << "the very default object";
}

TEST(XMLDataFilesTest, TheInstalledResolverMakesAndResolvesReferences)
{
    FakeResolver resolver;
    // The empty and blank elements differ: an element without text counts as not found, while the
    // attribute a is found with an empty value and so reaches the resolver.
    const XMLData view = load("<r><f>%2Ftmp%2Fa%20file</f><raw>%00%FF</raw><gone>none</gone><empty/>"
                              "<blank a=\"\"/></r>");

    const std::optional<FolderItem> file = view.GetFile(s("f"), std::nullopt);
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->path(), s("/tmp/a file"));
    EXPECT_EQ(resolver.created.last(), QByteArray("/tmp/a file"));

    // The decoded bytes are handed over untouched.
    (void)view.GetFile(s("raw"), std::nullopt);
    EXPECT_EQ(resolver.created.last(), QByteArray("\0\xFF", 2));

    // A reference that resolves to nothing gives none, not the default.
    const std::optional<FolderItem> fallback = FolderItem(s("/fallback"));
    EXPECT_FALSE(view.GetFile(s("gone"), fallback).has_value());
    // An empty decoded text makes no reference: none.
    EXPECT_FALSE(view.GetFile(s("blank/@a"), fallback).has_value());
    // Not found: the default, and no reference is made.
    const qsizetype made = resolver.created.size();
    EXPECT_EQ(view.GetFile(s("empty"), fallback), fallback);
    EXPECT_EQ(resolver.created.size(), made);

    const SmartFolderItemPtr mine = std::make_shared<krax::filerefs::SmartFolderItemTVX>();
    const SmartFolderItemPtr smart = view.GetSmartFile(s("f"), mine);
    ASSERT_NE(smart, nullptr);
    EXPECT_NE(smart, mine);
    EXPECT_EQ(smart->text, QByteArray("/tmp/a file"));
    EXPECT_EQ(view.GetSmartFile(s("blank/@a"), mine), nullptr);
    EXPECT_EQ(view.GetSmartFile(s("missing"), mine), mine);
    EXPECT_EQ(view.GetSmartFile(s("missing"), nullptr), nullptr);
}
