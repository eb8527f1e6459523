#include "controls/networkpage/SelectionAsPageHad.h"

#include "controls/networkpage/PageTextCharacters.h"

#include <utility>

namespace krax::controls {
namespace {

constexpr char16_t kGraphemeJoiner = 0x034F;
constexpr char16_t kWordJoiner = 0x2060;

} // namespace

SelectionAsPageHad::SelectionAsPageHad(QTextDocumentFragment fragment, std::vector<Unit> units)
    : m_fragment(std::move(fragment))
    , m_units(std::move(units))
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

bool SelectionAsPageHad::IsJoiner(QChar unit)
{
    return unit.unicode() == kGraphemeJoiner || unit.unicode() == kWordJoiner;
}

void SelectionAsPageHad::PutBack(QString& taken, bool markup) const
{
    if (m_units.empty())
        return;
    auto next = m_units.begin();
    qsizetype joiners = 0;
    bool inTag = false;
    QChar* const units = taken.data();
    for (qsizetype i = 0; i < taken.size() && next != m_units.end(); ++i) {
        const QChar unit = units[i];
        if (markup && (inTag || unit == u'<')) {
            inTag = unit != u'>';
            continue;
        }
        if (!IsJoiner(unit))
            continue;
        if (next->joiner == joiners) {
            units[i] = next->unit;
            ++next;
        }
        ++joiners;
    }
}

} // namespace krax::controls
