/*
 * Converts dictionaries of typed values to XML text and back. A value becomes an element named
 * after its key, with its type in the "datatype" attribute and its content as text or child
 * elements; the reader chooses the conversion by that attribute. Both directions recurse through
 * dictionaries and arrays and measure depth against kMaxReadDepth, but the writer throws on excess
 * while the reader returns null. Keys altered to fit XML naming are not changed back on reading.
 */
#include "filerefs/DictionaryXML.h"

#include "filerefs/SmartFolderItemTVX.h"
#include "foundation/preferences/VariantConversion.h"
#include "foundation/util/ExtensionDate.h"
#include "foundation/util/GlobalMethods.h"
#include "foundation/util/UniversalExtension.h"
#include "foundation/values/VariantArray.h"
#include "foundation/xml/XMLData.h"
#include "graphics/Picture.h"
#include "platform/ColorInteger.h"
#include "platform/PictureBytes.h"
#include "platform/TextCoding.h"

#include <QImage>

#include <algorithm>
#include <charconv>
#include <limits>
#include <sstream>

namespace krax::filerefs::XMLExtension {
namespace {

using foundation::ArrayPtr;
using foundation::Dictionary;
using foundation::DictionaryPtr;
using foundation::Text;
using foundation::Variant;
using foundation::VariantArray;
using Kind = Variant::Kind;
using platform::TextCoding::decodeUrl;
using platform::TextCoding::encodeUrl;

// --- XML names ------------------------------------------------------------

bool isNameStart(char32_t c)
{
    // The gaps between the ranges are deliberate parts of the test: 0xD7 and 0xF7, for example,
    // are the multiplication and division signs, which no XML name may contain.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' ||
           (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) ||
           (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) ||
           (c >= 0x2070 && c <= 0x218F) || (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) ||
           (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool isNameChar(char32_t c)
{
    // Digits, "-" and "." may follow the first character but not be it, so "a9" passes and "9a"
    // fails.
    return isNameStart(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

bool isXMLName(const QString& name)
{
    // Working on whole code points lets characters above 0xFFFF be tested as one value instead of
    // two surrogates. The replacement character falls inside the last range below 0xFFFE, so it
    // has to be refused separately.
    const QList<uint> codes = name.toUcs4();
    if (codes.isEmpty() || name.contains(QChar::ReplacementCharacter))
        return false;
    if (!isNameStart(codes.first()))
        return false;
    return std::all_of(codes.begin() + 1, codes.end(), [](uint c) { return isNameChar(c); });
}

// --- numbers in the C locale ----------------------------------------------

template <typename Number>
QString shortestText(Number value)
{
    // Without a precision to_chars gives the shortest text that reads back as the same value of
    // that type. A float of 0.1 therefore becomes "0.1" and not the longer digits of its double.
    // The buffer is not zero-terminated, hence the length taken from result.ptr.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

// The number a text starts with (blanks before it skipped, a "+" allowed),
// parsed as `Number`; 0 when the text starts with none. Integers out of range
// clamp to the nearest limit; floating numbers too large for the type become
// infinite, too small ones zero.
template <typename Number>
Number leadingValue(const QByteArray& bytes)
{
    // from_chars accepts neither leading blanks nor a plus sign, so both are stepped over here.
    const char* first = bytes.constData();
    const char* last = first + bytes.size();
    while (first != last && (*first == ' ' || *first == '\t' || *first == '\r' || *first == '\n'))
        ++first;
    if (first != last && *first == '+')
        ++first;
    // The sign is noted beforehand because from_chars leaves the value untouched when the number
    // is out of range.
    const bool negative = first != last && *first == '-';

    Number value{};
    const auto result = std::from_chars(first, last, value);
    if (result.ec == std::errc::result_out_of_range) {
        // As a qint32, "3000000000" gives 2147483647 and "-3000000000" gives -2147483648.
        if constexpr (std::is_integral_v<Number>) {
            return negative ? std::numeric_limits<Number>::min() : std::numeric_limits<Number>::max();
        } else {
            // The error code alone does not separate too large from too small, so the matched
            // characters decide. "1e-999" has a negative exponent and gives 0, while "1e999" gives
            // infinity; without an exponent, a number starting with "0." counts as tiny.
            const QByteArray matched = QByteArray(first, result.ptr - first).toLower();
            const qsizetype exponent = matched.indexOf('e');
            const bool tiny = exponent >= 0 ? matched.mid(exponent + 1).startsWith('-')
                                            : matched.mid(negative ? 1 : 0).startsWith("0.");
            const Number magnitude = tiny ? Number(0) : std::numeric_limits<Number>::infinity();
            return negative ? -magnitude : magnitude;
        }
    }
    // What is left here is text that does not start with a number. Characters after a number are
    // ignored, so "12abc" gives 12.
    if (result.ec != std::errc())
        return Number{};
    return value;
}

// --- pictures ---------------------------------------------------------------

// A picture's bytes carry alpha only when the picture has a mask.
QByteArray pictureBytes(const graphics::Picture& picture)
{
    return platform::PictureBytes::fromImage(picture.image(), picture.hasMask());
}

Variant pictureFromBytes(const QByteArray& bytes)
{
    // Bytes that do not decode to an image give Nil.
    const QImage image = platform::PictureBytes::toImage(bytes);
    if (image.isNull())
        return {};
    return Variant(foundation::AnyObject(graphics::Picture::fromImage(image)));
}

// --- writing ------------------------------------------------------------------

const char* const kDatatype = "datatype";

void setText(pugi::xml_node element, const QByteArray& utf8, const char* type)
{
    // set_value reads up to the first zero byte, so binary content must be encoded as text before
    // it comes here. pugixml escapes characters such as "<" when it saves.
    element.append_child(pugi::node_pcdata).set_value(utf8.constData());
    element.append_attribute(kDatatype).set_value(type);
}

bool isWrittenArrayKind(Kind kind)
{
    // Kind::Array is not among these, so an array whose element kind is Array leaves a bare
    // element.
    switch (kind) {
    case Kind::Boolean:
    case Kind::Color:
    case Kind::Date:
    case Kind::Double:
    case Kind::Int32:
    case Kind::Int64:
    case Kind::Object:
    case Kind::Single:
    case Kind::Text:
        return true;
    default:
        return false;
    }
}

// Declared ahead because containers and their values call each other in turn.
void ToXMLStringTVX_ProcessDataType(pugi::xml_node parent, const QString& name, const Variant& value,
                                    int depth);

void writeDictionary(pugi::xml_node element, const Dictionary& dictionary, int depth)
{
    for (int index = 0; index < dictionary.count(); ++index) {
        // A key that has no text form is passed on as an empty name.
        const std::optional<QString> key = foundation::VariantConversion::textForm(dictionary.key(index));
        ToXMLStringTVX_ProcessDataType(element, key.value_or(QString()), dictionary.valueAt(index),
                                       depth + 1);
    }
    element.append_attribute(kDatatype).set_value("Dictionary");
}

void writeArray(pugi::xml_node element, const VariantArray& array, int depth)
{
    // Returning before the attribute is set leaves an element without a datatype, which the reader
    // skips inside dictionaries and arrays.
    if (!isWrittenArrayKind(array.elementKind()))
        return;
    const bool ofObjects = array.elementKind() == Kind::Object;
    for (qsizetype index = 0; index < array.items.size(); ++index) {
        const Variant& item = array.items.at(index);
        // An array of objects keeps its dictionaries and drops other objects, pictures included.
        // The names keep the original positions: without item 1 of three, array_0 and array_2 are
        // written, and the reader closes the gap.
        if (ofObjects && item.kind() == Kind::Object && !item.isDictionary())
            continue;
        ToXMLStringTVX_ProcessDataType(element, QStringLiteral("array_") + QString::number(index), item,
                                       depth + 1);
    }
    element.append_attribute(kDatatype).set_value("Array");
}

// Appends the element of one named value under the parent (the document for
// the root). Nil writes nothing; an unsupported value leaves its element bare.
void ToXMLStringTVX_ProcessDataType(pugi::xml_node parent, const QString& name, const Variant& value,
                                    int depth)
{
    if (value.isNothing())
        return;
    // This also ends the recursion for a dictionary that contains itself. The exception leaves
    // ToXMLStringTVX without a result, so no partial XML is returned.
    if (depth > kMaxReadDepth)
        throw XMLNestingError();
    const QString elementName = ElementNameTVX(name);
    // The check is made on the altered name, which is also the one the exception reports.
    if (!isXMLName(elementName))
        throw XMLNameError(elementName);
    pugi::xml_node element = parent.append_child(elementName.toUtf8().constData());

    // The pointers from as are used without a null check because the case has already settled the
    // kind.
    switch (value.kind()) {
    case Kind::Boolean:
        setText(element, *value.as<bool>() ? "True" : "False", "Boolean");
        return;
    case Kind::Color:
        setText(element, QByteArray::number(platform::integerFromColor(*value.as<QColor>())), "Color");
        return;
    case Kind::Date:
        setText(element, foundation::ExtensionDate::GMTTimeStampTVX(*value.as<foundation::Date>()).toUtf8(),
                "GMTTimeStampTVX");
        return;
    case Kind::Double:
        setText(element, shortestText(*value.as<double>()).toLatin1(), "Double");
        return;
    case Kind::Int32:
        setText(element, QByteArray::number(*value.as<qint32>()), "Integer");
        return;
    case Kind::Int64:
        setText(element, QByteArray::number(*value.as<qint64>()), "Integer");
        return;
    case Kind::Object:
        // An object that matches none of the three types leaves its element without text or
        // datatype.
        if (const auto* dictionary = value.as<DictionaryPtr>()) {
            writeDictionary(element, **dictionary, depth);
        } else if (auto* reference = value.object<SmartFolderItemTVX>()) {
            // The reference's own XML is encoded so that it travels as one piece of text, not as
            // child elements.
            setText(element, encodeUrl(reference->GetXML().toUtf8()), "SmartFolderItemTVX");
        } else if (const auto* picture = value.object<graphics::Picture>()) {
            // XML cannot carry arbitrary bytes, so the picture's bytes are encoded as text as
            // well.
            setText(element, encodeUrl(pictureBytes(*picture)), "Picture");
        }
        return;
    case Kind::Single:
        setText(element, shortestText(*value.as<float>()).toLatin1(), "Single");
        return;
    case Kind::Text:
        setText(element, encodeUrl(value.as<Text>()->bytes()), "String");
        return;
    case Kind::Array:
        writeArray(element, **value.as<ArrayPtr>(), depth);
        return;
    default:
        return;
    }
}

// --- reading ------------------------------------------------------------------

struct TooDeep
{};

QByteArray valueBytes(pugi::xml_node node)
{
    return QByteArray(node.value());
}

// Text as the XML layer gives it: UTF-8.
Text utf8Text(const QByteArray& bytes)
{
    return Text(bytes, foundation::TextEncoding::UTF8);
}

QString nameOf(pugi::xml_node node)
{
    return QString::fromUtf8(node.name());
}

QString datatypeOf(pugi::xml_node node)
{
    return QString::fromUtf8(node.attribute(kDatatype).value());
}

Variant ToDictionaryFromXMLTVX_ParseNode(pugi::xml_node node, int depth);

Variant parseDictionary(pugi::xml_node node, int depth)
{
    DictionaryPtr dictionary = Dictionary::make();
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        // Children without a datatype, such as text between elements, are passed over. A typed
        // child that converts to Nil is still set under its name, unlike at the top level.
        if (!datatypeOf(child).isEmpty())
            dictionary->setValue(Variant(nameOf(child)), ToDictionaryFromXMLTVX_ParseNode(child, depth + 1));
    }
    return Variant(dictionary);
}

Variant parseArray(pugi::xml_node node, int depth)
{
    struct Item
    {
        qint32 index;
        Variant value;
    };
    QList<Item> items;
    static const QByteArray kPrefix("array_");
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (datatypeOf(child).isEmpty())
            continue;
        const QByteArray name(child.name());
        // "array_7" gives 7; a name without the prefix, or without a number after it, gives 0.
        const qsizetype at = name.indexOf(kPrefix);
        const qint32 index = at < 0 ? 0 : leadingValue<qint32>(name.mid(at + kPrefix.size()));
        items.append({index, ToDictionaryFromXMLTVX_ParseNode(child, depth + 1)});
    }
    // Sorting by number puts array_10 after array_9, and the stable sort leaves equal indexes in
    // document order. The indexes serve just for the order: items 2 and 10 end up at positions 0
    // and 1.
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& left, const Item& right) { return left.index < right.index; });
    QList<Variant> values;
    values.reserve(items.size());
    for (Item& item : items)
        values.append(std::move(item.value));
    return Variant(VariantArray::of(std::move(values)));
}

Variant ToDictionaryFromXMLTVX_ParseNode(pugi::xml_node node, int depth)
{
    // The exception unwinds the whole recursion at once and is caught in ToDictionaryFromXMLTVX.
    if (depth > kMaxReadDepth)
        throw TooDeep{};
    // This comes before the datatype is looked at. An empty string is written without content, so
    // this is how it returns as empty text.
    if (!node.first_child())
        return Variant(utf8Text(valueBytes(node)));

    const QString type = datatypeOf(node);
    // Just the first child supplies the text. For dictionaries and arrays it is usually an
    // element, whose value is empty, and their parsers go through the children themselves.
    const QByteArray text = valueBytes(node.first_child());
    const auto is = [&type](const char* name) {
        return type.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    };
    if (is("Boolean"))
        return Variant(foundation::GlobalMethods::CBool(QString::fromUtf8(text)));
    // The number is read as 64 bits because a colour can fill 32 unsigned bits: 4294967295 would
    // be clamped to 2147483647 if read as qint32.
    if (is("Color"))
        return Variant(platform::colorFromInteger(quint32(leadingValue<qint64>(text))));
    if (is("GMTTimeStampTVX")) {
        const std::optional<foundation::Date> date =
            foundation::ExtensionDate::GMTTimeStampToLocalDateTVX(QString::fromUtf8(text));
        // A time stamp that cannot be converted gives Nil.
        return date ? Variant(*date) : Variant();
    }
    if (is("Double"))
        return Variant(leadingValue<double>(text));
    if (is("Integer")) {
        // Both integer widths are written as "Integer", so the size of the number decides the type
        // here: 5 becomes a qint32 and 3000000000 stays a qint64. A small Int64 therefore comes
        // back as an Int32.
        const qint64 value = leadingValue<qint64>(text);
        if (value >= std::numeric_limits<qint32>::min() && value <= std::numeric_limits<qint32>::max())
            return Variant(qint32(value));
        return Variant(value);
    }
    if (is("Dictionary"))
        return parseDictionary(node, depth);
    if (is("SmartFolderItemTVX"))
        return Variant(foundation::AnyObject(SmartFolderItemTVX::Create(Text(decodeUrl(text)))));
    if (is("Picture"))
        return pictureFromBytes(decodeUrl(text));
    if (is("Single"))
        return Variant(leadingValue<float>(text));
    if (is("String"))
        return Variant(foundation::UniversalExtension::EnsureUTF8EncodingTVX(Text(decodeUrl(text))));
    if (is("Array"))
        return parseArray(node, depth);
    // Elements without a datatype get here from the top level alone, as the container parsers skip
    // them; they are taken as plain text.
    if (type.isEmpty())
        return Variant(utf8Text(text));
    // An unknown datatype gives Nil, which the top level leaves out.
    return {};
}

} // namespace

XMLNameError::XMLNameError(const QString& name)
    : std::invalid_argument("not an XML element name: \"" + name.toStdString() + "\"")
{}

XMLNestingError::XMLNestingError()
    : std::length_error("dictionaries and arrays nested too deeply (or containing themselves)")
{}

QString ElementNameTVX(const QString& key)
{
    // The first rule that applies ends the function, so the rules do not add up. "12" becomes
    // "_12", "my key" becomes "my_key" and "3d" becomes "_3d". Different keys can share a result,
    // as "my key" and "my_key" do, and other unsuitable characters are left for the caller's
    // check.
    if (foundation::VariantConversion::numericValue(Variant(key)))
        return QLatin1Char('_') + key;
    if (key.contains(QLatin1Char(' ')))
        return QString(key).replace(QLatin1Char(' '), QLatin1Char('_'));
    if (!key.isEmpty() && key.front().isDigit())
        return QLatin1Char('_') + key;
    return key;
}

QString ToXMLStringTVX(const DictionaryPtr& dictionary)
{
    // pugixml adds the XML declaration itself when saving, so a null dictionary still gives that
    // declaration, with no root element after it.
    pugi::xml_document document;
    if (dictionary)
        ToXMLStringTVX_ProcessDataType(document, QStringLiteral("root"), Variant(dictionary), 0);
    std::ostringstream out;
    // The raw format adds no line breaks or indentation, so no blank text comes between the
    // elements.
    document.save(out, "", pugi::format_raw, pugi::encoding_utf8);
    return QString::fromStdString(out.str());
}

DictionaryPtr ToDictionaryFromXMLTVX(const Text& text)
{
    // Null stands for empty text, a missing root or too deep nesting; a root without children
    // gives an empty dictionary instead.
    if (text.isEmpty())
        return nullptr;
    const foundation::XMLData view = foundation::XMLExtension::LoadXMLStr(text, false);
    const std::optional<foundation::XMLNode> root = view.GetNode(QString());
    if (!root)
        return nullptr;

    DictionaryPtr dictionary = Dictionary::make();
    try {
        for (pugi::xml_node child = root->pugiNode().node().first_child(); child;
             child = child.next_sibling()) {
            // Counting starts at 1 here because the writer gives the root 0 and its entries 1, so
            // both directions reach the depth limit at the same level.
            Variant value = ToDictionaryFromXMLTVX_ParseNode(child, 1);
            // Values that could not be converted leave no entry, so a lookup finds the key
            // missing.
            if (!value.isNothing())
                dictionary->setValue(Variant(nameOf(child)), value);
        }
    } catch (const TooDeep&) {
        // Entries read before the limit was reached are given up too, so the caller does not get a
        // partial dictionary.
        return nullptr;
    }
    return dictionary;
}

} // namespace krax::filerefs::XMLExtension
