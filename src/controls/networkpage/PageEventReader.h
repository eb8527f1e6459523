#pragma once

#include "controls/networkpage/PageEvents.h"

#include <QByteArray>

#include <optional>
#include <string_view>
#include <vector>

struct _xmlParserCtxt;
struct _xmlSAXHandler;
struct _xmlError;

namespace krax::controls {

// Reads a page with libxml2's HTML parser (quiet, without network access,
// as UTF-8 whatever the page says) and tells its events as they come: no
// tree is built, so nothing depends on how deep the page goes.
//
// The parser scans its own stack of open elements for every end tag, so
// endless unclosed tags followed by end tags that close none of them would
// take quadratic time. Once that stack grows past a depth, the parse is cut
// behind the element that went too deep and begun again there, and the rest
// of the page is read as text only. A cut inside an element that goes with
// all it holds goes on where the parser would have closed that element.
//
// The parser also spends far more on each fault it finds than on the bytes
// around it (it writes a message for each, even one that goes nowhere), and a
// page can be little but faults: stray control characters, "<?" or "&#" one
// after the other. So the faults of a page are a budget of their own: once
// they are spent, reading stops as when the writer wants no more.
class PageEventReader
{
public:
    static constexpr int kParseDepth = 64;
    // Far more than an ordinary page has, even one written for browsers that
    // the parser finds fault with at every tag.
    static constexpr int kMostParserFaults = 20000;

    explicit PageEventReader(PageEvents& events)
        : m_events(events)
    {}

    // The page as UTF-8 without zero bytes. Answers where reading stopped
    // because the events wanted no more, if it did.
    std::optional<qsizetype> Read(const QByteArray& page);

private:
    using Parser = _xmlParserCtxt;

    static void OnStartElement(void* context, const unsigned char* name, const unsigned char** attributes);
    static void OnEndElement(void* context, const unsigned char* name);
    static void OnCharacters(void* context, const unsigned char* text, int length);
    static void OnFault(void* context, _xmlError* fault);
    static _xmlSAXHandler Handler();
    static PageEventReader& Of(void* context);

    void ReadPart(Parser* parser, const char* bytes, qsizetype size);
    std::optional<qsizetype> AfterStartTag(Parser* parser) const;
    void Stop(Parser* parser);
    void StopWhenFull(Parser* parser);
    void Cut(Parser* parser, const PageAllowList::Element* element, const char* const* attributes);
    void ShowPictureText(const PageAllowList::Element* element, const char* const* attributes);
    // Where the part goes on behind the dropped element at `dropped` of the
    // parser's stack of open elements, past the cut, as the parser would
    // have closed it: at its end tag, or at one of an element around it;
    // none when it does not.
    std::optional<qsizetype> DroppedEnd(const std::vector<std::string_view>& open, std::size_t dropped) const;
    void TextOnlyStart(const PageAllowList::Element* element, const char* const* attributes, bool written);
    void TextOnlyEnd(const PageAllowList::Element* element);

    PageEvents& m_events;
    // The part of the page being parsed, and where its parse was cut.
    const char* m_part = nullptr;
    qsizetype m_partSize = 0;
    qsizetype m_cutAt = -1;
    bool m_stopped = false;
    std::optional<qsizetype> m_fullAt;
    int m_faults = 0;
    // After the first cut: text only, and the dropped elements open in the part.
    bool m_textOnly = false;
    int m_partDropping = 0;
    // A cut inside a dropped element whose end cannot be found.
    bool m_dropRest = false;
};

} // namespace krax::controls
