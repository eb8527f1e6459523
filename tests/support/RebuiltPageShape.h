#pragma once

// The pages these checks are tried on.
#include "HostilePages.h"
#include "controls/networkpage/NetworkPageRebuilder.h"
#include "controls/networkpage/PageAllowList.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringDecoder>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace krax::test {

// What the layout of a rebuilt page may be given at most: the checker's own
// numbers, so that a wrong cap in the rebuilder fails it. Those the caller
// of the rebuilder sets come from its Limits when it sets them.
struct RebuiltPageCaps
{
    int elements = 5000; // the notice of a page cut short aside
    int depth = 32;
    int tableDepth = 4;
    int listDepth = 4;
    int quoteDepth = 4;
    int listItems = 1000;
    int pictures = 200;
    int cellArea = 500;
    int gridCells = 2000; // of a table: its rows by its widest row
    int preformattedLines = 2000;
    int separators = 2000; // line and paragraph separators outside preformatted text
    // Code points in one cluster of characters: the longest of ordinary text
    // (a letter with the 30 marks of Unicode's stream-safe text), with room.
    int longestCluster = 32;
    // A unit for each character, 16 for each element and each line.
    int layoutUnits = 384 * 1024;
    int unitsOfABreak = 16;

    static RebuiltPageCaps with(const controls::NetworkPageRebuilder::Limits& limits)
    {
        RebuiltPageCaps caps;
        caps.elements = limits.maxElements;
        caps.depth = limits.maxDepth;
        caps.tableDepth = limits.maxTableDepth;
        caps.listDepth = limits.maxListDepth;
        caps.quoteDepth = limits.maxQuoteDepth;
        return caps;
    }
};

// The shape of a page that NetworkPageRebuilder wrote, as a scanner of its own
// reads it, for the tests and the fuzz target to hold it to what the
// rebuilder promises.
struct RebuiltPageShape
{
    // Why the page is not of the rebuilt form; empty when it is: valid UTF-8,
    // the fixed head (with the table of its languages, if any), a body of balanced elements of the kept kinds
    // with only their kept attributes (values checked), each row in a table and each cell in a row, nothing
    // in a table or a row before its first cell (Qt's text engine loses that), text with &, < and > escaped,
    // and at most one line at its end that says how much of the page is not shown.
    QString fault;

    // Of the body:
    int elements = 0;
    int depth = 0;
    int tableDepth = 0;
    int listDepth = 0;
    int quoteDepth = 0;
    int listItems = 0;
    int pictures = 0;
    int cellArea = 0; // the cells' spans multiplied out
    // Of the largest table: its rows by its widest row, its cells counted by
    // the area they span (the layout fills each row out to the widest).
    int gridCells = 0;
    int preformattedLines = 0;
    int separators = 0;
    int longestCluster = 0;
    int characters = 0; // of the text, in code points, runs of white space as one
    // The text, entities read, with a space for each tag of a block element;
    // without the last line of a page cut short.
    QString text;
    // The kilobytes of the page not shown, as that last line says; 0 for a
    // page shown whole.
    int notShownKB = 0;

    // Which cap the page exceeds, if any.
    QString capExceeded(const RebuiltPageCaps& caps = {}) const
    {
        const int units = characters + caps.unitsOfABreak * (elements + preformattedLines + separators);
        const std::initializer_list<std::pair<const char*, std::pair<int, int>>> all = {
            {"elements", {elements, caps.elements}},
            {"depth", {depth, caps.depth}},
            {"table depth", {tableDepth, caps.tableDepth}},
            {"list depth", {listDepth, caps.listDepth}},
            {"quote depth", {quoteDepth, caps.quoteDepth}},
            {"list items", {listItems, caps.listItems}},
            {"pictures", {pictures, caps.pictures}},
            {"cell area", {cellArea, caps.cellArea}},
            {"grid cells", {gridCells, caps.gridCells}},
            {"preformatted lines", {preformattedLines, caps.preformattedLines}},
            {"separators", {separators, caps.separators}},
            {"cluster", {longestCluster, caps.longestCluster}},
            {"layout units", {units, caps.layoutUnits}},
        };
        for (const auto& [name, values] : all) {
            if (values.first > values.second)
                return QStringLiteral("%1: %2 of at most %3")
                    .arg(QLatin1String(name))
                    .arg(values.first)
                    .arg(values.second);
        }
        return {};
    }
    QString capExceeded(const controls::NetworkPageRebuilder::Limits& limits) const
    {
        return capExceeded(RebuiltPageCaps::with(limits));
    }
};

// Runs of white space as one space, none at either end: text compared so.
inline QString normalisedText(const QString& text)
{
    return text.simplified();
}

// Whether `shown` is the page's text, or a start of it when the page was cut
// short, both as normalisedText gives them.
inline bool isShownInOrder(const QString& shown, const QString& text, bool cut)
{
    return cut ? text.startsWith(shown) : shown == text;
}

namespace rebuiltpage {

using controls::PageAllowList::Value;

// The elements a rebuilt page may hold, by the name they are written under,
// as the rebuilder's allow-list gives them.
inline const controls::PageAllowList::Element* written(std::string_view name)
{
    for (const controls::PageAllowList::Element& element : controls::PageAllowList::kElements) {
        if ((element.treatment == controls::PageAllowList::Treatment::Kept ||
             element.treatment == controls::PageAllowList::Treatment::KeptWhenGiven) &&
            element.written() == name)
            return &element;
    }
    return nullptr;
}

inline bool among(std::string_view name, std::initializer_list<std::string_view> names)
{
    return std::find(names.begin(), names.end(), name) != names.end();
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

// A language tag as the rebuilt page writes it: in lower case, a part of
// letters, then parts of letters and digits after hyphens, each of one to
// eight; empty for none.
inline bool isLanguage(std::string_view value)
{
    if (value.size() > 35)
        return false;
    std::size_t part = 0;
    bool first = true;
    for (const char c : value) {
        if (c == '-' && part > 0) {
            part = 0;
            first = false;
        } else if (((c >= 'a' && c <= 'z') || (!first && c >= '0' && c <= '9')) && part < 8) {
            ++part;
        } else {
            return false;
        }
    }
    return value.empty() || part > 0;
}

inline bool valueFits(Value kind, std::string_view value)
{
    const auto inRange = [&](int least, int most) {
        const int number = numberIn(value);
        return number >= least && number <= most;
    };
    switch (kind) {
    case Value::Align:
        return among(value, {"left", "right", "center", "justify"});
    case Value::VAlign:
        return among(value, {"top", "middle", "bottom", "baseline"});
    case Value::Colour: {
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
    case Value::Address:
        return value.size() <= 2048 * 6; // escaped, each byte at most "&quot;"
    case Value::AnchorName:
        return value.size() <= 256 * 6;
    case Value::Span:
        return inRange(1, 8);
    case Value::Length:
        if (!value.empty() && value.back() == '%') {
            const int percent = numberIn(value.substr(0, value.size() - 1));
            return percent >= 0 && percent <= 100;
        }
        return inRange(0, 1024);
    case Value::Size:
        return inRange(0, 1024);
    case Value::Border:
        return inRange(0, 8);
    case Value::Spacing:
        return inRange(0, 16);
    case Value::ListStart:
        return inRange(0, 100000);
    case Value::NoMarker:
        return value == "none";
    case Value::Direction:
        // Written as it was found: "auto" never.
        return among(value, {"ltr", "rtl"});
    case Value::Language:
        return isLanguage(value);
    case Value::LanguageState:
        return value.size() == 20 && value.substr(0, 15) == "-qt-user-state:" &&
               numberIn(value.substr(15)) >= 0;
    case Value::TextLanguageState:
        return value.size() == 32 && value.substr(0, 26) == "background-color:rgba(0,0," &&
               value.substr(29) == ",0)" && numberIn(value.substr(26, 3)) >= 0;
    }
    return false;
}

// The code points in the longest cluster of the text, as Qt's layout
// clusters them.
inline int longestCluster(const QString& text)
{
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
    int longest = 0;
    qsizetype from = 0;
    for (qsizetype to = clusters.toNextBoundary(); to >= 0; to = clusters.toNextBoundary()) {
        longest = std::max(longest, int(QStringView(text).mid(from, to - from).toUcs4().size()));
        from = to;
    }
    return longest;
}

struct Open
{
    std::string_view name;
    bool hasCell = false;
    bool numbered = false; // a list whose items carry their numbers in their text
    // Of a table: its rows so far, the area of the cells of its last row and
    // of its widest.
    int rows = 0;
    int lastRow = 0;
    int widest = 0;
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
        if (!skip("<html><head><meta charset=\"utf-8\">"))
            return failed(QStringLiteral("no head of the rebuilt form"));
        if (skip("<meta name=\"languages\" content=\"")) {
            const std::size_t end = m_page.find('"', m_at);
            if (end == std::string_view::npos)
                return failed(QStringLiteral("languages"));
            for (std::size_t at = m_at; at <= end;) {
                const std::size_t next = std::min(m_page.find(' ', at), end);
                if (next == at || !isLanguage(m_page.substr(at, next - at)))
                    return failed(QStringLiteral("languages"));
                at = next + 1;
            }
            m_at = end + 1;
            if (!skip(">"))
                return failed(QStringLiteral("languages"));
        }
        if (!skip("</head><body"))
            return failed(QStringLiteral("no head of the rebuilt form"));
        // The body's attributes, in their order.
        for (const auto& [attribute, kind] : {std::pair{" bgcolor=\"", Value::Colour},
                                              {" dir=\"", Value::Direction},
                                              {" lang=\"", Value::Language},
                                              {" style=\"", Value::LanguageState}}) {
            if (!skip(attribute))
                continue;
            const std::size_t end = m_page.find('"', m_at);
            if (end == std::string_view::npos || !valueFits(kind, m_page.substr(m_at, end - m_at)))
                return failed(QStringLiteral("body %1").arg(QLatin1String(attribute)));
            m_at = end + 1;
        }
        if (!skip(">"))
            return failed(QStringLiteral("body tag"));
        constexpr std::string_view tail = "</body></html>";
        if (m_page.size() < m_at + tail.size() || m_page.substr(m_page.size() - tail.size()) != tail)
            return failed(QStringLiteral("no tail of the rebuilt form"));
        m_end = m_page.size() - tail.size();
        // The line that ends a page cut short.
        static const QRegularExpression notShown(
            QStringLiteral("<p>The rest of this page \\((\\d[\\d,]*) KB\\) is not shown\\.</p>$"));
        const QRegularExpressionMatch cut =
            notShown.match(QString::fromUtf8(m_page.data() + m_at, qsizetype(m_end - m_at)));
        if (cut.hasMatch()) {
            m_shape.notShownKB = cut.captured(1).remove(QLatin1Char(',')).toInt();
            m_end -= std::size_t(cut.capturedLength(0));
        }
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
        QByteArray broken = m_text;
        for (const qsizetype at : m_breaks)
            broken[at] = '\n';
        m_shape.longestCluster = longestCluster(QString::fromUtf8(broken));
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
        if (skip("\xE2\x80\xA8") || skip("\xE2\x80\xA9")) {
            // Line and paragraph separators break lines as line feeds do.
            ++(nested({"pre"}) > 0 ? m_shape.preformattedLines : m_shape.separators);
            count(true);
            breakHere();
            return;
        }
        // Control characters that the layout takes for white space or for
        // a break in the direction of the text.
        if (skip("\xC2\x85"))
            return fail(QStringLiteral("a next line"));
        const char c = m_page[m_at++];
        if (c == '\r')
            return fail(QStringLiteral("a carriage return"));
        if (c == '\v' || (c >= '\x1C' && c <= '\x1F'))
            return fail(QStringLiteral("control character %1").arg(int(c)));
        const bool space = c == ' ' || c == '\t' || c == '\n' || c == '\f';
        if (space) {
            if (c == '\n' && nested({"pre"}) > 0)
                ++m_shape.preformattedLines;
        } else {
            content();
        }
        if ((c & 0xC0) != 0x80) // the first byte of a character
            count(space);
        m_text += c;
    }

    // Characters as the layout is given them: runs of white space as one,
    // but in preformatted text.
    void count(bool space)
    {
        if (!space || !m_afterSpace || nested({"pre"}) > 0)
            ++m_shape.characters;
        m_afterSpace = space;
    }

    void entity()
    {
        for (const auto& [written, meant] :
             {std::pair{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}}) {
            if (skip(written)) {
                content();
                count(false);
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
        const controls::PageAllowList::Element* kept = written(element);
        if (!kept)
            return fail(QStringLiteral("<%1> is no kept element").arg(name(element)));
        int span = 1;
        bool noMarkers = false;
        while (skip(" ")) {
            const std::string_view attribute = word();
            if (!skip("=\""))
                return fail(QStringLiteral("attribute %1").arg(name(attribute)));
            const std::size_t end = m_page.find('"', m_at);
            if (end == std::string_view::npos || end >= m_end)
                return fail(QStringLiteral("attribute %1 not closed").arg(name(attribute)));
            const std::string_view value = m_page.substr(m_at, end - m_at);
            m_at = end + 1;
            const auto allowed = std::find_if(kept->attributes.begin(), kept->attributes.end(),
                                              [&](const controls::PageAllowList::Attribute& candidate) {
                                                  return candidate.name == attribute;
                                              });
            if (allowed == kept->attributes.end())
                return fail(QStringLiteral("%1 on <%2>").arg(name(attribute), name(element)));
            if (value.find_first_of("<>") != std::string_view::npos || !valueFits(allowed->value, value))
                return fail(
                    QStringLiteral("%1=\"%2\" on <%3>").arg(name(attribute), name(value), name(element)));
            if (allowed->value == Value::Span)
                span *= numberIn(value);
            noMarkers = noMarkers || allowed->value == Value::NoMarker;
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
            ++m_open.back().rows;
            m_open.back().lastRow = 0;
        } else if (element == "td" || element == "th") {
            m_open.back().hasCell = true;
            Open& table = m_open[m_open.size() - 2];
            table.hasCell = true;
            m_shape.cellArea += span;
            table.lastRow += span;
            table.widest = std::max(table.widest, table.lastRow);
            m_shape.gridCells = std::max(m_shape.gridCells, table.rows * table.widest);
        } else {
            content();
        }

        const bool numbered = element == "li" && !m_open.empty() && m_open.back().numbered;
        ++m_shape.elements;
        m_shape.listItems += element == "li" ? 1 : 0;
        m_shape.pictures += element == "img" ? 1 : 0;
        spaceFor(element);
        if (kept->isVoid)
            return;
        m_open.push_back({element, false, noMarkers, 0, 0, 0});
        if (numbered)
            skipNumber();
        m_shape.depth = std::max(m_shape.depth, int(m_open.size()));
        m_shape.tableDepth = std::max(m_shape.tableDepth, nested({"table"}));
        m_shape.listDepth = std::max(m_shape.listDepth, nested({"ul", "ol"}));
        m_shape.quoteDepth = std::max(m_shape.quoteDepth, nested({"blockquote"}));
    }

    // The number an item of a list without markers starts with: the
    // rebuilder's, not the page's text.
    void skipNumber()
    {
        const std::size_t start = m_at;
        while (m_at < m_end && m_page[m_at] >= '0' && m_page[m_at] <= '9')
            ++m_at;
        if (m_at == start || !skip(". "))
            return fail(QStringLiteral("an item of a list without markers without its number"));
        m_shape.characters += int(m_at - start);
    }

    int nested(std::initializer_list<std::string_view> names) const
    {
        return int(std::count_if(m_open.begin(), m_open.end(),
                                 [&](const Open& open) { return among(open.name, names); }));
    }

    void spaceFor(std::string_view element)
    {
        if (written(element)->block)
            breakHere();
    }

    // A break the text holds as a space: the layout starts a block or a
    // line there, which no cluster goes on across.
    void breakHere()
    {
        m_breaks.push_back(m_text.size());
        m_text += ' ';
    }

    std::string_view m_page;
    std::size_t m_at = 0;
    std::size_t m_end = 0;
    std::vector<Open> m_open;
    QByteArray m_text;
    // Where the text's spaces stand for breaks.
    std::vector<qsizetype> m_breaks;
    bool m_afterSpace = true;
    RebuiltPageShape m_shape;
};

} // namespace rebuiltpage

inline RebuiltPageShape scanRebuiltPage(QByteArrayView page)
{
    return rebuiltpage::Scanner(page).scan();
}

} // namespace krax::test
