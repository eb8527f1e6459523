#pragma once

#include "controls/networkpage/OpenElementNames.h"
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
// behind the element that went too deep and begun again there, its stack
// holding again the few open elements an end tag can reach
// (OpenElementNames), and begun again so once the page has closed the
// innermost of those: the page's elements are told as a whole parse would
// tell them, at any depth (but where more names are open further out than
// it holds), and once the page closes what went deep, what follows is told
// with its own elements again. A cut inside an element that goes with all
// it holds goes on where the parser would have closed that element.
// Elements nested past kDeepestTold are told as text only, the edges of
// their blocks as separators: the events are never told more open elements
// than that.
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
    static constexpr int kDeepestTold = 256;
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

    // Reads a part of the page, the parser's stack of open elements made to
    // stand as before the cut that began it.
    void ReadPart(Parser* parser, const char* bytes, qsizetype size);
    // Where the parser stands in the part, negative while it reads what
    // makes its stack stand again.
    qsizetype Consumed(Parser* parser) const;
    std::optional<qsizetype> AfterStartTag(Parser* parser) const;
    void Stop(Parser* parser);
    void StopWhenFull(Parser* parser);
    // Whether an event at `at` of the part comes after the page closed
    // elements that the parse does not hold, and stops the part there.
    bool StopBehindClosed(Parser* parser, qsizetype at);
    void Cut(Parser* parser);
    void Started(Parser* parser, std::string_view name, const PageAllowList::Element* element,
                 const char* const* attributes);
    // Ends the open elements from `from` on.
    void EndFrom(qsizetype from);
    void ShowPictureText(const PageAllowList::Element* element, const char* const* attributes);
    // Where the part goes on behind the dropped element at `dropped` of the
    // parser's stack of open elements, past the cut, as the parser would
    // have closed it: at its end tag, or at one of an element around it;
    // none when it does not.
    std::optional<qsizetype> DroppedEnd(const std::vector<std::string_view>& open, std::size_t dropped) const;

    PageEvents& m_events;
    // The part of the page being parsed, and where its parse was cut.
    const char* m_part = nullptr;
    qsizetype m_partSize = 0;
    qsizetype m_cutAt = -1;
    bool m_stopped = false;
    std::optional<qsizetype> m_fullAt;
    int m_faults = 0;
    // A cut inside a dropped element whose end cannot be found.
    bool m_dropRest = false;
    // The page's open elements, and what the part begins with to make the
    // parser's stack stand again: its length, the elements it holds, and
    // how many of them the parser has opened.
    OpenElementNames m_open;
    QByteArray m_prefix;
    OpenElementNames::Resumed m_resumed;
    std::size_t m_resumedOpened = 0;
    // For each element of the parser's stack: where it ends, every open
    // element from that index on ends (none for one the parser implied).
    std::vector<qsizetype> m_endsFrom;
    // Where the part is to be cut behind elements the page closed, once
    // what that closing ends is told.
    std::optional<qsizetype> m_closedAt;
};

} // namespace krax::controls
