#include "controls/networkpage/PageEventReader.h"

#include "controls/networkpage/AttributeValueCheck.h"
#include "controls/networkpage/PageTextCharacters.h"
#include "controls/networkpage/StartTagBounds.h"

#include <QScopeGuard>

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlIO.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace krax::controls {
namespace {

using PageAllowList::Element;
using PageAllowList::isBlock;
using PageAllowList::isDropped;

// Quiet, without network access, and reading the page as the UTF-8 that the
// parser is told it is (XML_CHAR_ENCODING_UTF8 with the input), whatever
// encoding a meta element of the page names.
constexpr int kParseOptions =
    HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_RECOVER | HTML_PARSE_IGNORE_ENC;

std::string_view view(const xmlChar* text)
{
    return text ? std::string_view(reinterpret_cast<const char*>(text)) : std::string_view();
}

// Hands the parser a part of the page as it reads on, as from a file: a
// part cut early costs no copy of the rest.
struct PartReader
{
    const char* next;
    qsizetype left;

    static int Read(void* context, char* buffer, int length)
    {
        auto* reader = static_cast<PartReader*>(context);
        const int given = int(std::min<qsizetype>(length, reader->left));
        std::memcpy(buffer, reader->next, std::size_t(given));
        reader->next += given;
        reader->left -= given;
        return given;
    }
};

} // namespace

std::optional<qsizetype> PageEventReader::Read(const QByteArray& page)
{
    htmlParserCtxtPtr parser = htmlNewParserCtxt();
    if (!parser)
        return std::nullopt;
    const auto release = qScopeGuard([parser] {
        if (parser->myDoc)
            xmlFreeDoc(parser->myDoc);
        htmlFreeParserCtxt(parser);
    });
    *parser->sax = Handler();
    qsizetype offset = 0;
    while (offset < page.size() && !m_dropRest && !m_fullAt) {
        m_cutAt = -1;
        m_stopped = false;
        m_partDropping = 0;
        ReadPart(parser, page.constData() + offset, page.size() - offset);
        if (m_fullAt)
            return offset + *m_fullAt;
        if (m_cutAt <= 0)
            break;
        offset += m_cutAt;
        m_textOnly = true;
    }
    return std::nullopt;
}

xmlSAXHandler PageEventReader::Handler()
{
    xmlSAXHandler handler = {};
    handler.startElement = &PageEventReader::OnStartElement;
    handler.endElement = &PageEventReader::OnEndElement;
    handler.characters = &PageEventReader::OnCharacters;
    // The content of scripts and styles, whose elements are dropped.
    handler.cdataBlock = &PageEventReader::OnCharacters;
    handler.ignorableWhitespace = &PageEventReader::OnCharacters;
    // Errors go nowhere, whatever handler the program may have set for
    // libxml2; they are counted.
    handler.initialized = XML_SAX2_MAGIC;
    handler.serror = &PageEventReader::OnFault;
    return handler;
}

PageEventReader& PageEventReader::Of(void* context)
{
    return *static_cast<PageEventReader*>(static_cast<htmlParserCtxtPtr>(context)->_private);
}

void PageEventReader::ReadPart(Parser* parser, const char* bytes, qsizetype size)
{
    PartReader reader{bytes, size};
    htmlCtxtReset(parser);
    xmlParserInputBufferPtr buffer =
        xmlParserInputBufferCreateIO(&PartReader::Read, nullptr, &reader, XML_CHAR_ENCODING_NONE);
    if (!buffer)
        return;
    xmlParserInputPtr input = xmlNewIOInputStream(parser, buffer, XML_CHAR_ENCODING_UTF8);
    if (!input) {
        xmlFreeParserInputBuffer(buffer);
        return;
    }
    // Frees the input itself when it fails.
    if (inputPush(parser, input) < 0)
        return;
    htmlCtxtUseOptions(parser, kParseOptions);
    parser->_private = this;
    m_part = bytes;
    m_partSize = size;
    htmlParseDocument(parser);
}

std::optional<qsizetype> PageEventReader::AfterStartTag(Parser* parser) const
{
    // The parser reports a start tag of the page standing on its closing ">"
    // or "/>"; it reports an element that it implies (html, body, a
    // paragraph around loose text) anywhere else.
    const long consumed = xmlByteConsumed(parser);
    if (consumed < 0 || consumed >= m_partSize)
        return std::nullopt;
    const char* at = m_part + consumed;
    if (at[0] == '>')
        return consumed + 1;
    if (at[0] == '/' && consumed + 1 < m_partSize && at[1] == '>')
        return consumed + 2;
    return std::nullopt;
}

void PageEventReader::Stop(Parser* parser)
{
    // Stopped, the parser still reports the ends of the elements it holds
    // open: nothing more is taken from this part.
    m_stopped = true;
    xmlStopParser(parser);
}

void PageEventReader::StopWhenFull(Parser* parser)
{
    if (m_stopped || !m_events.Full())
        return;
    m_fullAt = xmlByteConsumed(parser);
    Stop(parser);
}

void PageEventReader::Cut(Parser* parser, const Element* element, const char* const* attributes)
{
    const qsizetype consumed = xmlByteConsumed(parser);
    const std::optional<qsizetype> afterTag = AfterStartTag(parser);
    m_cutAt = afterTag.value_or(consumed);
    Stop(parser);
    // The element met here is the first thing of the rest, which is text
    // only; what a dropped element holds is passed over to where the parser
    // would have closed it.
    std::vector<std::string_view> open;
    for (int index = 0; index < parser->nameNr; ++index)
        open.push_back(view(parser->nameTab[index]));
    const auto dropped = std::find_if(
        open.begin(), open.end(), [](std::string_view name) { return isDropped(PageAllowList::find(name)); });
    // An empty element holds nothing to pass over, nor does one written
    // "<name/>", which the parser closes where it stands.
    const bool selfClosed = afterTag == consumed + 2; // behind "/>"
    const bool emptyHere = dropped == open.end() - 1 && ((element && element->isVoid) || selfClosed);
    if (dropped == open.end() || emptyHere) {
        if (isBlock(element))
            m_events.Separate();
        ShowPictureText(element, attributes);
        return;
    }
    if (selfClosed)
        open.pop_back();
    if (const std::optional<qsizetype> end = DroppedEnd(open, std::size_t(dropped - open.begin()))) {
        m_cutAt = *end;
        m_events.EndDropping();
    } else {
        m_dropRest = true;
    }
}

namespace {

// How far an end tag of the name reaches down the parser's stack of open
// elements: it closes those above the element it ends only while none of
// them ranks above it (libxml2's priorities of end tags).
int endPriority(std::string_view name)
{
    static constexpr std::pair<std::string_view, int> kPriorities[] = {
        {"div", 150},   {"td", 160},    {"th", 160},   {"tr", 170},   {"thead", 180}, {"tbody", 180},
        {"tfoot", 180}, {"table", 190}, {"head", 200}, {"body", 200}, {"html", 220},
    };
    for (const auto& [known, priority] : kPriorities) {
        if (known == name)
            return priority;
    }
    return 100;
}

} // namespace

std::optional<qsizetype> PageEventReader::DroppedEnd(const std::vector<std::string_view>& open,
                                                     std::size_t dropped) const
{
    const std::string_view part(m_part, std::size_t(m_partSize));
    // The name of an end tag at `at`, in lower case as the parser reads it.
    const auto endTagName = [&](std::size_t at) {
        std::string name;
        for (at += 2; at < part.size() && PageTextCharacters::IsNameCharacter(part[at]); ++at)
            name += PageTextCharacters::Lower(part[at]);
        return name;
    };
    // Whether an end tag of the name, met now, closes the dropped element:
    // it is that element's own once as many of its name as are open inside
    // it have ended, or one of an element open around it that reaches it.
    const std::string_view droppedName = open[dropped];
    int sameNames = int(std::count(open.begin() + std::ptrdiff_t(dropped), open.end(), droppedName));
    // For any other name the answer stays the same for the whole scan (the
    // stack it reads does not change): decided once for each name met, so
    // that end tags past the cut cost a lookup each, not a walk of the stack.
    std::unordered_map<std::string, bool> decided;
    const auto reaches = [&](const std::string& name) {
        if (name == "html" || name == "body" || name == "head") // the parser ignores these
            return false;
        const int priority = endPriority(name);
        for (std::size_t index = open.size(); index-- > 0;) {
            if (open[index] == name)
                return index < dropped;
            if (endPriority(open[index]) > priority)
                return false;
        }
        return false;
    };
    const auto closes = [&](const std::string& name) {
        if (name == droppedName)
            return --sameNames == 0;
        const auto [known, added] = decided.try_emplace(name, false);
        if (added)
            known->second = reaches(name);
        return known->second;
    };
    // End tags as the parser finds them: not inside a tag, a comment or the
    // text of a script or a style, that met at the cut among them.
    for (std::size_t at = StartTagBounds::NextEndTag(part, std::size_t(m_cutAt), open.back());
         at != std::string_view::npos; at = StartTagBounds::NextEndTag(part, at + 2)) {
        const std::string name = endTagName(at);
        if (name.empty() || !closes(name))
            continue;
        if (name != droppedName) // ends an element open around it too: read on from there
            return qsizetype(at);
        const std::size_t end = part.find('>', at);
        return end == std::string_view::npos ? m_partSize : qsizetype(end + 1);
    }
    return std::nullopt;
}

void PageEventReader::OnStartElement(void* context, const xmlChar* name, const xmlChar** attributes)
{
    const auto parser = static_cast<htmlParserCtxtPtr>(context);
    PageEventReader& self = Of(context);
    if (self.m_stopped)
        return;
    const Element* element = PageAllowList::find(view(name));
    if (parser->nameNr > kParseDepth)
        self.Cut(parser, element, reinterpret_cast<const char* const*>(attributes));
    else if (self.m_textOnly)
        self.TextOnlyStart(element, reinterpret_cast<const char* const*>(attributes),
                           self.AfterStartTag(parser).has_value());
    else
        self.m_events.Start(view(name), element, reinterpret_cast<const char* const*>(attributes));
    self.StopWhenFull(parser);
}

void PageEventReader::OnFault(void* context, xmlErrorPtr)
{
    // libxml2 hands the parser's user data, the parser itself, to the
    // handler; a fault found before the part's parse began is no page's.
    const auto parser = static_cast<htmlParserCtxtPtr>(context);
    if (!parser || !parser->_private)
        return;
    PageEventReader& self = Of(context);
    if (self.m_stopped || ++self.m_faults <= kMostParserFaults)
        return;
    self.m_fullAt = std::max<qsizetype>(xmlByteConsumed(parser), 0);
    self.Stop(parser);
}

void PageEventReader::OnEndElement(void* context, const xmlChar* name)
{
    PageEventReader& self = Of(context);
    if (self.m_stopped)
        return;
    if (self.m_textOnly)
        self.TextOnlyEnd(PageAllowList::find(view(name)));
    else
        self.m_events.End();
}

void PageEventReader::OnCharacters(void* context, const xmlChar* text, int length)
{
    const auto parser = static_cast<htmlParserCtxtPtr>(context);
    PageEventReader& self = Of(context);
    if (self.m_stopped || self.m_partDropping > 0 || length <= 0)
        return;
    self.m_events.Text(std::string_view(reinterpret_cast<const char*>(text), std::size_t(length)));
    self.StopWhenFull(parser);
}

void PageEventReader::TextOnlyStart(const Element* element, const char* const* attributes, bool written)
{
    if (m_partDropping > 0 || isDropped(element)) {
        ++m_partDropping;
        return;
    }
    // A paragraph that the parser implies around loose text at the start of
    // a part is none of the page's: the text before the cut may go on in the
    // same word.
    if (written && isBlock(element))
        m_events.Separate();
    ShowPictureText(element, attributes);
}

void PageEventReader::ShowPictureText(const Element* element, const char* const* attributes)
{
    // A picture shows its text alone, here as anywhere.
    if (const std::optional<std::string_view> text = pictureText(element, attributes))
        m_events.Text(*text);
}

void PageEventReader::TextOnlyEnd(const Element* element)
{
    if (m_partDropping > 0) {
        --m_partDropping;
        return;
    }
    if (isBlock(element))
        m_events.Separate();
}

} // namespace krax::controls
