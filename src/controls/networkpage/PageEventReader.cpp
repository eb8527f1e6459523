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
#include <limits>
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

// Hands the parser a part of the page as it reads on, as from a file, after
// what makes its stack stand again: a part cut early costs no copy of the
// rest.
struct PartReader
{
    QByteArrayView prefix;
    const char* next;
    qsizetype left;

    static int Read(void* context, char* buffer, int length)
    {
        auto* reader = static_cast<PartReader*>(context);
        const int fromPrefix = int(std::min<qsizetype>(length, reader->prefix.size()));
        if (fromPrefix > 0) {
            std::memcpy(buffer, reader->prefix.data(), std::size_t(fromPrefix));
            reader->prefix = reader->prefix.sliced(fromPrefix);
        }
        const int given = int(std::min<qsizetype>(length - fromPrefix, reader->left));
        std::memcpy(buffer + fromPrefix, reader->next, std::size_t(given));
        reader->next += given;
        reader->left -= given;
        return fromPrefix + given;
    }
};

// Whether the parser ends the element it has just started at once: one of
// no content, or one written "<name/>".
bool endsAtOnce(std::string_view name, std::optional<qsizetype> afterTag, qsizetype at)
{
    const htmlElemDesc* described =
        htmlTagLookup(reinterpret_cast<const xmlChar*>(std::string(name).c_str()));
    return (described && described->empty) || afterTag == at + 2;
}

constexpr qsizetype kEndsNothing = std::numeric_limits<qsizetype>::max();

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
        m_closedAt.reset();
        ReadPart(parser, page.constData() + offset, page.size() - offset);
        if (m_fullAt)
            return offset + *m_fullAt;
        if (m_closedAt && !m_stopped)
            m_cutAt = *m_closedAt;
        if (m_cutAt <= 0)
            break;
        offset += m_cutAt;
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
    // The parser's stack as the cut left it: the elements an end tag can
    // reach, each as a start tag of its name alone.
    m_resumed = m_open.Resume();
    m_resumedOpened = 0;
    m_endsFrom.clear();
    m_prefix.clear();
    for (const OpenElementNames::Held& held : m_resumed.held) {
        m_prefix += '<';
        m_prefix.append(held.name.data(), qsizetype(held.name.size()));
        m_prefix += '>';
    }
    PartReader reader{m_prefix, bytes, size};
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

qsizetype PageEventReader::Consumed(Parser* parser) const
{
    return qsizetype(xmlByteConsumed(parser)) - m_prefix.size();
}

std::optional<qsizetype> PageEventReader::AfterStartTag(Parser* parser) const
{
    // The parser reports a start tag of the page standing on its closing ">"
    // or "/>"; it reports an element that it implies (html, body, a
    // paragraph around loose text) anywhere else.
    const qsizetype consumed = Consumed(parser);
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
    m_fullAt = std::max<qsizetype>(Consumed(parser), 0);
    Stop(parser);
}

bool PageEventReader::StopBehindClosed(Parser* parser, qsizetype at)
{
    if (!m_closedAt || at == *m_closedAt)
        return false;
    m_cutAt = *m_closedAt;
    Stop(parser);
    return true;
}

void PageEventReader::Cut(Parser* parser)
{
    m_cutAt = AfterStartTag(parser).value_or(Consumed(parser));
    Stop(parser);
    // What a dropped element holds is passed over to where the parser would
    // have closed it, where the parse holds the outermost one open.
    const qsizetype outermost = m_open.OutermostDropped();
    const auto dropped = std::find(m_endsFrom.begin(), m_endsFrom.end(), outermost);
    if (outermost < 0 || dropped == m_endsFrom.end())
        return;
    std::vector<std::string_view> open;
    for (int index = 0; index < parser->nameNr; ++index)
        open.push_back(view(parser->nameTab[index]));
    if (const std::optional<qsizetype> end = DroppedEnd(open, std::size_t(dropped - m_endsFrom.begin()))) {
        m_cutAt = *end;
        m_events.EndDropping();
        while (m_open.Size() > outermost)
            m_open.Pop();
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
    const qsizetype at = self.Consumed(parser);
    if (self.m_stopped || self.StopBehindClosed(parser, at))
        return;
    const std::size_t index = std::size_t(std::max(parser->nameNr - 1, 0));
    self.m_endsFrom.resize(index);
    if (at < 0) {
        // Standing the stack again: an element held, or one the parser
        // implies before it.
        const std::vector<OpenElementNames::Held>& held = self.m_resumed.held;
        const bool isHeld =
            self.m_resumedOpened < held.size() && held[self.m_resumedOpened].name == view(name);
        self.m_endsFrom.push_back(isHeld ? held[self.m_resumedOpened++].endsFrom : kEndsNothing);
        return;
    }
    self.m_endsFrom.push_back(self.m_open.Size());
    self.Started(parser, view(name), PageAllowList::find(view(name)),
                 reinterpret_cast<const char* const*>(attributes));
    self.StopWhenFull(parser);
    if (!self.m_stopped && parser->nameNr > kParseDepth &&
        !endsAtOnce(view(name), self.AfterStartTag(parser), at))
        self.Cut(parser);
}

void PageEventReader::Started(Parser* parser, std::string_view name, const Element* element,
                              const char* const* attributes)
{
    const bool told = m_open.Size() < kDeepestTold;
    // Untold, what a dropped element holds is dropped here.
    m_open.Push(name, told, isDropped(element) || (!told && m_open.OutermostDropped() >= 0));
    if (told) {
        m_events.Start(name, element, attributes);
        return;
    }
    if (m_open.DroppedUntold() > 0)
        return;
    // A paragraph that the parser implies around loose text is none of the
    // page's: the text before it may go on in the same word.
    if (AfterStartTag(parser) && isBlock(element))
        m_events.Separate();
    ShowPictureText(element, attributes);
}

void PageEventReader::EndFrom(qsizetype from)
{
    while (m_open.Size() > from) {
        if (m_open.InnermostTold()) {
            m_events.End();
        } else if (m_open.DroppedUntold() == 0 && isBlock(PageAllowList::find(m_open.InnermostName()))) {
            m_events.Separate();
        }
        m_open.Pop();
    }
}

void PageEventReader::OnFault(void* context, xmlErrorPtr)
{
    // libxml2 hands the parser's user data, the parser itself, to the
    // handler; a fault found before the part's parse began is no page's, nor
    // is one in what stands its stack again.
    const auto parser = static_cast<htmlParserCtxtPtr>(context);
    if (!parser || !parser->_private)
        return;
    PageEventReader& self = Of(context);
    const qsizetype at = self.Consumed(parser);
    // An end tag that closes nothing the parse holds may close an element
    // further out: read again once the parse holds that one.
    if (self.m_stopped || at < 0 || self.StopBehindClosed(parser, at) || ++self.m_faults <= kMostParserFaults)
        return;
    self.m_fullAt = at;
    self.Stop(parser);
}

void PageEventReader::OnEndElement(void* context, const xmlChar*)
{
    const auto parser = static_cast<htmlParserCtxtPtr>(context);
    PageEventReader& self = Of(context);
    const qsizetype at = self.Consumed(parser);
    if (self.m_stopped || self.StopBehindClosed(parser, at))
        return;
    const std::size_t index = std::size_t(std::max(parser->nameNr - 1, 0));
    const qsizetype from = index < self.m_endsFrom.size() ? self.m_endsFrom[index] : kEndsNothing;
    self.m_endsFrom.resize(std::min(index, self.m_endsFrom.size()));
    if (at < 0 || from == kEndsNothing)
        return;
    const qsizetype allHeldAbove = self.m_resumed.allHeldAbove;
    const bool wasHeld = self.m_open.Size() > allHeldAbove;
    self.EndFrom(from);
    // Past the innermost elements held, the parse holds too few of those
    // further out: begun again behind what closes them (an end tag, or the
    // start tag that closes them, read again).
    if (allHeldAbove >= 0 && wasHeld && self.m_open.Size() <= allHeldAbove && at > 0 && at < self.m_partSize)
        self.m_closedAt = at;
}

void PageEventReader::OnCharacters(void* context, const xmlChar* text, int length)
{
    const auto parser = static_cast<htmlParserCtxtPtr>(context);
    PageEventReader& self = Of(context);
    if (self.m_stopped || self.StopBehindClosed(parser, self.Consumed(parser)) ||
        self.m_open.DroppedUntold() > 0 || length <= 0)
        return;
    self.m_events.Text(std::string_view(reinterpret_cast<const char*>(text), std::size_t(length)));
    self.StopWhenFull(parser);
}

void PageEventReader::ShowPictureText(const Element* element, const char* const* attributes)
{
    // A picture shows its text alone, here as anywhere.
    if (const std::optional<std::string_view> text = pictureText(element, attributes))
        m_events.Text(*text);
}

} // namespace krax::controls
