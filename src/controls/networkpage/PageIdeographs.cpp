/*
 * Weighs the kana of a page against its other characters drawn in the ideographs' order. A cheap
 * scan of the raw bytes comes first; where it finds kana, PageEventReader drives the overrides,
 * which keep a stack of open elements and add to two counts, and the ratio of these decides. Each
 * stack entry starts as a copy of the one around it, so text needs to look at the top entry alone.
 */
#include "controls/networkpage/PageIdeographs.h"

#include "controls/networkpage/AttributeValueCheck.h"
#include "controls/networkpage/PageEventReader.h"
#include "controls/networkpage/PageTextCharacters.h"
#include "fonts/ScriptLanguages.h"
#include "fonts/ScriptTable.h"

#include <QChar>
#include <QString>

#include <algorithm>

namespace krax::controls {
namespace {

// Drawn in the order of the language the page's ideographs are in, as the
// view draws it (ScriptTable): an ideograph, Bopomofo or a kana.
bool inIdeographsOrder(char32_t character)
{
    return fonts::ScriptTable::Needs(QChar::script(character), fonts::ScriptTable::Need::AmongIdeographs);
}

bool isIdeograph(char32_t character)
{
    return inIdeographsOrder(character) && !PageIdeographs::IsKana(character);
}

} // namespace

bool PageIdeographs::Japanese(qsizetype kana, qsizetype ideographs)
{
    // Without the first test a page with neither would pass, as 0 >= 0. At five to one, 2 kana
    // carry 10 ideographs (2 * 5 >= 10) but not 11.
    return kana > 0 && kana * kIdeographsPerKana >= ideographs;
}

bool PageIdeographs::JapaneseIn(const QByteArray& page, const std::atomic<bool>* cancelled)
{
    // Kana in a tag or an attribute pass this test too, so it can only rule a page out; the counts
    // decide the rest.
    if (!KanaInPage(page))
        return false;
    PageIdeographs counted(cancelled);
    PageEventReader(counted).Read(page);
    return Japanese(counted.m_kana, counted.m_ideographs);
}

bool PageIdeographs::IsKana(char32_t character)
{
    const QChar::Script script = QChar::script(character);
    return script == QChar::Script_Hiragana || script == QChar::Script_Katakana;
}

bool PageIdeographs::InIdeographsOrder(std::string_view text)
{
    for (std::size_t at = 0; at < text.size();) {
        const char32_t character = PageTextCharacters::Next(text, at);
        if (inIdeographsOrder(character))
            return true;
    }
    return false;
}

bool PageIdeographs::KanaInPage(QByteArrayView page)
{
    // Every kana is written in three bytes or four, led by a byte from 0xE3
    // on: only those are read.
    const std::string_view bytes(page.data(), std::size_t(page.size()));
    for (std::size_t at = 0; at < bytes.size();) {
        // U+3042 is E3 81 82 and the halfwidth U+FF71 is EF BD B1. Stepping over lower bytes one
        // at a time also passes continuation bytes.
        if (static_cast<unsigned char>(bytes[at]) < 0xE3) {
            ++at;
            continue;
        }
        if (IsKana(PageTextCharacters::Next(bytes, at)))
            return true;
    }
    return false;
}

void PageIdeographs::Start(std::string_view, const PageAllowList::Element* element,
                           const char* const* attributes)
{
    // `dropped` can only be gained on the way in, while `named` is set anew by each `lang`, to
    // false as well as to true.
    Open open = m_open.empty() ? Open() : m_open.back();
    open.dropped = open.dropped || PageAllowList::isDropped(element);
    // The nearest `lang` tells, as it does the language of the text written.
    if (const std::optional<QByteArray> language = givenLanguage(attributes))
        open.named = !fonts::ScriptLanguages::IdeographsOf(QString::fromLatin1(*language)).isEmpty();
    m_open.push_back(open);
}

void PageIdeographs::End()
{
    if (!m_open.empty())
        m_open.pop_back();
}

void PageIdeographs::EndDropping()
{
    // As `dropped` is inherited, the flagged entries are the tail of the stack: false, true, true
    // leaves one entry. With none flagged nothing is erased.
    const auto outermost =
        std::find_if(m_open.begin(), m_open.end(), [](const Open& open) { return open.dropped; });
    m_open.erase(outermost, m_open.end());
}

void PageIdeographs::Text(std::string_view text)
{
    if (!m_open.empty() && (m_open.back().dropped || m_open.back().named))
        return;
    for (std::size_t at = 0; at < text.size();) {
        const char32_t character = PageTextCharacters::Next(text, at);
        m_kana += IsKana(character) ? 1 : 0;
        m_ideographs += isIdeograph(character) ? 1 : 0;
    }
}

} // namespace krax::controls
