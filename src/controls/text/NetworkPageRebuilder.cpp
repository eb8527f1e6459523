#include "controls/text/NetworkPageRebuilder.h"

#include <QScopeGuard>

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlIO.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace krax::controls {
namespace {

using Limits = NetworkPageRebuilder::Limits;

// How deep libxml2's own stack of open elements may grow before the parse is
// cut and begun again behind the element that went too deep. The parser
// scans that stack for every end tag, so endless unclosed tags followed by
// end tags that close none of them would take quadratic time. Whatever
// follows a cut lies deeper than the caps and is kept as text only.
constexpr int kParseDepth = 64;

// Caps of Qt's text layout, beyond those the caller sets, for what its time
// grows with faster than the page: the items in one list and the pictures in
// a page (with their square), the grid that the cells of tables span, the
// lines of preformatted text (a block each), and what tables hold (doubled
// with each table around it). Cells count by the area they span. What tables
// hold counts by its bytes of text, with so many for each element or line,
// doubled for each table around it beyond the first. Once that, or the
// lines, reach their cap, the tables, or the preformatted text, open are
// closed and no more are written: the rest of the page follows them as
// ordinary content.
constexpr int kMostListItems = 1000;
constexpr int kMostPictures = 200;
constexpr int kMostCellArea = 500;
constexpr qsizetype kMostTableContent = 64 * 1024;
constexpr qsizetype kTableElementContent = 64;
constexpr qsizetype kMostPreformattedLines = 2000;
// A word longer than this gets an invisible break opportunity (a zero-width
// space) after each so many characters: the layout's time grows with the
// square of the longest word.
constexpr int kLongestWord = 128;
constexpr char kZeroWidthSpace[] = "\xE2\x80\x8B";

// Quiet, without network access, and reading the page as the UTF-8 that the
// parser is told it is (XML_CHAR_ENCODING_UTF8 with the input), whatever
// encoding a meta element of the page names.
constexpr int kParseOptions =
    HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_RECOVER | HTML_PARSE_IGNORE_ENC;

// What the value of a kept attribute must be.
enum class Value
{
    Align,      // left, right, center, justify
    VAlign,     // top, middle, bottom, baseline
    Colour,     // #rgb, #rrggbb or a colour's name
    Address,    // a link or a picture, as given
    AnchorName, // a place in the page
    Span,       // columns or rows of a cell
    Length,     // pixels or a percentage
    Size,       // pixels
    Border,     // pixels
    Spacing,    // pixels
};

struct AttributeRule
{
    std::string_view name;
    Value value;
};

enum class Family
{
    Plain,
    Table,
    Row,
    Cell,
    List,
    Item,
    Quote,
    Picture,
    Preformatted,
};

enum class Treatment
{
    Kept,      // written out, with its checked attributes
    Dropped,   // goes with all it holds: no part of the text shown, or a window onto something else
    Unwritten, // not written itself; what it holds is
};

struct ElementRule
{
    std::string_view name;
    Treatment treatment;
    // Its text stands apart from what is around it: when the element is not
    // written out, a space keeps its words from running into their
    // neighbours'.
    bool block;
    Family family;
    bool isVoid;
    std::span<const AttributeRule> attributes;
};

constexpr ElementRule kept(std::string_view name, bool block, Family family = Family::Plain,
                           std::span<const AttributeRule> attributes = {}, bool isVoid = false)
{
    return {name, Treatment::Kept, block, family, isVoid, attributes};
}

constexpr ElementRule dropped(std::string_view name)
{
    return {name, Treatment::Dropped, false, Family::Plain, false, {}};
}

constexpr ElementRule blockUnwritten(std::string_view name)
{
    return {name, Treatment::Unwritten, true, Family::Plain, false, {}};
}

constexpr AttributeRule kBlockAttributes[] = {{"align", Value::Align}};
constexpr AttributeRule kLinkAttributes[] = {{"href", Value::Address}, {"name", Value::AnchorName}};
constexpr AttributeRule kPictureAttributes[] = {
    {"src", Value::Address}, {"width", Value::Size}, {"height", Value::Size}};
constexpr AttributeRule kTableAttributes[] = {
    {"width", Value::Length},        {"border", Value::Border},  {"cellpadding", Value::Spacing},
    {"cellspacing", Value::Spacing}, {"bgcolor", Value::Colour}, {"align", Value::Align}};
constexpr AttributeRule kRowAttributes[] = {
    {"bgcolor", Value::Colour}, {"align", Value::Align}, {"valign", Value::VAlign}};
constexpr AttributeRule kCellAttributes[] = {
    {"colspan", Value::Span},   {"rowspan", Value::Span}, {"width", Value::Length}, {"height", Value::Size},
    {"bgcolor", Value::Colour}, {"align", Value::Align},  {"valign", Value::VAlign}};

// Every element treated otherwise than an unknown one (which is not written,
// while what it holds is), by name.
constexpr ElementRule kElements[] = {
    kept("a", false, Family::Plain, kLinkAttributes),
    blockUnwritten("address"),
    dropped("applet"),
    blockUnwritten("article"),
    blockUnwritten("aside"),
    kept("b", false),
    kept("blockquote", true, Family::Quote),
    kept("br", true, Family::Plain, {}, true),
    dropped("button"),
    blockUnwritten("caption"),
    blockUnwritten("center"),
    kept("code", false),
    dropped("datalist"),
    blockUnwritten("dd"),
    blockUnwritten("details"),
    blockUnwritten("dialog"),
    blockUnwritten("dir"),
    kept("div", true, Family::Plain, kBlockAttributes),
    blockUnwritten("dl"),
    blockUnwritten("dt"),
    kept("em", false),
    // Void, but held open by libxml2 around what follows it: that is the page's.
    {"embed", Treatment::Unwritten, false, Family::Plain, false, {}},
    blockUnwritten("fieldset"),
    blockUnwritten("figcaption"),
    blockUnwritten("figure"),
    blockUnwritten("footer"),
    blockUnwritten("form"),
    dropped("frame"),
    dropped("frameset"),
    kept("h1", true, Family::Plain, kBlockAttributes),
    kept("h2", true, Family::Plain, kBlockAttributes),
    kept("h3", true, Family::Plain, kBlockAttributes),
    kept("h4", true, Family::Plain, kBlockAttributes),
    kept("h5", true, Family::Plain, kBlockAttributes),
    kept("h6", true, Family::Plain, kBlockAttributes),
    dropped("head"),
    blockUnwritten("header"),
    kept("hr", true, Family::Plain, {}, true),
    kept("i", false),
    dropped("iframe"),
    kept("img", false, Family::Picture, kPictureAttributes, true),
    dropped("input"),
    blockUnwritten("legend"),
    kept("li", true, Family::Item),
    blockUnwritten("listing"),
    blockUnwritten("main"),
    dropped("math"),
    blockUnwritten("menu"),
    blockUnwritten("nav"),
    dropped("noembed"),
    dropped("noscript"),
    dropped("object"),
    kept("ol", true, Family::List),
    dropped("optgroup"),
    dropped("option"),
    kept("p", true, Family::Plain, kBlockAttributes),
    blockUnwritten("plaintext"),
    kept("pre", true, Family::Preformatted),
    dropped("script"),
    blockUnwritten("section"),
    dropped("select"),
    kept("small", false),
    kept("strong", false),
    dropped("style"),
    kept("sub", false),
    blockUnwritten("summary"),
    kept("sup", false),
    dropped("svg"),
    kept("table", true, Family::Table, kTableAttributes),
    blockUnwritten("tbody"),
    kept("td", true, Family::Cell, kCellAttributes),
    dropped("template"),
    dropped("textarea"),
    blockUnwritten("tfoot"),
    kept("th", true, Family::Cell, kCellAttributes),
    blockUnwritten("thead"),
    dropped("title"),
    kept("tr", true, Family::Row, kRowAttributes),
    kept("tt", false),
    kept("u", false),
    kept("ul", true, Family::List),
    blockUnwritten("xmp"),
};

static_assert(std::is_sorted(std::begin(kElements), std::end(kElements),
                             [](const ElementRule& a, const ElementRule& b) { return a.name < b.name; }));

const ElementRule* elementRule(std::string_view name)
{
    const auto found =
        std::lower_bound(std::begin(kElements), std::end(kElements), name,
                         [](const ElementRule& rule, std::string_view key) { return rule.name < key; });
    return found != std::end(kElements) && found->name == name ? found : nullptr;
}

bool isDropped(const ElementRule* rule)
{
    return rule && rule->treatment == Treatment::Dropped;
}

bool isBlock(const ElementRule* rule)
{
    return rule && rule->block;
}

std::string_view view(const xmlChar* text)
{
    return text ? std::string_view(reinterpret_cast<const char*>(text)) : std::string_view();
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// One of the fixed words, in lower case, whatever case the value has.
std::optional<QByteArray> fixedWord(std::string_view value, std::initializer_list<std::string_view> words)
{
    value = trimmed(value);
    for (std::string_view word : words) {
        if (value.size() == word.size() && std::equal(value.begin(), value.end(), word.begin(),
                                                      [](char a, char b) { return lower(a) == b; }))
            return QByteArray(word.data(), qsizetype(word.size()));
    }
    return std::nullopt;
}

// The number that the value starts with, as browsers read "10px", held
// within [least, most]; with `percent`, "50%" stays a percentage of at most
// 100.
std::optional<QByteArray> number(std::string_view value, int least, int most, bool percent = false)
{
    value = trimmed(value);
    qsizetype digits = 0;
    long long amount = 0;
    while (digits < qsizetype(value.size()) && value[digits] >= '0' && value[digits] <= '9') {
        amount = std::min<long long>(amount * 10 + (value[digits] - '0'), 1'000'000);
        ++digits;
    }
    if (digits == 0)
        return std::nullopt;
    if (percent && digits < qsizetype(value.size()) && value[digits] == '%')
        return QByteArray::number(std::clamp<long long>(amount, 0, 100)) + '%';
    return QByteArray::number(std::clamp<long long>(amount, least, most));
}

std::optional<QByteArray> colour(std::string_view value)
{
    value = trimmed(value);
    const auto whole = [&](auto&& test, std::string_view text) {
        return std::all_of(text.begin(), text.end(), test);
    };
    const bool hex = !value.empty() && value.front() == '#' && (value.size() == 4 || value.size() == 7) &&
                     whole(isHexDigit, value.substr(1));
    const bool named = !value.empty() && value.size() <= 20 && whole(isAsciiLetter, value);
    if (!hex && !named)
        return std::nullopt;
    return QByteArray(value.data(), qsizetype(value.size()));
}

std::optional<QByteArray> bounded(std::string_view value, std::size_t longest)
{
    if (value.size() > longest)
        return std::nullopt;
    return QByteArray(value.data(), qsizetype(value.size()));
}

std::optional<QByteArray> checkedValue(Value kind, std::string_view value)
{
    switch (kind) {
    case Value::Align:
        return fixedWord(value, {"left", "right", "center", "justify"});
    case Value::VAlign:
        return fixedWord(value, {"top", "middle", "bottom", "baseline"});
    case Value::Colour:
        return colour(value);
    case Value::Address:
        return bounded(value, 2048);
    case Value::AnchorName:
        return bounded(value, 256);
    case Value::Span:
        return number(value, 1, 8);
    case Value::Length:
        return number(value, 0, 1024, true);
    case Value::Size:
        return number(value, 0, 1024);
    case Value::Border:
        return number(value, 0, 8);
    case Value::Spacing:
        return number(value, 0, 16);
    }
    return std::nullopt;
}

void appendEscaped(QByteArray& out, char c, bool inAttribute)
{
    switch (c) {
    case '&':
        out += "&amp;";
        break;
    case '<':
        out += "&lt;";
        break;
    case '>':
        out += "&gt;";
        break;
    case '"':
        out += inAttribute ? "&quot;" : "\"";
        break;
    default:
        out += c;
    }
}

void appendAttribute(QByteArray& out, std::string_view name, std::string_view value)
{
    out += ' ';
    out.append(name.data(), qsizetype(name.size()));
    out += "=\"";
    for (const char c : value)
        appendEscaped(out, c, true);
    out += '"';
}

// The attributes of an element that the rebuilt page keeps, checked, as the
// text that follows the element's name in its start tag.
QByteArray checkedAttributes(const ElementRule& rule, const xmlChar** attributes)
{
    QByteArray kept;
    for (int index = 0; attributes && attributes[index]; index += 2) {
        const std::string_view name = view(attributes[index]);
        const auto attributeRule =
            std::find_if(rule.attributes.begin(), rule.attributes.end(),
                         [&](const AttributeRule& candidate) { return candidate.name == name; });
        if (attributeRule == rule.attributes.end())
            continue;
        if (const std::optional<QByteArray> value =
                checkedValue(attributeRule->value, view(attributes[index + 1])))
            appendAttribute(kept, name, std::string_view(value->constData(), std::size_t(value->size())));
    }
    return kept;
}

// The area a cell spans, as its checked attributes give it.
int cellArea(const xmlChar** attributes)
{
    int area = 1;
    for (int index = 0; attributes && attributes[index]; index += 2) {
        const std::string_view name = view(attributes[index]);
        if (name != "colspan" && name != "rowspan")
            continue;
        if (const std::optional<QByteArray> span = checkedValue(Value::Span, view(attributes[index + 1])))
            area *= span->toInt();
    }
    return area;
}

// Hands the parser a part of the page as it asks for it.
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

// Writes the rebuilt page while libxml2's HTML parser reads the received one.
// The parser reports the page's elements and text in document order, just
// as its tree builder would take them; each is acted on at once, so no tree
// is built and no walk depends on how deep the page goes.
class PageBuilder
{
public:
    explicit PageBuilder(const Limits& limits)
        : m_limits(limits)
    {}

    void Read(const QByteArray& page);
    QByteArray Page() const;

private:
    enum class State
    {
        Written,   // its start tag is in the rebuilt page
        Waiting,   // a table or a row, written with its first cell
        Flattened, // beyond a cap: what it holds is text only
        Unwritten, // not written itself; what it holds is treated as any other content
        Dropped,   // neither it nor anything it holds is kept
    };

    struct Frame
    {
        const ElementRule* rule = nullptr; // none for an unknown element
        State state = State::Unwritten;
        // A row that the rebuilt page needs around a cell that had none.
        bool added = false;
        QByteArray attributes; // while waiting
    };

    static void OnStartElement(void* context, const xmlChar* name, const xmlChar** attributes);
    static void OnEndElement(void* context, const xmlChar* name);
    static void OnCharacters(void* context, const xmlChar* text, int length);
    static void OnError(void*, xmlErrorPtr) {}
    static xmlSAXHandler Handler();

    void ReadPart(htmlParserCtxtPtr parser, const char* bytes, qsizetype size);
    std::optional<qsizetype> AfterStartTag(htmlParserCtxtPtr parser) const;
    void Cut(htmlParserCtxtPtr parser, const ElementRule* rule);

    void Start(std::string_view name, const ElementRule* rule, const xmlChar** attributes);
    void StartRow(const ElementRule& rule, const xmlChar** attributes);
    void StartCell(const ElementRule& rule, const xmlChar** attributes);
    void End();
    void Text(std::string_view text);
    void TextOnlyStart(const ElementRule* rule, bool written);
    void TextOnlyEnd(const ElementRule* rule);

    void Push(State state, const ElementRule* rule, QByteArray attributes = {});
    void Flatten(const ElementRule* rule);
    void Finish(const Frame& frame);
    bool Fits(int elements, int tables = 0) const;
    void Open(const ElementRule& rule, const QByteArray& attributes);
    void Close(const ElementRule& rule);
    void CloseOutward(Family family);
    std::ptrdiff_t Context(std::ptrdiff_t below) const;
    void Separate();

    const Limits m_limits;
    QByteArray m_body;
    QByteArray m_bodyColour;

    std::vector<Frame> m_frames;
    int m_dropping = 0;   // dropped frames open
    int m_flattening = 0; // flattened frames open
    // What is written and open, and what was written so far.
    int m_depth = 0;
    int m_tables = 0;
    int m_lists = 0;
    int m_quotes = 0;
    int m_elements = 0;
    int m_items = 0;
    int m_pictures = 0;
    int m_cellArea = 0;
    qsizetype m_tableContent = 0;
    bool m_tablesClosed = false;
    int m_preformatted = 0;
    qsizetype m_preformattedLines = 0;
    bool m_preformattedClosed = false;
    int m_wordLength = 0; // characters since the last space

    // The part of the page being parsed, and where its parse was cut.
    const char* m_part = nullptr;
    qsizetype m_cutAt = -1;
    bool m_stopped = false;
    // After the first cut: text only, and the dropped elements open in the part.
    bool m_textOnly = false;
    int m_partDropping = 0;
    // A cut inside a dropped element: where that ends can no longer be told.
    bool m_dropRest = false;
};

void PageBuilder::Read(const QByteArray& page)
{
    htmlParserCtxtPtr parser = htmlNewParserCtxt();
    if (!parser)
        return;
    const auto release = qScopeGuard([parser] {
        if (parser->myDoc)
            xmlFreeDoc(parser->myDoc);
        htmlFreeParserCtxt(parser);
    });
    *parser->sax = Handler();
    qsizetype offset = 0;
    while (offset < page.size() && !m_dropRest) {
        m_cutAt = -1;
        m_stopped = false;
        m_partDropping = 0;
        ReadPart(parser, page.constData() + offset, page.size() - offset);
        if (m_cutAt <= 0)
            break;
        offset += m_cutAt;
        m_textOnly = true;
    }
    while (!m_frames.empty())
        End();
}

QByteArray PageBuilder::Page() const
{
    QByteArray page = QByteArrayLiteral("<html><head><meta charset=\"utf-8\"></head><body");
    if (!m_bodyColour.isEmpty())
        appendAttribute(page, "bgcolor",
                        std::string_view(m_bodyColour.constData(), std::size_t(m_bodyColour.size())));
    page += '>';
    page += m_body;
    page += "</body></html>";
    return page;
}

xmlSAXHandler PageBuilder::Handler()
{
    xmlSAXHandler handler = {};
    handler.startElement = &PageBuilder::OnStartElement;
    handler.endElement = &PageBuilder::OnEndElement;
    handler.characters = &PageBuilder::OnCharacters;
    // The content of scripts and styles, whose elements are dropped.
    handler.cdataBlock = &PageBuilder::OnCharacters;
    handler.ignorableWhitespace = &PageBuilder::OnCharacters;
    // Errors go nowhere, whatever handler the program may have set for libxml2.
    handler.initialized = XML_SAX2_MAGIC;
    handler.serror = &PageBuilder::OnError;
    return handler;
}

void PageBuilder::ReadPart(htmlParserCtxtPtr parser, const char* bytes, qsizetype size)
{
    // The parser reads the part as it goes, as from a file: a part cut early
    // costs no copy of the rest of the page.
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
    htmlParseDocument(parser);
}

std::optional<qsizetype> PageBuilder::AfterStartTag(htmlParserCtxtPtr parser) const
{
    // The parser reports a start tag of the page standing on its closing ">"
    // or "/>"; it reports an element that it implies (html, body, a
    // paragraph around loose text) anywhere else.
    const long consumed = xmlByteConsumed(parser);
    if (consumed < 0)
        return std::nullopt;
    const char* at = m_part + consumed;
    if (at[0] == '>')
        return consumed + 1;
    if (at[0] == '/' && at[1] == '>')
        return consumed + 2;
    return std::nullopt;
}

void PageBuilder::Cut(htmlParserCtxtPtr parser, const ElementRule* rule)
{
    m_cutAt = AfterStartTag(parser).value_or(xmlByteConsumed(parser));
    // Stopped, the parser still reports the ends of the elements it holds
    // open: nothing more is taken from this part.
    m_stopped = true;
    xmlStopParser(parser);
    // The element met here is the first thing of the rest, which is text only.
    if (m_dropping > 0 || m_partDropping > 0 || isDropped(rule))
        m_dropRest = true;
    else if (isBlock(rule))
        Separate();
}

void PageBuilder::OnStartElement(void* context, const xmlChar* name, const xmlChar** attributes)
{
    const auto parser = static_cast<htmlParserCtxtPtr>(context);
    auto* self = static_cast<PageBuilder*>(parser->_private);
    if (self->m_stopped)
        return;
    const ElementRule* rule = elementRule(view(name));
    if (parser->nameNr > kParseDepth)
        self->Cut(parser, rule);
    else if (self->m_textOnly)
        self->TextOnlyStart(rule, self->AfterStartTag(parser).has_value());
    else
        self->Start(view(name), rule, attributes);
}

void PageBuilder::OnEndElement(void* context, const xmlChar* name)
{
    const auto parser = static_cast<htmlParserCtxtPtr>(context);
    auto* self = static_cast<PageBuilder*>(parser->_private);
    if (self->m_stopped)
        return;
    if (self->m_textOnly)
        self->TextOnlyEnd(elementRule(view(name)));
    else
        self->End();
}

void PageBuilder::OnCharacters(void* context, const xmlChar* text, int length)
{
    const auto parser = static_cast<htmlParserCtxtPtr>(context);
    auto* self = static_cast<PageBuilder*>(parser->_private);
    if (self->m_stopped || self->m_dropRest || self->m_dropping > 0 || self->m_partDropping > 0 ||
        length <= 0)
        return;
    self->Text(std::string_view(reinterpret_cast<const char*>(text), std::size_t(length)));
}

void PageBuilder::Start(std::string_view name, const ElementRule* rule, const xmlChar** attributes)
{
    // The body's colour (the parser reports no body after the first).
    for (int index = 0; name == "body" && attributes && attributes[index]; index += 2) {
        if (view(attributes[index]) == "bgcolor")
            m_bodyColour = colour(view(attributes[index + 1])).value_or(QByteArray());
    }
    if (m_tables > 0 && m_tableContent > kMostTableContent)
        CloseOutward(Family::Table);
    if (m_dropping > 0 || isDropped(rule)) {
        Push(State::Dropped, rule);
        return;
    }
    if (m_flattening > 0) {
        Flatten(rule);
        return;
    }
    if (!rule || rule->treatment == Treatment::Unwritten) {
        Push(State::Unwritten, rule);
        if (isBlock(rule))
            Separate();
        return;
    }
    bool fits = Fits(1);
    switch (rule->family) {
    case Family::Table:
        // Written with its first cell, so that what comes before that stands
        // in front of it: Qt's text engine loses text that a table holds
        // before its first cell.
        Push(State::Waiting, rule, checkedAttributes(*rule, attributes));
        Separate();
        return;
    case Family::Row:
        StartRow(*rule, attributes);
        return;
    case Family::Cell:
        StartCell(*rule, attributes);
        return;
    case Family::List:
        fits = fits && m_lists < m_limits.maxListDepth;
        break;
    case Family::Item:
        fits = fits && m_items < kMostListItems;
        break;
    case Family::Quote:
        fits = fits && m_quotes < m_limits.maxQuoteDepth;
        break;
    case Family::Picture:
        fits = fits && m_pictures < kMostPictures;
        break;
    case Family::Preformatted:
        fits = fits && !m_preformattedClosed;
        break;
    case Family::Plain:
        break;
    }
    if (!fits) {
        Flatten(rule);
        return;
    }
    Open(*rule, checkedAttributes(*rule, attributes));
    Push(State::Written, rule);
}

void PageBuilder::StartRow(const ElementRule& rule, const xmlChar** attributes)
{
    std::ptrdiff_t context = Context(std::ptrdiff_t(m_frames.size()));
    if (context >= 0 && m_frames[std::size_t(context)].added) {
        // A row of the page's own ends the one added around loose cells.
        Close(*m_frames[std::size_t(context)].rule);
        m_frames[std::size_t(context)].state = State::Unwritten;
        context = Context(context);
    }
    // Written with its first cell: Qt's text engine loses what a row holds
    // before its first cell.
    if (context >= 0 && m_frames[std::size_t(context)].rule->family == Family::Table) {
        Push(State::Waiting, &rule, checkedAttributes(rule, attributes));
        Separate();
    } else {
        Flatten(&rule);
    }
}

void PageBuilder::StartCell(const ElementRule& rule, const xmlChar** attributes)
{
    // A cell goes in a row of a table, or straight in a table, which then
    // gets a row of its own around it.
    std::ptrdiff_t row = Context(std::ptrdiff_t(m_frames.size()));
    std::ptrdiff_t table = -1;
    if (row >= 0 && m_frames[std::size_t(row)].rule->family == Family::Table)
        std::swap(row, table);
    else if (row >= 0 && m_frames[std::size_t(row)].rule->family == Family::Row)
        table = Context(row);
    if (table < 0 || m_frames[std::size_t(table)].rule->family != Family::Table) {
        Flatten(&rule);
        return;
    }
    // The table, its row and the cell, so far as they are not written yet.
    const bool newTable = m_frames[std::size_t(table)].state == State::Waiting;
    const bool newRow = row < 0 || m_frames[std::size_t(row)].state == State::Waiting;
    const int elements = 1 + (newTable ? 1 : 0) + (newRow ? 1 : 0);
    const int area = cellArea(attributes);
    if (!Fits(elements, newTable ? 1 : 0) || m_tablesClosed || m_cellArea + area > kMostCellArea) {
        Flatten(&rule);
        return;
    }
    for (const std::ptrdiff_t waiting : {table, row}) {
        if (waiting < 0 || m_frames[std::size_t(waiting)].state != State::Waiting)
            continue;
        Frame& frame = m_frames[std::size_t(waiting)];
        Open(*frame.rule, frame.attributes);
        frame.state = State::Written;
        frame.attributes.clear();
    }
    if (row < 0) {
        const ElementRule* rowRule = elementRule("tr");
        Open(*rowRule, {});
        m_frames.push_back({rowRule, State::Written, true, {}});
    }
    m_cellArea += area;
    Open(rule, checkedAttributes(rule, attributes));
    Push(State::Written, &rule);
}

void PageBuilder::End()
{
    while (!m_frames.empty() && m_frames.back().added) {
        Finish(m_frames.back());
        m_frames.pop_back();
    }
    if (m_frames.empty())
        return;
    Finish(m_frames.back());
    m_frames.pop_back();
}

void PageBuilder::Text(std::string_view text)
{
    for (const char c : text) {
        if (c == '\n' && m_preformatted > 0) {
            // A line of its own.
            if (m_preformattedLines == kMostPreformattedLines) {
                CloseOutward(Family::Preformatted);
            } else {
                ++m_preformattedLines;
                if (m_tables > 0)
                    m_tableContent += kTableElementContent << (m_tables - 1);
            }
        }
        if (isSpace(c)) {
            m_wordLength = 0;
        } else if ((c & 0xC0) != 0x80) { // the first byte of a character
            if (m_wordLength == kLongestWord) {
                m_body += kZeroWidthSpace;
                m_wordLength = 0;
            }
            ++m_wordLength;
        }
        appendEscaped(m_body, c, false);
    }
    if (m_tables > 0) {
        m_tableContent += qsizetype(text.size()) << (m_tables - 1);
        if (m_tableContent > kMostTableContent)
            CloseOutward(Family::Table);
    }
}

void PageBuilder::TextOnlyStart(const ElementRule* rule, bool written)
{
    if (m_dropRest)
        return;
    if (m_partDropping > 0 || isDropped(rule)) {
        ++m_partDropping;
        return;
    }
    // A paragraph that the parser implies around loose text at the start of
    // a part is none of the page's: the text before the cut may go on in the
    // same word.
    if (written && isBlock(rule))
        Separate();
}

void PageBuilder::TextOnlyEnd(const ElementRule* rule)
{
    if (m_partDropping > 0) {
        --m_partDropping;
        return;
    }
    if (isBlock(rule))
        Separate();
}

void PageBuilder::Push(State state, const ElementRule* rule, QByteArray attributes)
{
    if (state == State::Dropped)
        ++m_dropping;
    else if (state == State::Flattened)
        ++m_flattening;
    m_frames.push_back({rule, state, false, std::move(attributes)});
}

void PageBuilder::Flatten(const ElementRule* rule)
{
    Push(State::Flattened, rule);
    if (isBlock(rule))
        Separate();
}

void PageBuilder::Finish(const Frame& frame)
{
    switch (frame.state) {
    case State::Written:
        if (!frame.rule->isVoid)
            Close(*frame.rule);
        return;
    case State::Dropped:
        --m_dropping;
        return;
    case State::Flattened:
        --m_flattening;
        break;
    case State::Waiting:
    case State::Unwritten:
        break;
    }
    if (isBlock(frame.rule) && !frame.added)
        Separate();
}

bool PageBuilder::Fits(int elements, int tables) const
{
    return m_elements + elements <= m_limits.maxElements && m_depth + elements <= m_limits.maxDepth &&
           m_tables + tables <= m_limits.maxTableDepth;
}

void PageBuilder::Open(const ElementRule& rule, const QByteArray& attributes)
{
    m_body += '<';
    m_body.append(rule.name.data(), qsizetype(rule.name.size()));
    m_body += attributes;
    m_body += '>';
    if (m_tables > 0)
        m_tableContent += kTableElementContent << (m_tables - 1);
    if (rule.block)
        m_wordLength = 0;
    ++m_elements;
    m_items += rule.family == Family::Item ? 1 : 0;
    m_pictures += rule.family == Family::Picture ? 1 : 0;
    if (rule.isVoid)
        return;
    ++m_depth;
    m_tables += rule.family == Family::Table ? 1 : 0;
    m_lists += rule.family == Family::List ? 1 : 0;
    m_quotes += rule.family == Family::Quote ? 1 : 0;
    m_preformatted += rule.family == Family::Preformatted ? 1 : 0;
}

void PageBuilder::Close(const ElementRule& rule)
{
    m_body += "</";
    m_body.append(rule.name.data(), qsizetype(rule.name.size()));
    m_body += '>';
    --m_depth;
    m_tables -= rule.family == Family::Table ? 1 : 0;
    m_lists -= rule.family == Family::List ? 1 : 0;
    m_quotes -= rule.family == Family::Quote ? 1 : 0;
    m_preformatted -= rule.family == Family::Preformatted ? 1 : 0;
    if (rule.block)
        m_wordLength = 0;
}

// Closes every element written from the innermost out to the outermost of
// the family written, for good, and writes no more of the family; what they
// hold from here on follows them.
void PageBuilder::CloseOutward(Family family)
{
    (family == Family::Table ? m_tablesClosed : m_preformattedClosed) = true;
    const auto outermost = std::find_if(m_frames.begin(), m_frames.end(), [family](const Frame& frame) {
        return frame.state == State::Written && frame.rule->family == family;
    });
    for (auto frame = m_frames.end(); frame != outermost;) {
        --frame;
        if (frame->state == State::Written && !frame->rule->isVoid)
            Close(*frame->rule);
        if (frame->state == State::Written || frame->state == State::Waiting)
            frame->state = State::Unwritten;
    }
}

// The innermost frame below `below` that is written or waiting to be, past
// those of elements not written themselves (whose content sits in it in the
// rebuilt page); -1 for none.
std::ptrdiff_t PageBuilder::Context(std::ptrdiff_t below) const
{
    for (std::ptrdiff_t index = below - 1; index >= 0; --index) {
        const Frame& frame = m_frames[std::size_t(index)];
        if ((frame.state == State::Written && !frame.rule->isVoid) || frame.state == State::Waiting)
            return index;
    }
    return -1;
}

void PageBuilder::Separate()
{
    if (!m_body.isEmpty() && !isSpace(m_body.back()))
        m_body += ' ';
    m_wordLength = 0;
}

} // namespace

QByteArray NetworkPageRebuilder::Rebuild(QByteArrayView page, const Limits& limits)
{
    // Bytes that are no UTF-8 become replacement characters: libxml2 would
    // otherwise read the rest of the page in another encoding. A zero byte is
    // no text, and would end the parse.
    QString text = QString::fromUtf8(page);
    text.remove(QChar(u'\0'));
    PageBuilder builder(limits);
    builder.Read(text.toUtf8());
    return builder.Page();
}

QByteArray NetworkPageRebuilder::Rebuild(QByteArrayView page)
{
    return Rebuild(page, Limits());
}

QString NetworkPageRebuilder::Rebuild(const QString& page)
{
    return QString::fromUtf8(Rebuild(QByteArrayView(page.toUtf8())));
}

} // namespace krax::controls
