#pragma once

#include "foundation/values/Date.h"
#include "foundation/values/Text.h"
#include "platform/FolderItem.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <stdexcept>

namespace krax::filerefs {
class SmartFolderItemTVX; // the persistent file reference of src/filerefs/ (only named here)
}

namespace krax::foundation {

using SmartFolderItemPtr = std::shared_ptr<filerefs::SmartFolderItemTVX>;

// One node of a parsed XML document (an element, an attribute, a text node or
// any other kind) together with a counted reference to its document, so that
// the node stays valid for as long as anything holds it. Copies share the
// document; nothing is ever copied out of it.
class XMLNode
{
public:
    // `node` must belong to `document`.
    XMLNode(std::shared_ptr<const pugi::xml_document> document, pugi::xpath_node node);

    // Another node of the same document, sharing the reference to it (for
    // walking the tree with pugixml's own API).
    XMLNode related(pugi::xpath_node node) const { return XMLNode(m_document, node); }

    bool isAttribute() const { return bool(m_node.attribute()); }
    bool isElement() const { return !isAttribute() && m_node.node().type() == pugi::node_element; }

    // The tag name of an element, the name of an attribute, "" for other kinds.
    QString name() const;

    const pugi::xpath_node& pugiNode() const { return m_node; }
    const std::shared_ptr<const pugi::xml_document>& document() const { return m_document; }

    friend bool operator==(const XMLNode& left, const XMLNode& right)
    {
        return left.m_document == right.m_document && left.m_node == right.m_node;
    }

private:
    std::shared_ptr<const pugi::xml_document> m_document;
    pugi::xpath_node m_node;
};

// A path query that the XML reader cannot evaluate (a syntax error, the empty
// query where a query is run, a query whose result is not a node set). The
// getters do not catch it; it reaches their caller.
class XMLQueryError : public std::runtime_error
{
public:
    XMLQueryError(const QString& query, const char* reason);
};

// The system's one way of reading XML: a read-only view of one node of a
// parsed XML document with typed getters that look a value up by a path
// query (XPath 1.0, evaluated by pugixml with the wrapped node as the context
// node) and give the caller's default when the value is missing.
//
// A view without a node is a normal value (LoadXMLStr gives one for empty or
// malformed text, GetXMLData when nothing matches): Exists tells it apart and
// every getter on it gives its default or an empty result. A view holds a
// counted reference to its document, so it stays valid after the code that
// parsed the document has let go of it; views taken from one another share
// the document. The view caches nothing: every getter runs its query again.
//
// The lookup behind the single-value getters (GetRawString, GetInteger,
// GetDouble, GetBoolean, GetURLDecodedString, GetColor, GetFile, GetDate,
// GetHTMLDecodedString, GetSmartFile) takes the FIRST hit of the query, in
// document order, and ignores the others:
//   - an attribute: found, its value (also when that value is empty);
//   - an element with at least one child node: found, the value of its first
//     child node (its text when it holds plain text or one CDATA section, ""
//     when that child is an element); nothing is trimmed;
//   - an element without child nodes (pugixml keeps no whitespace-only text,
//     so <a>  </a> counts as empty too), or any other kind of node: not found.
// Not found gives the getter's default unchanged; a found text is always
// converted, so bad content gives 0, false, the colour of 0 or a date at 0,
// never the default.
//
// Queries are the XML reader's: element and attribute names in them match
// with letter case. Only GetArray compares names itself, without regard to case.
class XMLData
{
public:
    // Slot 0. A view of the node; without one, a view without a node.
    explicit XMLData(std::optional<XMLNode> node = std::nullopt);

    // Slot 1. The found text itself.
    QString GetRawString(const QString& name, const QString& defaultValue) const;
    // Slot 2. The leading number of the found text, its fraction dropped;
    // values beyond the 32-bit range saturate.
    qint32 GetInteger(const QString& name, qint32 defaultValue) const;
    // Slot 3. The leading number of the found text.
    double GetDouble(const QString& name, double defaultValue) const;
    // Slot 4. The found text by GlobalMethods::CBool ("", "false", "no", "off"
    // in any case and texts that are the number zero give false).
    bool GetBoolean(const QString& name, bool defaultValue) const;
    // Slot 5. The found text with its URL escapes decoded. keepBytes true: the
    // decoded bytes exactly, without an encoding label (stored byte data);
    // false: decoded, then made valid UTF-8 (UniversalExtension::DecodingFromURLTVX).
    Text GetURLDecodedString(const QString& name, const Text& defaultValue, bool keepBytes) const;
    // Slot 6. The empty name gives the wrapped node itself; otherwise the first
    // hit of the query, of whatever kind, or none.
    std::optional<XMLNode> GetNode(const QString& name) const;
    // Slot 7. The leading number of the found text as an unsigned 32-bit
    // integer (fraction dropped, taken modulo 2^32, so negative numbers written
    // by a signed writer come back), made a colour by platform::colorFromInteger.
    QColor GetColor(const QString& name, const QColor& defaultValue) const;
    // Slot 8. Whether the view has a node.
    bool Exists() const { return m_node.has_value(); }
    // Slot 9. The found text URL-decoded (bytes kept) and made a persistent
    // file reference (SmartFolderItemTVX::Create, through the installed
    // SmartFileResolver); the file that reference resolves to, which may be
    // none or a missing file. None when the decoded text is empty or when no
    // resolver is installed. Not found: the default.
    std::optional<platform::FolderItem>
    GetFile(const QString& name, const std::optional<platform::FolderItem>& defaultValue) const;
    // Slot 10. The container from GetNode(name) (so "" lists the wrapped
    // node's own children); for each of its child elements whose name equals
    // `elementName` without regard to case, in document order: the value of
    // its first child node, or "" when it has none, URL-decoded when asked
    // (keepBytes as in GetURLDecodedString). Entries that are not byte data
    // are labelled UTF-8.
    QList<Text> GetArray(const QString& name, const QString& elementName, bool urlDecode,
                         bool keepBytes) const;
    // Slot 11. A new date (in the machine's time zone) whose total-seconds
    // value is the leading number of the found text.
    std::optional<Date> GetDate(const QString& name, const std::optional<Date>& defaultValue) const;
    // Slot 12. The XML text of the wrapped node and everything below it,
    // unindented; an attribute as name="value"; "" without a node.
    QString ToString() const;
    // Slot 13. Whether the query has at least one hit of any kind (an empty
    // element counts, unlike for the single-value getters); false without a node.
    bool HasValue(const QString& name) const;
    // Slot 14. For every hit in document order: an attribute's value, or the
    // value of an element's first child node; elements without children and
    // other kinds add nothing. No decoding.
    QStringList GetRawStrings(const QString& name) const;
    // Slot 15. The wrapped element's attribute of exactly that name (no query
    // is run); the default when it is missing or its value is empty.
    QString GetAttribute(const QString& attributeName, const QString& defaultValue) const;
    // Slot 16. The wrapped node's name (an element's tag name); "" without a node.
    QString GetElementName() const;
    // Slot 17. The found text with its HTML entities and character references
    // decoded (platform::TextCoding::decodeHtml).
    QString GetHTMLDecodedString(const QString& name, const QString& defaultValue) const;
    // Slot 18. GetNode wrapped in a new view; never fails, so chains are safe
    // and end in a view whose Exists is false.
    XMLData GetXMLData(const QString& name) const;
    // Slot 19. Found: SmartFolderItemTVX::Create of the text URL-decoded with
    // its bytes kept, through the installed SmartFileResolver (null for an
    // empty decoded text or when no resolver is installed). Not found: the
    // default itself, the same object.
    SmartFolderItemPtr GetSmartFile(const QString& name, const SmartFolderItemPtr& defaultValue) const;

private:
    // The lookup of the single-value getters: the found text as the XML
    // reader's UTF-8 bytes, `found` telling whether anything was found.
    QByteArray GetVariable(const QString& name, bool& found) const;

    std::optional<XMLNode> m_node; // private_node
};

namespace XMLExtension {

// A view of the first child node (for the documents that the system reads,
// the root element) of the document that `text` parses to. The empty text
// gives a view without a node and shows nothing. Text that does not parse
// gives a view without a node; with `showErrors` a plain modal message says
// so, ending in "Error Code:" directly followed by pugixml's parse status.
//
// The bytes are parsed as they are: unlabelled bytes by pugixml's detection
// (byte-order mark, then the XML declaration, else UTF-8); labelled text in
// its label (converted to UTF-8 first when pugixml cannot read that encoding).
XMLData LoadXMLStr(const Text& text, bool showErrors);
// The string as UTF-8.
XMLData LoadXMLStr(const QString& text, bool showErrors);

} // namespace XMLExtension

} // namespace krax::foundation
