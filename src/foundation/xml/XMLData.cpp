/*
 * Reads typed values out of a parsed XML tree by XPath. LoadXMLStr parses a text and returns an
 * XMLData placed at the root element, and queries run relative to the node an XMLData holds. The
 * scalar getters go through GetVariable, which delivers raw UTF-8 bytes and a found flag, and then
 * convert the bytes or return the caller's default. An XMLData without a node is a normal state in
 * which reads give defaults or empty results, so a failed parse needs no special handling by
 * readers.
 */
#include "foundation/xml/XMLData.h"

#include "foundation/util/GlobalMethods.h"
#include "foundation/util/UniversalExtension.h"
#include "foundation/xml/SmartFileResolver.h"
#include "platform/ColorInteger.h"
#include "platform/ModalSeam.h"
#include "platform/TextCoding.h"

#include <cmath>
#include <limits>
#include <string>

// Concurrency: the original framework's cooperative threads had to be given a
// turn after each step of GetArray and GetRawStrings. On this platform a
// worker is a preemptive QThread (DESIGN.md), so there is nothing to yield to
// and those loops run straight through; a view is still used by one thread at
// a time and nothing is locked.

namespace krax::foundation {
namespace {

QString fromXml(const char* text)
{
    return QString::fromUtf8(text);
}

// The query compiled and handed to `evaluate`; pugixml's errors become XMLQueryError.
template <typename Evaluate>
auto evaluateQuery(const QString& name, Evaluate evaluate)
{
    // Named so that the bytes outlive the compilation, which reads them through a bare pointer.
    const QByteArray query = name.toUtf8();
    try {
        const pugi::xpath_query compiled(query.constData());
        if (!compiled.result())
            throw XMLQueryError(name, compiled.result().description());
        // Evaluation stays inside the try because a query can compile and still fail here:
        // count(a) yields a number, not nodes, and pugixml throws.
        return evaluate(compiled);
    } catch (const pugi::xpath_exception& error) {
        throw XMLQueryError(name, error.what());
    }
}

// The query evaluated against the context, first hit in document order (an
// empty xpath_node when there is none).
pugi::xpath_node firstHit(const XMLNode& context, const QString& name)
{
    return evaluateQuery(
        name, [&context](const pugi::xpath_query& query) { return query.evaluate_node(context.pugiNode()); });
}

pugi::xpath_node_set allHits(const XMLNode& context, const QString& name)
{
    return evaluateQuery(name, [&context](const pugi::xpath_query& query) {
        pugi::xpath_node_set hits = query.evaluate_node_set(context.pugiNode());
        // pugixml does not promise sorted results from evaluate_node_set, and GetRawStrings passes
        // this order on to its caller.
        hits.sort(); // document order
        return hits;
    });
}

// Fraction dropped, then taken modulo 2^32 (so -1 gives 0xFFFFFFFF); not a
// finite number gives 0.
quint32 toUInt32Wrapping(double value)
{
    if (!std::isfinite(value))
        return 0;
    constexpr double kModulus = 4294967296.0;
    // The reduction comes before the cast because converting a double outside the range of quint32
    // is undefined. 4294967297.9 is cut to 4294967297 and leaves 1.
    double remainder = std::fmod(std::trunc(value), kModulus);
    if (remainder < 0)
        remainder += kModulus;
    return quint32(remainder);
}

// The value of an element's first child node, "" when it has none.
QByteArray firstChildValue(const pugi::xml_node& element)
{
    // Text behind a child element is not seen: an element holding x, a child element and then y
    // gives x. If the child element comes first the result is empty, since elements have no value
    // of their own.
    return QByteArray(element.first_child().value());
}

// With keepBytes the decoded bytes are returned without an encoding label, leaving their
// interpretation to the caller; otherwise the input is labelled UTF-8 before decoding.
Text urlDecoded(const QByteArray& bytes, bool keepBytes)
{
    if (keepBytes)
        return Text(platform::TextCoding::decodeUrl(bytes));
    return UniversalExtension::DecodingFromURLTVX(Text(bytes, TextEncoding::UTF8));
}

// Collects what pugixml prints; the output can arrive in several pieces, so write appends.
class StringWriter : public pugi::xml_writer
{
public:
    void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
    std::string text;
};

QString escapedAttributeValue(const char* value)
{
    QString result = fromXml(value);
    // The ampersand has to go first, or the ampersands brought in by the next two replacements
    // would be escaped again.
    result.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    result.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    result.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    return result;
}

} // namespace

// pugixml nodes are bare handles into their document, so the document is shared and kept alive
// beside the node.
XMLNode::XMLNode(std::shared_ptr<const pugi::xml_document> document, pugi::xpath_node node)
    : m_document(std::move(document))
    , m_node(node)
{}

QString XMLNode::name() const
{
    // An XPath hit is either an attribute or a node, and for an attribute hit node() is empty, so
    // the attribute is asked first.
    if (m_node.attribute())
        return fromXml(m_node.attribute().name());
    return fromXml(m_node.node().name());
}

XMLQueryError::XMLQueryError(const QString& query, const char* reason)
    : std::runtime_error("XML query \"" + query.toStdString() + "\" cannot be evaluated: " + reason)
{}

XMLData::XMLData(std::optional<XMLNode> node)
    : m_node(std::move(node))
{}

QByteArray XMLData::GetVariable(const QString& name, bool& found) const
{
    // Set before the early returns, so the flag is defined on each path whatever the caller passed
    // in.
    found = false;
    if (!m_node)
        return {};
    const pugi::xpath_node hit = firstHit(*m_node, name);
    if (!hit)
        return {};
    // An attribute counts as found even when its value is empty, so the caller's default is not
    // used for it.
    if (const pugi::xml_attribute attribute = hit.attribute()) {
        found = true;
        return QByteArray(attribute.value());
    }
    const pugi::xml_node node = hit.node();
    // An element without children counts as not found and yields the default, although HasValue
    // reports it as present. A hit on a text node, as from a/text(), is not found either.
    if (node.type() == pugi::node_element && node.first_child()) {
        found = true;
        return firstChildValue(node);
    }
    return {};
}

QString XMLData::GetRawString(const QString& name, const QString& defaultValue) const
{
    bool found = false;
    const QByteArray value = GetVariable(name, found);
    return found ? QString::fromUtf8(value) : defaultValue;
}

qint32 XMLData::GetInteger(const QString& name, qint32 defaultValue) const
{
    bool found = false;
    const QByteArray value = GetVariable(name, found);
    return found ? UniversalExtension::toInt32(UniversalExtension::leadingNumber(QString::fromUtf8(value)))
                 : defaultValue;
}

double XMLData::GetDouble(const QString& name, double defaultValue) const
{
    bool found = false;
    const QByteArray value = GetVariable(name, found);
    return found ? UniversalExtension::leadingNumber(QString::fromUtf8(value)) : defaultValue;
}

bool XMLData::GetBoolean(const QString& name, bool defaultValue) const
{
    bool found = false;
    const QByteArray value = GetVariable(name, found);
    return found ? GlobalMethods::CBool(QString::fromUtf8(value)) : defaultValue;
}

Text XMLData::GetURLDecodedString(const QString& name, const Text& defaultValue, bool keepBytes) const
{
    bool found = false;
    const QByteArray value = GetVariable(name, found);
    return found ? urlDecoded(value, keepBytes) : defaultValue;
}

std::optional<XMLNode> XMLData::GetNode(const QString& name) const
{
    if (!m_node)
        return std::nullopt;
    // The empty name stands for the current node itself, which lets GetArray read the children of
    // the node it is called on.
    if (name.isEmpty())
        return m_node;
    const pugi::xpath_node hit = firstHit(*m_node, name);
    if (!hit)
        return std::nullopt;
    return m_node->related(hit);
}

QColor XMLData::GetColor(const QString& name, const QColor& defaultValue) const
{
    bool found = false;
    const QByteArray value = GetVariable(name, found);
    if (!found)
        return defaultValue;
    // Colours are stored as numbers; wrapping brings negative or oversized ones into 32 bits, so
    // -1 becomes 0xFFFFFFFF before it is split into a colour.
    return platform::colorFromInteger(
        toUInt32Wrapping(UniversalExtension::leadingNumber(QString::fromUtf8(value))));
}

std::optional<platform::FolderItem>
XMLData::GetFile(const QString& name, const std::optional<platform::FolderItem>& defaultValue) const
{
    bool found = false;
    const QByteArray value = GetVariable(name, found);
    if (!found)
        return defaultValue;
    SmartFileResolver* resolver = SmartFileResolver::current();
    // The default covers only a missing value. Once a value is found, a missing resolver or an
    // empty reference gives none, not the default.
    if (!resolver)
        return std::nullopt;
    const SmartFolderItemPtr reference =
        resolver->CreateSmartFile(Text(platform::TextCoding::decodeUrl(value)));
    if (!reference)
        return std::nullopt;
    return resolver->ResolveSmartFile(*reference);
}

QList<Text> XMLData::GetArray(const QString& name, const QString& elementName, bool urlDecode,
                              bool keepBytes) const
{
    QList<Text> result;
    if (!m_node)
        return result;
    const std::optional<XMLNode> container = GetNode(name);
    // An attribute has no child elements to list.
    if (!container || container->isAttribute())
        return result;
    for (const pugi::xml_node child : container->pugiNode().node().children()) {
        // Child names match regardless of letter case, unlike the XPath query that found the
        // container, which is case-sensitive.
        if (child.type() != pugi::node_element ||
            QString::compare(fromXml(child.name()), elementName, Qt::CaseInsensitive) != 0)
            continue;
        const QByteArray value = firstChildValue(child);
        // Empty elements add an empty text, so positions in the list follow the matching elements.
        // GetRawStrings differs in leaving empty elements out.
        result.append(urlDecode ? urlDecoded(value, keepBytes) : Text(value, TextEncoding::UTF8));
    }
    return result;
}

std::optional<Date> XMLData::GetDate(const QString& name, const std::optional<Date>& defaultValue) const
{
    bool found = false;
    const QByteArray value = GetVariable(name, found);
    if (!found)
        return defaultValue;
    return Date::fromTotalSeconds(UniversalExtension::leadingNumber(QString::fromUtf8(value)));
}

QString XMLData::ToString() const
{
    if (!m_node)
        return {};
    // pugixml prints nodes only, so an attribute is written by hand as name, equals sign and
    // quoted value.
    if (const pugi::xml_attribute attribute = m_node->pugiNode().attribute())
        return fromXml(attribute.name()) + QStringLiteral("=\"") + escapedAttributeValue(attribute.value()) +
               QLatin1Char('"');
    StringWriter writer;
    // The raw format adds no indentation or line breaks, so the output gains no whitespace that
    // was not in the tree.
    m_node->pugiNode().node().print(writer, "", pugi::format_raw, pugi::encoding_utf8);
    return QString::fromStdString(writer.text);
}

bool XMLData::HasValue(const QString& name) const
{
    if (!m_node)
        return false;
    // Tests only that something was hit; an empty element is enough, while the getters would still
    // return their default for it.
    return bool(firstHit(*m_node, name));
}

QStringList XMLData::GetRawStrings(const QString& name) const
{
    QStringList result;
    if (!m_node)
        return result;
    for (const pugi::xpath_node& hit : allHits(*m_node, name)) {
        if (const pugi::xml_attribute attribute = hit.attribute())
            result.append(fromXml(attribute.value()));
        else if (hit.node().type() == pugi::node_element && hit.node().first_child())
            result.append(QString::fromUtf8(firstChildValue(hit.node())));
    }
    return result;
}

QString XMLData::GetAttribute(const QString& attributeName, const QString& defaultValue) const
{
    if (!m_node || m_node->isAttribute())
        return defaultValue;
    const QByteArray key = attributeName.toUtf8();
    // This is a direct lookup by exact name on the current node, not an XPath query, so characters
    // special to XPath have no effect and no XMLQueryError can arise.
    const pugi::xml_attribute attribute = m_node->pugiNode().node().attribute(key.constData());
    // An empty attribute is treated like a missing one here, whereas GetRawString with an XPath
    // attribute query returns the empty value.
    if (!attribute || *attribute.value() == '\0')
        return defaultValue;
    return fromXml(attribute.value());
}

QString XMLData::GetElementName() const
{
    return m_node ? m_node->name() : QString();
}

QString XMLData::GetHTMLDecodedString(const QString& name, const QString& defaultValue) const
{
    bool found = false;
    const QByteArray value = GetVariable(name, found);
    return found ? platform::TextCoding::decodeHtml(QString::fromUtf8(value)) : defaultValue;
}

XMLData XMLData::GetXMLData(const QString& name) const
{
    // A miss gives an XMLData without a node, so calls can be chained and the last getter simply
    // returns its default.
    return XMLData(GetNode(name));
}

SmartFolderItemPtr XMLData::GetSmartFile(const QString& name, const SmartFolderItemPtr& defaultValue) const
{
    bool found = false;
    const QByteArray value = GetVariable(name, found);
    if (!found)
        return defaultValue;
    SmartFileResolver* resolver = SmartFileResolver::current();
    // As in GetFile, a found value never falls back to the default: without a resolver the answer
    // is null.
    if (!resolver)
        return nullptr;
    return resolver->CreateSmartFile(Text(platform::TextCoding::decodeUrl(value)));
}

namespace XMLExtension {
namespace {

// The encoding pugixml is told to read, with the bytes to give it.
std::pair<QByteArray, pugi::xml_encoding> parserInput(const Text& text)
{
    // Without a label pugixml works out the encoding from a byte-order mark or the first bytes.
    if (!text.encoding())
        return {text.bytes(), pugi::encoding_auto};
    switch (*text.encoding()) {
    case TextEncoding::UTF8:
    // ASCII is a subset of UTF-8, so the same reader serves both.
    case TextEncoding::ASCII:
        return {text.bytes(), pugi::encoding_utf8};
    case TextEncoding::UTF16BE:
        return {text.bytes(), pugi::encoding_utf16_be};
    case TextEncoding::UTF16LE:
        return {text.bytes(), pugi::encoding_utf16_le};
    case TextEncoding::UTF32BE:
        return {text.bytes(), pugi::encoding_utf32_be};
    case TextEncoding::UTF32LE:
        return {text.bytes(), pugi::encoding_utf32_le};
    case TextEncoding::ISOLatin1:
        return {text.bytes(), pugi::encoding_latin1};
    case TextEncoding::UTF16:
    case TextEncoding::UTF32:
        return {text.bytes(), pugi::encoding_auto}; // the byte order comes from the mark or the first "<"
    case TextEncoding::WindowsLatin1:
        break;
    }
    // pugixml has no reader for Windows-1252, so the text is rewritten first. Reading it as
    // Latin-1 would turn byte 0x80 into a control character instead of U+20AC.
    return {text.convertedTo(TextEncoding::UTF8).bytes(), pugi::encoding_utf8};
}

} // namespace

XMLData LoadXMLStr(const Text& text, bool showErrors)
{
    if (text.isEmpty())
        return XMLData();

    // The bytes only need to live through the parse, because load_buffer works on its own copy.
    const auto [bytes, encoding] = parserInput(text);
    auto document = std::make_shared<pugi::xml_document>();
    const pugi::xml_parse_result result =
        document->load_buffer(bytes.constData(), size_t(bytes.size()), pugi::parse_default, encoding);
    // The message is optional, but the result is the same either way: a partly parsed tree is
    // dropped and the caller gets an XMLData without a node.
    if (!result) {
        if (showErrors)
            platform::ModalSeam::current().showPlainMessage(
                QStringLiteral("The string could not be parsed as XML.\n\nDefaults will be used if "
                               "applicable.\n\nError Code:") +
                QString::number(int(result.status)));
        return XMLData();
    }
    // With parse_default the declaration, comments, processing instructions and doctype are not
    // kept, so the first child is the root element. Queries therefore start below it: for a root
    // prefs holding size, the name is size, not prefs/size.
    const pugi::xml_node first = document->first_child();
    if (!first)
        return XMLData();
    // Moving the shared pointer does not move the document, so the handle taken before stays
    // valid.
    return XMLData(XMLNode(std::move(document), pugi::xpath_node(first)));
}

XMLData LoadXMLStr(const QString& text, bool showErrors)
{
    // The label fits the bytes just made, so the parser has no encoding to guess.
    return LoadXMLStr(Text(text.toUtf8(), TextEncoding::UTF8), showErrors);
}

} // namespace XMLExtension

} // namespace krax::foundation
