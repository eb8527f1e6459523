/*
 * Queues the events of a block while searching its text for kana, then hands them back in order.
 * Hold clears what an earlier look ahead left; each event is appended before it is judged, so the
 * one that settles the answer is among those Release returns. Settling the answer does not end
 * holding: events go on being queued until Release.
 */
#include "controls/networkpage/KanaLookAhead.h"

#include "controls/networkpage/PageTextCharacters.h"

#include <QChar>

#include <utility>

namespace krax::controls {

std::vector<const char*> KanaLookAhead::Event::Attributes() const
{
    std::vector<const char*> pointers;
    pointers.reserve(attributes.size() + 1);
    // By reference: the pointers lead into the strings of this event, and a copy's would dangle.
    for (const std::optional<std::string>& each : attributes)
        pointers.push_back(each ? each->c_str() : nullptr);
    pointers.push_back(nullptr);
    return pointers;
}

qsizetype KanaLookAhead::Event::Bytes() const
{
    switch (kind) {
    case Kind::Text:
        return qsizetype(text.size());
    case Kind::Start: {
        // "<name", each attribute as " name" or " name=\"value\"", ">".
        qsizetype bytes = 2 + qsizetype(text.size());
        // Start gives every name a string, so only the value is tested. An "a" with href="x" comes
        // to 2 + 1, then 1 + 4, then 3 + 1: 12 bytes.
        for (std::size_t at = 0; at + 1 < attributes.size(); at += 2) {
            bytes += 1 + qsizetype(attributes[at]->size());
            if (const std::optional<std::string>& value = attributes[at + 1])
                bytes += 3 + qsizetype(value->size());
        }
        return bytes;
    }
    case Kind::End:
        // "</name>".
        return 3 + qsizetype(text.size());
    case Kind::Separate:
    case Kind::EndDropping:
        break;
    }
    return 0;
}

bool KanaLookAhead::IsKana(char32_t character)
{
    // Marks common to both scripts, such as the long vowel mark U+30FC, have the script Common and
    // do not count.
    const QChar::Script script = QChar::script(character);
    return script == QChar::Script_Hiragana || script == QChar::Script_Katakana;
}

KanaLookAhead::Found KanaLookAhead::In(std::string_view text)
{
    Found found = Found::Nothing;
    for (std::size_t at = 0; at < text.size();) {
        const char32_t character = PageTextCharacters::Next(text, at);
        if (IsKana(character))
            return Found::Kana;
        const QChar::Script script = QChar::script(character);
        // The search goes on past an ideograph, since a kana after it outranks it.
        if (script == QChar::Script_Han || script == QChar::Script_Bopomofo)
            found = Found::Ideograph;
    }
    return found;
}

bool KanaLookAhead::InPage(QByteArrayView page)
{
    // Every kana is written in three bytes or four, led by a byte from 0xE3
    // on: only those are read.
    const std::string_view bytes(page.data(), std::size_t(page.size()));
    for (std::size_t at = 0; at < bytes.size();) {
        // Where char is signed, bytes from 0x80 on are negative and would all be skipped without
        // the cast.
        if (static_cast<unsigned char>(bytes[at]) < 0xE3) {
            ++at;
            continue;
        }
        if (IsKana(PageTextCharacters::Next(bytes, at)))
            return true;
    }
    return false;
}

void KanaLookAhead::Hold(std::vector<bool> blocksOpen)
{
    m_holding = true;
    m_decided = false;
    m_kana = false;
    m_held.clear();
    m_heldText = 0;
    m_texts = 0;
    m_blocksOpen = std::move(blocksOpen);
    m_endedBefore = 0;
    m_started.clear();
    m_dropping = 0;
}

void KanaLookAhead::Start(std::string_view name, const PageAllowList::Element* element,
                          const char* const* attributes)
{
    Event& event = m_held.emplace_back();
    event.kind = Event::Kind::Start;
    event.text = name;
    event.element = element;
    // The reader gives name and value in turn, the value null where the
    // page writes none: the names end the list.
    for (int index = 0; attributes && attributes[index]; index += 2) {
        event.attributes.emplace_back(attributes[index]);
        event.attributes.push_back(attributes[index + 1] ? std::optional<std::string>(attributes[index + 1])
                                                         : std::nullopt);
    }
    // What stands within a dropped element counts as dropped too, so m_dropping is zero again only
    // once the outermost has ended.
    const bool dropped = m_dropping > 0 || PageAllowList::isDropped(element);
    m_started.push_back({std::string(name), dropped});
    m_dropping += dropped ? 1 : 0;
    // A block started ends the block held in.
    if (!dropped && PageAllowList::isBlock(element))
        Decide(false);
}

void KanaLookAhead::End()
{
    Event& event = m_held.emplace_back();
    event.kind = Event::Kind::End;
    if (!m_started.empty()) {
        event.text = std::move(m_started.back().name);
        m_dropping -= m_started.back().dropped ? 1 : 0;
        m_started.pop_back();
        return;
    }
    // An element open before holding started ends: the block held in, where
    // it is a block (or where none was open).
    const std::size_t ended = ++m_endedBefore;
    // Counted from the innermost: with {true, false}, the first end reads index 1 and holding goes
    // on, the second reads index 0 and decides. A third exceeds the size and decides before the
    // index could wrap.
    if (ended > m_blocksOpen.size() || m_blocksOpen[m_blocksOpen.size() - ended])
        Decide(false);
}

void KanaLookAhead::Text(std::string_view text)
{
    Event& event = m_held.emplace_back();
    event.kind = Event::Kind::Text;
    event.text = text;
    ++m_texts;
    // Dropped text is held and counted in m_texts, but neither searched nor charged against
    // kMostHeld.
    if (m_dropping > 0)
        return;
    // Kana are looked for first, so a text that would pass the limit still decides for kana if it
    // has one.
    if (In(text) == Found::Kana)
        Decide(true);
    else if ((m_heldText += qsizetype(text.size())) > kMostHeld)
        Decide(false);
}

void KanaLookAhead::Separate()
{
    m_held.emplace_back().kind = Event::Kind::Separate;
    Decide(false);
}

void KanaLookAhead::EndDropping()
{
    m_held.emplace_back().kind = Event::Kind::EndDropping;
    Decide(false);
}

void KanaLookAhead::Decide(bool kana)
{
    // The first answer stands: a block's end after a kana does not undo it.
    if (m_decided)
        return;
    m_decided = true;
    m_kana = kana;
}

std::vector<KanaLookAhead::Event> KanaLookAhead::Release()
{
    // m_decided and m_kana are kept, so the answer can be read until the next Hold.
    m_holding = false;
    m_texts = 0;
    return std::exchange(m_held, {});
}

} // namespace krax::controls
