#pragma once

#include "controls/networkpage/PageAllowList.h"

#include <QByteArrayView>
#include <QtGlobal>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace krax::controls {

// Whether a block of a page holds kana, found before any of its ideographs
// is counted. Kana are written in Japanese alone: a block that holds them is
// Japanese, and its ideographs are drawn in the Japanese forms where the
// page names no language that writes ideographs (RebuiltPageWriter). The
// rebuild writes a page as it reads it, and the budget counts each character
// as it is written, so the events from where a block's first ideograph
// stands are held here until a kana or the block's end tells, and are
// written after.
//
// Only a page that has kana anywhere is looked ahead in (InPage), and one
// look ahead holds at most kMostHeld bytes of text: past them, the block is
// taken for one without kana. The page is read on while its events are
// held, so where the budget ends among them, the rest of the page the
// rebuild tells of starts behind them: the text held and not written is
// told besides (RebuiltPageWriter::EndPage).
class KanaLookAhead
{
public:
    static constexpr qsizetype kMostHeld = 4096;

    // An event of the page, held.
    struct Event
    {
        enum class Kind
        {
            Start,
            End,
            Text,
            Separate,
            EndDropping,
        };
        Kind kind = Kind::Text;
        // The text, or the name of the element started or ended (none for
        // one started before holding).
        std::string text;
        const PageAllowList::Element* element = nullptr;
        // Names and values in turn; a value the page writes none for (an
        // attribute given by its name alone) is none here too.
        std::vector<std::optional<std::string>> attributes;

        // The attributes as the reader gives them (name, value, ...; ending
        // in a null), valid while the event is.
        std::vector<const char*> Attributes() const;
        // About the bytes of the page it was read from: its text, or the
        // element's tag with its attributes written out.
        qsizetype Bytes() const;
    };

    // What a text holds, as far as the order of the ideographs goes.
    enum class Found
    {
        Nothing,   // no character drawn in the ideographs' order
        Ideograph, // ideographs (or Bopomofo), and no kana
        Kana,
    };
    static bool IsKana(char32_t character);
    static Found In(std::string_view text);
    // Whether the page (UTF-8) has kana anywhere, in its text or not.
    static bool InPage(QByteArrayView page);

    // Holds from here on, inside the elements open, each of which is a
    // block or not (the innermost last).
    void Hold(std::vector<bool> blocksOpen);
    bool Holding() const { return m_holding; }
    // The texts held.
    qsizetype TextsHeld() const { return m_texts; }
    // The events met while holding.
    void Start(std::string_view name, const PageAllowList::Element* element, const char* const* attributes);
    void End();
    void Text(std::string_view text);
    void Separate();
    void EndDropping();
    // The page ended in the block held in.
    void PageEnded() { Decide(false); }
    // Whether the block's end, a kana or the most held is met; and whether
    // it was a kana.
    bool Decided() const { return m_decided; }
    bool KanaMet() const { return m_kana; }
    // Ends holding: the events held, in order.
    std::vector<Event> Release();

private:
    void Decide(bool kana);

    bool m_holding = false;
    bool m_decided = false;
    bool m_kana = false;
    std::vector<Event> m_held;
    qsizetype m_heldText = 0;
    qsizetype m_texts = 0;
    // The elements open as holding started, and how many of them ended
    // since; of those started since, the name of each (which its end tag
    // tells) and whether it goes with all it holds, and how many open do.
    struct Started
    {
        std::string name;
        bool dropped = false;
    };
    std::vector<bool> m_blocksOpen;
    std::size_t m_endedBefore = 0;
    std::vector<Started> m_started;
    int m_dropping = 0;
};

} // namespace krax::controls
