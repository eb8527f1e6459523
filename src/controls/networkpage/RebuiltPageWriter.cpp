#include "controls/networkpage/RebuiltPageWriter.h"

#include "controls/networkpage/AttributeValueCheck.h"
#include "controls/networkpage/PageTextCharacters.h"
#include "controls/networkpage/TableRepair.h"
#include "fonts/ScriptLanguages.h"

#include <QString>

#include <algorithm>
#include <optional>
#include <utility>

namespace krax::controls {
namespace {

using PageAllowList::Element;
using PageAllowList::Family;
using PageAllowList::isBlock;
using PageAllowList::isDropped;
using PageAllowList::Treatment;

// The language of a block whose ideographs the page's kana make Japanese.
const QByteArray& japanese()
{
    static const QByteArray language = QByteArrayLiteral("ja");
    return language;
}

std::string_view view(const char* text)
{
    return text ? std::string_view(text) : std::string_view();
}

// The markup characters as references; `quote` too in an attribute's value.
bool appendReference(QByteArray& out, char32_t c, bool quote)
{
    switch (c) {
    case '&':
        out += "&amp;";
        return true;
    case '<':
        out += "&lt;";
        return true;
    case '>':
        out += "&gt;";
        return true;
    case '"':
        if (!quote)
            return false;
        out += "&quot;";
        return true;
    default:
        return false;
    }
}

void appendAttribute(QByteArray& out, std::string_view name, std::string_view value)
{
    out += ' ';
    out.append(name.data(), qsizetype(name.size()));
    out += "=\"";
    for (const char c : value) {
        if (!appendReference(out, char32_t(c), true))
            out += c;
    }
    out += '"';
}

void appendAttribute(QByteArray& out, std::string_view name, const QByteArray& value)
{
    appendAttribute(out, name, std::string_view(value.constData(), std::size_t(value.size())));
}

// The direction the page gives an element, checked, if any.
std::optional<std::string_view> givenDirection(const char* const* attributes)
{
    const std::optional<std::string_view> given = attributeValue(attributes, PageAllowList::kDirection.name);
    if (!given)
        return std::nullopt;
    const std::optional<QByteArray> checked =
        AttributeValueCheck::Checked(PageAllowList::Value::Direction, *given);
    if (!checked)
        return std::nullopt;
    for (const std::string_view word : {"ltr", "rtl", "auto"}) {
        if (*checked == QByteArrayView(word.data(), qsizetype(word.size())))
            return word;
    }
    return std::nullopt;
}

} // namespace

void RebuiltPageWriter::Start(std::string_view name, const Element* element, const char* const* attributes)
{
    WriteStart(name, element, attributes);
}

void RebuiltPageWriter::End()
{
    WriteEnd();
}

void RebuiltPageWriter::Text(std::string_view text)
{
    WriteText(text);
}

void RebuiltPageWriter::Separate()
{
    WriteSeparator();
}

void RebuiltPageWriter::EndDropping()
{
    WriteDroppingEnd();
}

bool RebuiltPageWriter::MayBeJapanese()
{
    if (!m_pageJapanese || m_blockJapanese != BlockJapanese::Unknown || m_dropping > 0 || m_budget.Spent())
        return false;
    // The page's word for a language that writes ideographs stands: kana
    // in a page said to be Chinese or Korean are quoted there.
    if (m_blockSlot == LanguageSlot::None ||
        !fonts::ScriptLanguages::IdeographsOf(QString::fromLatin1(GivenBlockLanguage())).isEmpty()) {
        m_blockJapanese = BlockJapanese::Other;
        return false;
    }
    return true;
}

void RebuiltPageWriter::TakeJapanese()
{
    const int number = m_languages.NumberOf(japanese());
    m_blockJapanese = number > 0 ? BlockJapanese::Japanese : BlockJapanese::Other;
    if (number == 0)
        return;
    if (m_blockSlot == LanguageSlot::Own) {
        m_lastStyleOwn = number;
        PageLanguage::WriteAfter(m_body, m_lastStyle, number, number);
    } else if (!m_afterBlock) {
        PageLanguage::WriteAfter(m_body, m_lastStyle, m_lastStyleOwn, number);
    } else {
        // Its first character writes the language of a block of no element
        // of its own, and tells the budget (Character).
        return;
    }
    m_budget.SetLanguage(TextLanguage().value_or(QString::fromLatin1(japanese())));
}

std::optional<QString> RebuiltPageWriter::TextLanguage() const
{
    for (auto frame = m_frames.rbegin(); frame != m_frames.rend() && !isBlock(frame->element); ++frame) {
        if (frame->state == State::Written && frame->textLanguage)
            return QString::fromLatin1(*frame->textLanguage);
    }
    return std::nullopt;
}

// The attributes of an element that the rebuilt page keeps, checked, as the
// text that follows the element's name in its start tag.
QByteArray RebuiltPageWriter::CheckedAttributes(const Element& element, const char* const* attributes)
{
    QByteArray kept;
    for (int index = 0; attributes && attributes[index]; index += 2) {
        const std::string_view name = view(attributes[index]);
        const auto rule =
            std::find_if(element.attributes.begin(), element.attributes.end(),
                         [&](const PageAllowList::Attribute& candidate) { return candidate.name == name; });
        // The direction written is the one found (Open), the language's style
        // the rebuild's own.
        if (rule == element.attributes.end() || rule->value == PageAllowList::Value::Direction ||
            rule->value == PageAllowList::Value::LanguageState ||
            rule->value == PageAllowList::Value::TextLanguageState)
            continue;
        // Past their cap, places in the page are links or text alone.
        if (rule->value == PageAllowList::Value::AnchorName && !m_budget.TakeAnchorName())
            continue;
        if (const std::optional<QByteArray> value =
                AttributeValueCheck::Checked(rule->value, view(attributes[index + 1])))
            appendAttribute(kept, name, *value);
    }
    return kept;
}

void RebuiltPageWriter::WriteStart(std::string_view name, const Element* element,
                                   const char* const* attributes)
{
    if (m_budget.Spent())
        return;
    // The body's colour (the parser reports no body after the first).
    if (name == "body") {
        if (const std::optional<std::string_view> colour = attributeValue(attributes, "bgcolor"))
            m_bodyColour = AttributeValueCheck::Colour(*colour).value_or(QByteArray());
    }
    if (m_budget.TableContentSpent())
        CloseOutward(Family::Table);
    if (m_dropping > 0 || isDropped(element)) {
        Push(State::Dropped, element, attributes);
        return;
    }
    const auto showPictureText = [&] {
        if (const std::optional<std::string_view> text = pictureText(element, attributes))
            WriteText(*text);
    };
    if (m_flattening > 0) {
        Flatten(element, attributes);
        showPictureText();
        return;
    }
    // An element kept for its text's language alone is written where the
    // page gives it one.
    const bool unwritten = !element || element->treatment == Treatment::Unwritten ||
                           (element->treatment == Treatment::KeptWhenGiven && !givenLanguage(attributes));
    if (unwritten) {
        Push(State::Unwritten, element, attributes);
        // The parser reports no body after the first.
        if (name == "body" && !std::exchange(m_bodyMet, true)) {
            m_directions.Body(m_frames.size() - 1);
            m_bodyLanguage = m_frames.back().language;
            m_bodyLanguageNumber = m_languages.NumberOf(m_bodyLanguage);
        }
        if (isBlock(element))
            WriteSeparator();
        return;
    }
    switch (element->family) {
    case Family::Table:
        // Written with its first cell, so that what comes before that stands
        // in front of it: Qt's text engine loses text that a table holds
        // before its first cell.
        Push(State::Waiting, element, attributes, CheckedAttributes(*element, attributes));
        WriteSeparator();
        return;
    case Family::Row:
        StartRow(*element, attributes);
        return;
    case Family::Cell:
        StartCell(*element, attributes);
        return;
    default:
        break;
    }
    if (!m_budget.MayOpen(*element)) {
        Flatten(element, attributes);
    } else if (element->family == Family::List) {
        StartList(*element, attributes);
        return;
    } else {
        Push(State::Written, element, attributes);
        if (!Open(m_frames.size() - 1, CheckedAttributes(*element, attributes))) {
            m_frames.back().state = State::Unwritten;
            return;
        }
        if (element->family == Family::Item)
            NumberItem();
    }
    showPictureText();
}

void RebuiltPageWriter::StartList(const Element& element, const char* const* attributes)
{
    QByteArray kept = CheckedAttributes(element, attributes);
    std::optional<QByteArray> start;
    if (element.name == "ol") {
        if (const std::optional<std::string_view> given =
                attributeValue(attributes, PageAllowList::kListStart.name))
            start = AttributeValueCheck::Checked(PageAllowList::kListStart.value, *given);
    }
    const int first = start ? start->toInt() : 1;
    if (first != 1)
        kept = QByteArrayLiteral(" type=\"none\"");
    Push(State::Written, &element, attributes);
    if (!Open(m_frames.size() - 1, kept)) {
        m_frames.back().state = State::Unwritten;
        return;
    }
    // Held one above the number, so that a list may start at 0.
    m_frames.back().nextNumber = first != 1 ? first + 1 : 0;
}

void RebuiltPageWriter::NumberItem()
{
    // The item stands in the list it is written in: a table or a row still
    // waiting for its first cell is written behind it, if at all.
    std::ptrdiff_t list = std::ptrdiff_t(m_frames.size()) - 1;
    do
        list = holding(m_frames, list);
    while (list >= 0 && m_frames[std::size_t(list)].state == State::Waiting);
    if (list < 0 || m_frames[std::size_t(list)].nextNumber == 0)
        return;
    const int number = m_frames[std::size_t(list)].nextNumber++ - 1;
    WriteText(QByteArray::number(number).append(". ").toStdString());
}

void RebuiltPageWriter::StartRow(const Element& element, const char* const* attributes)
{
    const TableRepair::Row row = TableRepair::PlaceRow(m_frames);
    if (row.addedRowEnded >= 0) {
        Close(*m_frames[std::size_t(row.addedRowEnded)].element);
        m_frames[std::size_t(row.addedRowEnded)].state = State::Unwritten;
    }
    if (row.inTable) {
        Push(State::Waiting, &element, attributes, CheckedAttributes(element, attributes));
        WriteSeparator();
    } else {
        Flatten(&element, attributes);
    }
}

void RebuiltPageWriter::StartCell(const Element& element, const char* const* attributes)
{
    const std::optional<TableRepair::Cell> cell = TableRepair::PlaceCell(m_frames);
    const int area = TableRepair::CellArea(attributes);
    if (!cell || !m_budget.MayOpenCell(*cell, area)) {
        Flatten(&element, attributes);
        return;
    }
    // Every start tag the cell needs is paid for before one is written: a
    // row added takes its direction and language from around it.
    const QByteArray cellAttributes = CheckedAttributes(element, attributes);
    const OpenElement& around = m_frames.back();
    const QByteArray cellLanguage = givenLanguage(attributes).value_or(around.language);
    qsizetype attributeBytes =
        cellAttributes.size() + TextBytes(element,
                                          around.direction.given || givenDirection(attributes) ||
                                              m_budget.OpensDeepest(cell->elements()),
                                          cellLanguage);
    for (const std::ptrdiff_t waiting : {cell->table, cell->row}) {
        if (waiting >= 0 && m_frames[std::size_t(waiting)].state == State::Waiting) {
            const OpenElement& frame = m_frames[std::size_t(waiting)];
            attributeBytes +=
                frame.attributes.size() + TextBytes(*frame.element, frame.direction.given, frame.language);
        }
    }
    const Element* row = PageAllowList::find("tr");
    if (cell->row < 0)
        attributeBytes += TextBytes(*row, around.direction.given, around.language);
    // The area the cell spans is paid for too, before the table or the row
    // is written: a row whose cell the budget could no longer pay for would
    // be left empty, and the layout drops an empty row's place in the grid.
    if (!m_budget.EndUnlessLeft(cell->elements() * LayoutBudget::kBreakCost + attributeBytes +
                                area * LayoutBudget::kCellCost))
        return;
    for (const std::ptrdiff_t waiting : {cell->table, cell->row}) {
        if (waiting < 0 || m_frames[std::size_t(waiting)].state != State::Waiting)
            continue;
        // Should a tag still find the budget spent, a tag not written is
        // none to close.
        OpenElement& frame = m_frames[std::size_t(waiting)];
        if (!Open(std::size_t(waiting), frame.attributes))
            return;
        frame.state = State::Written;
        frame.attributes.clear();
    }
    if (cell->row < 0) {
        Push(State::Written, row);
        m_frames.back().added = true;
        if (!Open(m_frames.size() - 1, {})) {
            m_frames.back().state = State::Unwritten;
            return;
        }
    }
    Push(State::Written, &element, attributes);
    if (!Open(m_frames.size() - 1, cellAttributes)) {
        m_frames.back().state = State::Unwritten;
        return;
    }
    m_budget.CellOpened(area);
}

void RebuiltPageWriter::WriteEnd()
{
    while (!m_frames.empty() && m_frames.back().added) {
        Finish(m_frames.back());
        Pop();
    }
    if (m_frames.empty())
        return;
    Finish(m_frames.back());
    Pop();
}

void RebuiltPageWriter::WriteText(std::string_view text)
{
    if (m_dropping > 0)
        return;
    // The block's language is known before its first ideograph or kana is
    // counted: the page's is decided before any of it is written.
    if (MayBeJapanese() && PageIdeographs::InIdeographsOrder(text))
        TakeJapanese();
    for (std::size_t at = 0; at < text.size() && !m_budget.Spent();)
        Character(PageTextCharacters::Next(text, at));
    if (m_budget.TableContentSpent())
        CloseOutward(Family::Table);
}

void RebuiltPageWriter::Character(char32_t c)
{
    const bool preformatted = m_budget.InPreformatted();
    c = PageTextCharacters::Shown(c);
    // A line that ends in a carriage return, with or without a line feed.
    if (std::exchange(m_afterReturn, false) && c == '\n')
        return;
    if (c == '\r' && preformatted) {
        // Ends a line in preformatted text.
        m_afterReturn = true;
        c = '\n';
    } else if (!preformatted && PageTextCharacters::IsSpace(c)) {
        // Elsewhere HTML's white space is the space the view draws for it
        // (Qt's HTML import makes a run of it one space): it breaks no
        // cluster and starts no run, as a tab or a line feed would.
        c = ' ';
    }
    if (PageTextCharacters::IsSeparator(c)) {
        if (preformatted) {
            c = '\n';
        } else {
            const LayoutBudget::Taken separator = m_budget.TakeSeparator();
            if (separator == LayoutBudget::Taken::Ended)
                return;
            if (separator == LayoutBudget::Taken::Replaced)
                c = ' ';
        }
    }
    if (c == '\n' && preformatted) {
        // A line of its own.
        const LayoutBudget::Taken line = m_budget.TakePreformattedLine();
        if (line == LayoutBudget::Taken::Ended)
            return;
        if (line == LayoutBudget::Taken::Replaced)
            CloseOutward(Family::Preformatted);
    }
    const bool space = PageTextCharacters::IsSpace(c);
    // Runs of white space are one space to the layout, but in preformatted
    // text: the clusters are the same with one as with many.
    if (space && PageTextCharacters::IsSpace(m_previous) && !m_budget.InPreformatted())
        return;
    // Text that goes on in an element after a block inside it ended is laid
    // out in a block of no element's, which takes the language the block
    // before it says follows it: the budget counts its text in it too.
    const bool after = m_afterBlock && !space;
    // A language past those the table holds is none to the view.
    const QByteArray* const language = after ? &BlockLanguage() : nullptr;
    const int number = language && m_lastStyle >= 0 ? m_languages.NumberOf(*language) : 0;
    if (language && m_lastStyle >= 0)
        m_budget.SetLanguage(
            TextLanguage().value_or(number > 0 ? QString::fromLatin1(*language) : QString()));
    if (m_budget.TakeCharacter(c) != LayoutBudget::Taken::Written)
        return;
    m_previous = c;
    m_directions.Character(c);
    if (language) {
        m_afterBlock = false;
        if (m_lastStyle >= 0)
            PageLanguage::WriteAfter(m_body, m_lastStyle, m_lastStyleOwn, number);
    }
    if (!appendReference(m_body, c, false))
        PageTextCharacters::Append(m_body, c);
}

const QByteArray& RebuiltPageWriter::BlockLanguage() const
{
    return m_blockJapanese == BlockJapanese::Japanese ? japanese() : GivenBlockLanguage();
}

const QByteArray& RebuiltPageWriter::GivenBlockLanguage() const
{
    // That of the innermost block element around the text, else the body's:
    // a span's language is of its own text alone.
    const auto block = std::find_if(m_frames.rbegin(), m_frames.rend(),
                                    [](const OpenElement& frame) { return isBlock(frame.element); });
    return block == m_frames.rend() ? m_bodyLanguage : block->language;
}

void RebuiltPageWriter::WriteSeparator()
{
    // The space stands where a block is left out: the text on either side
    // of it is laid out in one block, its runs going on across the space
    // as across any other.
    if (m_body.isEmpty() || PageTextCharacters::IsSpace(char32_t(m_body.back())) ||
        m_budget.TakeCharacter(' ') != LayoutBudget::Taken::Written)
        return;
    m_body += ' ';
    m_previous = ' ';
}

void RebuiltPageWriter::EndCluster()
{
    // A joiner or a mark before a block's edge joins nothing after it.
    m_budget.ClusterEnded();
}

void RebuiltPageWriter::WriteDroppingEnd()
{
    const auto outermost = std::find_if(m_frames.begin(), m_frames.end(), [](const OpenElement& frame) {
        return frame.state == State::Dropped;
    });
    while (m_frames.end() != outermost) {
        Finish(m_frames.back());
        Pop();
    }
}

void RebuiltPageWriter::Push(State state, const Element* element, const char* const* attributes,
                             QByteArray kept)
{
    if (state == State::Dropped)
        ++m_dropping;
    else if (state == State::Flattened)
        ++m_flattening;
    const QByteArray around = m_frames.empty() ? QByteArray() : m_frames.back().language;
    m_frames.push_back({element, state, false, std::move(kept)});
    // What a dropped element holds is no text.
    const bool text = state != State::Dropped;
    m_directions.Started(text ? givenDirection(attributes) : std::nullopt);
    OpenElement& frame = m_frames.back();
    const std::optional<QByteArray> given = text ? givenLanguage(attributes) : std::nullopt;
    frame.language = given.value_or(around);
    // Ideographs in text of a language that writes none are the page's.
    if (given && element && PageAllowList::ruleOf(*element, PageAllowList::Value::TextLanguageState))
        frame.textLanguage =
            m_pageJapanese && fonts::ScriptLanguages::IdeographsOf(QString::fromLatin1(*given)).isEmpty()
                ? japanese()
                : *given;
}

void RebuiltPageWriter::Pop()
{
    const bool textLanguageEnds = m_frames.back().state == State::Written && m_frames.back().textLanguage;
    m_directions.Ending();
    m_frames.pop_back();
    // The text after it is in the language of the element around it within
    // the block, else the block's, which a language past those the table
    // holds is none of.
    if (textLanguageEnds) {
        const QByteArray& block = BlockLanguage();
        m_budget.SetLanguage(TextLanguage().value_or(
            m_languages.NumberOf(block) > 0 ? QString::fromLatin1(block) : QString()));
    }
}

void RebuiltPageWriter::Flatten(const Element* element, const char* const* attributes)
{
    Push(State::Flattened, element, attributes);
    if (isBlock(element))
        WriteSeparator();
}

void RebuiltPageWriter::Finish(const OpenElement& frame)
{
    switch (frame.state) {
    case State::Written:
        if (!frame.element->isVoid)
            Close(*frame.element);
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
    if (isBlock(frame.element) && !frame.added)
        WriteSeparator();
}

qsizetype RebuiltPageWriter::TextBytes(const Element& element, bool directionGiven,
                                       const QByteArray& language, bool textLanguage) const
{
    qsizetype bytes = textLanguage ? PageLanguage::TextStyle(0).size() : 0;
    if (directionGiven && PageAllowList::ruleOf(element, PageAllowList::Value::Direction))
        bytes += TextDirections::AttributeSize();
    if (PageAllowList::ruleOf(element, PageAllowList::Value::LanguageState) &&
        (!language.isEmpty() || m_languages.Any() || m_pageJapanese))
        bytes += PageLanguage::Style(0).size();
    return bytes;
}

bool RebuiltPageWriter::Open(std::size_t index, const QByteArray& kept)
{
    OpenElement& frame = m_frames[index];
    const Element& element = *frame.element;
    // What is nested inside the deepest elements written sets their
    // direction (TextDirections).
    const bool deepest = !element.isVoid && m_budget.OpensDeepest();
    if (!m_budget.TakeElement(kept.size() + TextBytes(element, frame.direction.given || deepest,
                                                      frame.language, frame.textLanguage.has_value())))
        return false;
    const std::string_view name = element.written();
    m_body += '<';
    m_body.append(name.data(), qsizetype(name.size()));
    const qsizetype start = m_body.size();
    if (PageAllowList::ruleOf(element, PageAllowList::Value::Direction)) {
        const QByteArray direction = m_directions.Attribute(index, deepest);
        if (!direction.isEmpty()) {
            m_directions.Written(index, m_body.size(), deepest);
            m_body += direction;
        }
    }
    m_body += kept;
    // An element within a block that names a language gives it its text.
    if (frame.textLanguage) {
        const int number = m_languages.NumberOf(*frame.textLanguage);
        if (number == 0)
            frame.textLanguage = QByteArray();
        m_body += PageLanguage::TextStyle(number);
        m_budget.SetLanguage(QString::fromLatin1(*frame.textLanguage));
    }
    // Once a language is given, and on a page whose ideographs are
    // Japanese, every block written carries the one it is in, the text
    // after it the same until it is written over.
    const bool styled = PageAllowList::ruleOf(element, PageAllowList::Value::LanguageState) &&
                        (!frame.language.isEmpty() || m_languages.Any() || m_pageJapanese);
    if (styled) {
        m_lastStyleOwn = m_languages.NumberOf(frame.language);
        m_lastStyle = m_body.size() + PageLanguage::kNumberAt;
        m_body += PageLanguage::Style(m_lastStyleOwn);
        // The block's text is drawn in the block's language, but where an
        // element within it names another, as the view reads it
        // (PageLanguage).
        m_budget.SetLanguage(m_lastStyleOwn > 0 ? QString::fromLatin1(frame.language) : QString());
    }
    m_budget.Opened(element, m_body.sliced(start));
    m_body += '>';
    if (element.block) {
        EndCluster();
        if (!element.isVoid) {
            m_afterBlock = false;
            m_blockSlot = styled ? LanguageSlot::Own : LanguageSlot::None;
            m_blockJapanese = BlockJapanese::Unknown;
        }
    }
    return true;
}

void RebuiltPageWriter::Close(const Element& element)
{
    const std::string_view name = element.written();
    m_body += "</";
    m_body.append(name.data(), qsizetype(name.size()));
    m_body += '>';
    m_budget.Closed(element);
    if (element.block) {
        EndCluster();
        m_afterBlock = true;
        m_blockSlot = m_lastStyle >= 0 ? LanguageSlot::After : LanguageSlot::None;
        m_blockJapanese = BlockJapanese::Unknown;
    }
}

// Closes every element written from the innermost out to the outermost of
// the family written, for good, and writes no more of the family; what they
// hold from here on follows them.
void RebuiltPageWriter::CloseOutward(Family family)
{
    m_budget.ClosedForGood(family);
    const auto outermost = std::find_if(m_frames.begin(), m_frames.end(), [family](const OpenElement& frame) {
        return frame.state == State::Written && frame.element->family == family;
    });
    for (auto frame = m_frames.end(); frame != outermost;) {
        --frame;
        if (frame->state == State::Written && !frame->element->isVoid)
            Close(*frame->element);
        if (frame->state == State::Written || frame->state == State::Waiting)
            frame->state = State::Unwritten;
    }
}

void RebuiltPageWriter::EndPage(qsizetype notShown)
{
    while (!m_frames.empty())
        WriteEnd();
    // A spent budget left text out even where the parser had read the page
    // to its end: the parser hands text on in pieces, each read whole.
    if (notShown <= 0 && !m_budget.Spent())
        return;
    const qsizetype kilobytes = std::max<qsizetype>((notShown + 1023) / 1024, 1);
    m_body += "<p>";
    m_body += QStringLiteral("The rest of this page (%L1 KB) is not shown.").arg(kilobytes).toUtf8();
    m_body += "</p>";
}

QByteArray RebuiltPageWriter::Page() const
{
    QByteArray page = QByteArrayLiteral("<html><head><meta charset=\"utf-8\">");
    page += m_languages.Table();
    page += "</head><body";
    if (!m_bodyColour.isEmpty())
        appendAttribute(page, "bgcolor", m_bodyColour);
    if (const std::optional<bool> rightToLeft = m_directions.BodyRightToLeft())
        appendAttribute(page, PageAllowList::kDirection.name, std::string_view(*rightToLeft ? "rtl" : "ltr"));
    if (!m_bodyLanguage.isEmpty()) {
        appendAttribute(page, PageAllowList::kLanguage.name, m_bodyLanguage);
        page += PageLanguage::Style(m_bodyLanguageNumber);
    }
    page += '>';
    page += m_body;
    page += "</body></html>";
    return page;
}

} // namespace krax::controls
