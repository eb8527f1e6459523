#include "controls/networkpage/SelectionAsPageHad.h"

#include "controls/networkpage/PageTextCharacters.h"

#include <utility>

namespace krax::controls {
namespace {

// Puts the characters back in the text, or markup, in place of their
// joiners: one pass, and for most of the text two comparisons a unit.
template <bool kMarkup>
void putBack(QString& taken, const std::vector<SelectionAsPageHad::Held>& held)
{
    auto next = held.begin();
    // The joiner of the next character to put back, how many of its run are
    // put back, and whether its first unit of two is put back already.
    qsizetype at = next->joiner;
    qsizetype done = 0;
    bool high = false;
    qsizetype joiners = 0;
    bool inTag = false;
    QChar* const text = taken.data();
    const qsizetype size = taken.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar each = text[i];
        if constexpr (kMarkup) {
            if (inTag || each == u'<') {
                inTag = each != u'>';
                continue;
            }
        }
        if (!SelectionAsPageHad::IsJoiner(each) || joiners++ != at)
            continue;
        const char32_t c = next->character;
        if (!QChar::requiresSurrogates(c)) {
            text[i] = QChar(char16_t(c));
        } else if (!high) {
            text[i] = QChar(QChar::highSurrogate(c));
            high = true;
            ++at;
            continue;
        } else {
            text[i] = QChar(QChar::lowSurrogate(c));
            high = false;
        }
        if (++done < next->count) {
            ++at;
            continue;
        }
        if (++next == held.end())
            return;
        at = next->joiner;
        done = 0;
    }
}

} // namespace

SelectionAsPageHad::SelectionAsPageHad(QTextDocumentFragment fragment, std::vector<Held> held)
    : m_fragment(std::move(fragment))
    , m_held(std::move(held))
{}

QString SelectionAsPageHad::toPlainText() const
{
    QString text = m_fragment.toPlainText();
    PutBack(text, false);
    return text;
}

QString SelectionAsPageHad::toHtml() const
{
    QString html = m_fragment.toHtml();
    PutBack(html, true);
    return html;
}

QChar SelectionAsPageHad::JoinerFor(char32_t character)
{
    return QChar(PageTextCharacters::IsMark(character) ? kGraphemeJoiner : kWordJoiner);
}

void SelectionAsPageHad::PutBack(QString& taken, bool markup) const
{
    if (m_held.empty())
        return;
    if (markup)
        putBack<true>(taken, m_held);
    else
        putBack<false>(taken, m_held);
}

} // namespace krax::controls
