#pragma once

#include "controls/networkpage/PageEvents.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

#include <atomic>
#include <string_view>
#include <vector>

namespace krax::controls {

// Whether the ideographs of a page are Japanese where no `lang` names their
// language: decided once for the whole page, from its kana against its
// ideographs, before any of it is written (RebuiltPageWriter). Kana are
// written in Japanese alone, and Japanese prose holds them in nearly every
// sentence, while Chinese holds them only where it quotes Japanese: a
// heading of ideographs alone is as Japanese as the notice it heads, and a
// quoted phrase does not make a Chinese notice Japanese.
//
// The page is read once more for it, where it has kana anywhere: only the
// text it shows is counted, not its tags, their attributes or what a
// dropped element holds, nor text whose own `lang` names a language that
// writes ideographs. Nothing is held: two counts.
class PageIdeographs : public PageEvents
{
public:
    // A page is Japanese where it has at least one kana for every this many
    // ideographs. Japanese prose holds about as many kana as ideographs, or
    // more, headings of ideographs alone and all; a Japanese notice that
    // first lists its levels by name in ideographs one for four; a Chinese
    // notice that quotes a Japanese phrase one for seven, and fewer the
    // longer it is.
    static constexpr qsizetype kIdeographsPerKana = 5;
    // The rule itself: whether a page of these counts is Japanese.
    static bool Japanese(qsizetype kana, qsizetype ideographs);
    // Reads the page (UTF-8, as the rebuild reads it) and tells whether its
    // ideographs are Japanese; a page without kana is not read.
    static bool JapaneseIn(const QByteArray& page, const std::atomic<bool>* cancelled = nullptr);

    static bool IsKana(char32_t character);
    // Whether the text holds a character drawn in the ideographs' order:
    // an ideograph, Bopomofo or a kana.
    static bool InIdeographsOrder(std::string_view text);
    // Whether the page (UTF-8) has kana anywhere, in its text or not.
    static bool KanaInPage(QByteArrayView page);

    void Start(std::string_view name, const PageAllowList::Element* element,
               const char* const* attributes) override;
    void End() override;
    void Text(std::string_view text) override;
    void Separate() override {}
    void EndDropping() override;
    bool Full() const override { return m_cancelled && m_cancelled->load(std::memory_order_relaxed); }

private:
    explicit PageIdeographs(const std::atomic<bool>* cancelled)
        : m_cancelled(cancelled)
    {}

    // Each element open: whether it goes with all it holds, and whether its
    // text is in a language that names its ideographs' own.
    struct Open
    {
        bool dropped = false;
        bool named = false;
    };
    const std::atomic<bool>* m_cancelled;
    std::vector<Open> m_open;
    qsizetype m_kana = 0;
    qsizetype m_ideographs = 0;
};

} // namespace krax::controls
