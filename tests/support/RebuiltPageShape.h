#pragma once

#include "controls/text/NetworkPageRebuilder.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

#include <algorithm>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace krax::test {

// The shape of a page that NetworkPageRebuilder wrote, as a scanner of its own
// reads it, for the tests and the fuzz target to hold it to what the
// rebuilder promises.
struct RebuiltPageShape
{
    // Why the page is not of the rebuilt form; empty when it is: valid UTF-8,
    // the fixed head, a body of balanced elements of the kept kinds with only
    // their kept attributes (values checked), each row in a table and each
    // cell in a row, nothing in a table or a row before its first cell (Qt's
    // text engine loses that), and text with &, < and > escaped.
    QString fault;

    // Of the body:
    int elements = 0;
    int depth = 0;
    int tableDepth = 0;
    int listDepth = 0;
    int quoteDepth = 0;
    int listItems = 0;
    int pictures = 0;
    int cellArea = 0;    // the cells' spans multiplied out
    int longestWord = 0; // in characters, up to a space, a zero-width space or a block's tag
    int preformattedLines = 0;
    // The text, entities read, with a space for each tag of a block element.
    QString text;

    // Which cap the page exceeds, if any: those given, and those that keep
    // Qt's layout fast whatever the caller gives.
    QString capExceeded(const controls::NetworkPageRebuilder::Limits& limits) const
    {
        const std::initializer_list<std::pair<const char*, std::pair<int, int>>> caps = {
            {"elements", {elements, limits.maxElements}},
            {"depth", {depth, limits.maxDepth}},
            {"table depth", {tableDepth, limits.maxTableDepth}},
            {"list depth", {listDepth, limits.maxListDepth}},
            {"quote depth", {quoteDepth, limits.maxQuoteDepth}},
            {"list items", {listItems, 1000}},
            {"pictures", {pictures, 200}},
            {"cell area", {cellArea, 500}},
            {"word length", {longestWord, 128}},
            {"preformatted lines", {preformattedLines, 2000}},
        };
        for (const auto& [name, values] : caps) {
            if (values.first > values.second)
                return QStringLiteral("%1: %2 of at most %3")
                    .arg(QLatin1String(name))
                    .arg(values.first)
                    .arg(values.second);
        }
        return {};
    }
};

// Runs of white space as one space, none at either end, and without the
// invisible break opportunities that the rebuilder puts in long words: text
// compared so.
inline QString normalisedText(const QString& text)
{
    return QString(text).remove(QChar(0x200B)).simplified();
}

// A page built to make the parser or Qt's text layout work hard, within
// 1 MiB, and its text as normalisedText gives it.
struct HostilePage
{
    const char* name;
    QByteArray page;
    QString text;
};

inline std::vector<HostilePage> hostilePages()
{
    const auto repeated = [](const QByteArray& piece, int times) { return piece.repeated(times); };
    const auto words = [](const char* word, int times) {
        return QStringList(times, QString::fromLatin1(word)).join(QLatin1Char(' '));
    };
    const auto nested = [&](const char* open, const char* close, int times) {
        return repeated(open, times) + repeated(close, times);
    };
    return {
        {"24 nested tables", nested("<table><tr><td>t", "</td></tr></table>", 24), words("t", 24)},
        {"100 nested tables", nested("<table><tr><td>t", "</td></tr></table>", 100), words("t", 100)},
        {"1,000 nested tables", nested("<table><tr><td>t", "</td></tr></table>", 1000), words("t", 1000)},
        {"10,000 nested lists", nested("<ul><li>x", "</li></ul>", 10000), words("x", 10000)},
        {"10,000 nested quotes", nested("<blockquote>q", "</blockquote>", 10000), words("q", 10000)},
        // Inline all the way down: the letters make one word.
        {"10,000 nested fonts", nested("<font>f", "</font>", 10000), QString(10000, QLatin1Char('f'))},
        {"100,000 table cells", "<table>" + repeated("<tr>" + repeated("<td>c", 10), 10000) + "</table>",
         words("c", 100000)},
        // End tags that close nothing open, after a great many open elements.
        {"170,000 bold and 120,000 italic ends",
         repeated(repeated("<b>", 9) + "<b>w", 17000) + repeated("</i>", 120000) + "<p>end</p>",
         QString(17000, QLatin1Char('w')) + QStringLiteral(" end")},
        {"170,000 divisions and 40,000 paragraph ends",
         repeated(repeated("<div>", 9) + "<div>d", 17000) + repeated("</p>", 40000) + "<p>end</p>",
         words("d", 17000) + QStringLiteral(" end")},
    };
}

namespace rebuiltpage {

enum class Kind
{
    Align,
    VAlign,
    Colour,
    Address,
    AnchorName,
    Span,
    Length,
    Size,
    Border,
    Spacing,
};

struct Allowed
{
    std::string_view element;
    std::string_view attribute;
    Kind kind;
};

inline constexpr std::string_view kInlineElements[] = {"a",     "b",      "code", "em",  "i",  "img",
                                                       "small", "strong", "sub",  "sup", "tt", "u"};
inline constexpr std::string_view kBlockElements[] = {"blockquote", "br", "div", "h1", "h2", "h3", "h4",
                                                      "h5",         "h6", "hr",  "li", "ol", "p",  "pre",
                                                      "table",      "td", "th",  "tr", "ul"};
inline constexpr std::string_view kVoidElements[] = {"br", "hr", "img"};

inline constexpr Allowed kAllowedAttributes[] = {
    {"a", "href", Kind::Address},
    {"a", "name", Kind::AnchorName},
    {"img", "src", Kind::Address},
    {"img", "width", Kind::Size},
    {"img", "height", Kind::Size},
    {"p", "align", Kind::Align},
    {"div", "align", Kind::Align},
    {"h1", "align", Kind::Align},
    {"h2", "align", Kind::Align},
    {"h3", "align", Kind::Align},
    {"h4", "align", Kind::Align},
    {"h5", "align", Kind::Align},
    {"h6", "align", Kind::Align},
    {"table", "width", Kind::Length},
    {"table", "border", Kind::Border},
    {"table", "cellpadding", Kind::Spacing},
    {"table", "cellspacing", Kind::Spacing},
    {"table", "bgcolor", Kind::Colour},
    {"table", "align", Kind::Align},
    {"tr", "bgcolor", Kind::Colour},
    {"tr", "align", Kind::Align},
    {"tr", "valign", Kind::VAlign},
    {"td", "colspan", Kind::Span},
    {"td", "rowspan", Kind::Span},
    {"td", "width", Kind::Length},
    {"td", "height", Kind::Size},
    {"td", "bgcolor", Kind::Colour},
    {"td", "align", Kind::Align},
    {"td", "valign", Kind::VAlign},
    {"th", "colspan", Kind::Span},
    {"th", "rowspan", Kind::Span},
    {"th", "width", Kind::Length},
    {"th", "height", Kind::Size},
    {"th", "bgcolor", Kind::Colour},
    {"th", "align", Kind::Align},
    {"th", "valign", Kind::VAlign},
};

inline bool among(std::string_view name, std::initializer_list<std::string_view> names)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

template <std::size_t N>
bool among(std::string_view name, const std::string_view (&names)[N])
{
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

// The number the whole value is, or -1.
inline int numberIn(std::string_view value)
{
    if (value.empty() || value.size() > 7)
        return -1;
    int number = 0;
    for (const char c : value) {
        if (c < '0' || c > '9')
            return -1;
        number = number * 10 + (c - '0');
    }
    return number;
}

inline bool valueFits(Kind kind, std::string_view value)
{
    const auto inRange = [&](int least, int most) {
        const int number = numberIn(value);
        return number >= least && number <= most;
    };
    switch (kind) {
    case Kind::Align:
        return among(value, {"left", "right", "center", "justify"});
    case Kind::VAlign:
        return among(value, {"top", "middle", "bottom", "baseline"});
    case Kind::Colour: {
        const auto all = [&](auto test, std::string_view text) {
            return std::all_of(text.begin(), text.end(), test);
        };
        const auto hex = [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        };
        const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
        if (!value.empty() && value.front() == '#')
            return (value.size() == 4 || value.size() == 7) && all(hex, value.substr(1));
        return !value.empty() && value.size() <= 20 && all(letter, value);
    }
    case Kind::Address:
        return value.size() <= 2048 * 6; // escaped, each byte at most "&quot;"
    case Kind::AnchorName:
        return value.size() <= 256 * 6;
    case Kind::Span:
        return inRange(1, 8);
    case Kind::Length:
        if (!value.empty() && value.back() == '%') {
            const int percent = numberIn(value.substr(0, value.size() - 1));
            return percent >= 0 && percent <= 100;
        }
        return inRange(0, 1024);
    case Kind::Size:
        return inRange(0, 1024);
    case Kind::Border:
        return inRange(0, 8);
    case Kind::Spacing:
        return inRange(0, 16);
    }
    return false;
}

struct Open
{
    std::string_view name;
    bool hasCell = false;
};

class Scanner
{
public:
    explicit Scanner(QByteArrayView page)
        : m_page(page.data(), std::size_t(page.size()))
    {}

    RebuiltPageShape scan()
    {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decoded = decoder(QByteArrayView(m_page.data(), qsizetype(m_page.size())));
        if (decoder.hasError())
            return failed(QStringLiteral("not UTF-8"));
        if (!skip("<html><head><meta charset=\"utf-8\"></head><body"))
            return failed(QStringLiteral("no head of the rebuilt form"));
        if (skip(" bgcolor=\"")) {
            const std::size_t end = m_page.find('"', m_at);
            if (end == std::string_view::npos || !valueFits(Kind::Colour, m_page.substr(m_at, end - m_at)))
                return failed(QStringLiteral("body colour"));
            m_at = end + 1;
        }
        if (!skip(">"))
            return failed(QStringLiteral("body tag"));
        constexpr std::string_view tail = "</body></html>";
        if (m_page.size() < m_at + tail.size() || m_page.substr(m_page.size() - tail.size()) != tail)
            return failed(QStringLiteral("no tail of the rebuilt form"));
        m_end = m_page.size() - tail.size();
        while (m_at < m_end && m_shape.fault.isEmpty()) {
            const char c = m_page[m_at];
            if (c == '<')
                tag();
            else if (c == '>')
                fail(QStringLiteral("a bare >"));
            else if (c == '&')
                entity();
            else
                character();
        }
        if (m_shape.fault.isEmpty() && !m_open.empty())
            fail(QStringLiteral("<%1> not closed").arg(name(m_open.back().name)));
        m_shape.text = QString::fromUtf8(m_text);
        return m_shape;
    }

private:
    static QString name(std::string_view text)
    {
        return QString::fromUtf8(text.data(), qsizetype(text.size()));
    }

    RebuiltPageShape failed(const QString& why)
    {
        fail(why);
        return m_shape;
    }

    void fail(const QString& why)
    {
        if (m_shape.fault.isEmpty())
            m_shape.fault = QStringLiteral("%1 at byte %2").arg(why).arg(m_at);
    }

    bool skip(std::string_view expected)
    {
        if (m_page.substr(m_at, expected.size()) != expected)
            return false;
        m_at += expected.size();
        return true;
    }

    std::string_view word()
    {
        const std::size_t start = m_at;
        while (m_at < m_end &&
               ((m_page[m_at] >= 'a' && m_page[m_at] <= 'z') || (m_page[m_at] >= '0' && m_page[m_at] <= '9')))
            ++m_at;
        return m_page.substr(start, m_at - start);
    }

    // Something other than a row or a cell in a table, or other than a cell
    // in a row, before the table has a cell.
    void content()
    {
        if (!m_open.empty() && among(m_open.back().name, {"table", "tr"}) && !m_open.back().hasCell)
            fail(QStringLiteral("content in <%1> before its first cell").arg(name(m_open.back().name)));
    }

    void character()
    {
        if (skip("\xE2\x80\x8B")) {
            m_text += "\xE2\x80\x8B";
            m_word = 0;
            return;
        }
        const char c = m_page[m_at++];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
            m_word = 0;
            if (c == '\n' && nested({"pre"}) > 0)
                ++m_shape.preformattedLines;
        } else {
            content();
            if ((c & 0xC0) != 0x80)
                lengthen();
        }
        m_text += c;
    }

    void lengthen()
    {
        ++m_word;
        m_shape.longestWord = std::max(m_shape.longestWord, m_word);
    }

    void entity()
    {
        for (const auto& [written, meant] :
             {std::pair{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}}) {
            if (skip(written)) {
                content();
                lengthen();
                m_text += meant;
                return;
            }
        }
        fail(QStringLiteral("a bare &"));
    }

    void tag()
    {
        ++m_at;
        if (m_at < m_end && m_page[m_at] == '/') {
            ++m_at;
            const std::string_view closed = word();
            if (!skip(">"))
                return fail(QStringLiteral("end tag"));
            if (m_open.empty() || m_open.back().name != closed)
                return fail(QStringLiteral("</%1> closes nothing open").arg(name(closed)));
            m_open.pop_back();
            spaceFor(closed);
            return;
        }
        const std::string_view element = word();
        if (!among(element, kInlineElements) && !among(element, kBlockElements))
            return fail(QStringLiteral("<%1> is no kept element").arg(name(element)));
        int span = 1;
        while (skip(" ")) {
            const std::string_view attribute = word();
            if (!skip("=\""))
                return fail(QStringLiteral("attribute %1").arg(name(attribute)));
            const std::size_t end = m_page.find('"', m_at);
            if (end == std::string_view::npos || end >= m_end)
                return fail(QStringLiteral("attribute %1 not closed").arg(name(attribute)));
            const std::string_view value = m_page.substr(m_at, end - m_at);
            m_at = end + 1;
            const auto allowed = std::find_if(
                std::begin(kAllowedAttributes), std::end(kAllowedAttributes), [&](const Allowed& candidate) {
                    return candidate.element == element && candidate.attribute == attribute;
                });
            if (allowed == std::end(kAllowedAttributes))
                return fail(QStringLiteral("%1 on <%2>").arg(name(attribute), name(element)));
            if (value.find_first_of("<>") != std::string_view::npos || !valueFits(allowed->kind, value))
                return fail(
                    QStringLiteral("%1=\"%2\" on <%3>").arg(name(attribute), name(value), name(element)));
            if (allowed->kind == Kind::Span)
                span *= numberIn(value);
        }
        if (!skip(">"))
            return fail(QStringLiteral("start tag <%1>").arg(name(element)));

        const std::string_view parent = m_open.empty() ? std::string_view() : m_open.back().name;
        if (element == "tr" && parent != "table")
            return fail(QStringLiteral("<tr> in <%1>").arg(name(parent)));
        if ((element == "td" || element == "th") && parent != "tr")
            return fail(QStringLiteral("<%1> in <%2>").arg(name(element), name(parent)));
        if (element == "tr") {
            // A table's rows are written with their first cell.
            if (m_at >= m_end || (m_page.substr(m_at, 3) != "<td" && m_page.substr(m_at, 3) != "<th"))
                return fail(QStringLiteral("a row that does not start with a cell"));
        } else if (element == "td" || element == "th") {
            m_open.back().hasCell = true;
            m_open[m_open.size() - 2].hasCell = true;
            m_shape.cellArea += span;
        } else {
            content();
        }

        ++m_shape.elements;
        m_shape.listItems += element == "li" ? 1 : 0;
        m_shape.pictures += element == "img" ? 1 : 0;
        spaceFor(element);
        if (among(element, kVoidElements))
            return;
        m_open.push_back({element});
        m_shape.depth = std::max(m_shape.depth, int(m_open.size()));
        m_shape.tableDepth = std::max(m_shape.tableDepth, nested({"table"}));
        m_shape.listDepth = std::max(m_shape.listDepth, nested({"ul", "ol"}));
        m_shape.quoteDepth = std::max(m_shape.quoteDepth, nested({"blockquote"}));
    }

    int nested(std::initializer_list<std::string_view> names) const
    {
        return int(std::count_if(m_open.begin(), m_open.end(),
                                 [&](const Open& open) { return among(open.name, names); }));
    }

    void spaceFor(std::string_view element)
    {
        if (!among(element, kBlockElements))
            return;
        m_text += ' ';
        m_word = 0;
    }

    std::string_view m_page;
    std::size_t m_at = 0;
    std::size_t m_end = 0;
    std::vector<Open> m_open;
    QByteArray m_text;
    int m_word = 0;
    RebuiltPageShape m_shape;
};

} // namespace rebuiltpage

inline RebuiltPageShape scanRebuiltPage(QByteArrayView page)
{
    return rebuiltpage::Scanner(page).scan();
}

} // namespace krax::test
