#pragma once

#include "controls/networkpage/LayoutBudget.h"
#include "controls/networkpage/OpenElement.h"
#include "controls/networkpage/PageEvents.h"
#include "controls/networkpage/PageIdeographs.h"
#include "controls/networkpage/PageLanguage.h"
#include "controls/networkpage/TextDirections.h"

#include <QByteArray>

#include <atomic>
#include <optional>
#include <vector>

namespace krax::controls {

// Writes a page anew from the events of the one received: the elements of
// the allow-list with their checked attributes, tables repaired so that Qt
// loses none of their text (TableRepair), and text held within the layout
// budget. What
// lies beyond a cap is written as text; once the budget is spent, the page
// ends with a line that tells how much of it is not shown. Where the page
// gives its text a direction, every element written carries the one it
// lays its text out in (TextDirections); where it gives a language, its
// blocks carry it to the view (PageLanguage).
//
// On a page whose kana make its ideographs Japanese (PageIdeographs), a
// block with ideographs or kana is in Japanese, where neither it nor an
// element around it names a language that writes ideographs: they are drawn
// in the Japanese forms, whatever the user's language (the kana tell what
// the text is; the user's language only guesses at text that does not
// tell). Where the page names Chinese or Korean, the page is taken at its
// word. On such a page every block element carries a language's style,
// written over in place at the block's first ideograph or kana.
//
// An element within a block that names a language (a span) names its own
// text's: Qt's import keeps no `lang`, so its text carries it to the view in
// a background of no colour (PageLanguage::TextStyle), and the budget counts
// it in that language too.
class RebuiltPageWriter : public PageEvents
{
public:
    // Full once `cancelled` (when given) is set: the reader stops there.
    explicit RebuiltPageWriter(const LayoutBudget::Limits& limits,
                               const std::atomic<bool>* cancelled = nullptr)
        : m_budget(limits)
        , m_cancelled(cancelled)
    {}

    void Start(std::string_view name, const PageAllowList::Element* element,
               const char* const* attributes) override;
    void End() override;
    void Text(std::string_view text) override;
    void Separate() override;
    void EndDropping() override;
    bool Full() const override
    {
        return m_budget.Spent() || (m_cancelled && m_cancelled->load(std::memory_order_relaxed));
    }

    // Closes what is open; when `notShown` bytes of the page were not read,
    // or the budget ended the page, a last line says how much is not shown.
    void EndPage(qsizetype notShown);
    // The page about to be read, as the reader is given it: whether its
    // ideographs are Japanese where it names no language for them.
    void Reading(const QByteArray& page) { m_pageJapanese = PageIdeographs::JapaneseIn(page, m_cancelled); }
    // The whole rebuilt page.
    QByteArray Page() const;
    // The layout units the page took of its budget.
    qsizetype UnitsSpent() const { return m_budget.UnitsSpent(); }
    // The fonts the text engine loads for the page (LayoutBudget::FontLoads).
    qsizetype FontLoads() const { return m_budget.FontLoads(); }
    // The language of the text written now, as the budget is told it
    // (LayoutBudget::SetLanguage).
    const QString& Language() const { return m_budget.Language(); }

private:
    using State = OpenElement::State;

    // The attributes the rebuilt page keeps of an element, checked.
    QByteArray CheckedAttributes(const PageAllowList::Element& element, const char* const* attributes);
    void StartRow(const PageAllowList::Element& element, const char* const* attributes);
    void StartCell(const PageAllowList::Element& element, const char* const* attributes);
    void StartList(const PageAllowList::Element& element, const char* const* attributes);
    void NumberItem();
    // What the events do.
    void WriteStart(std::string_view name, const PageAllowList::Element* element,
                    const char* const* attributes);
    void WriteEnd();
    void WriteText(std::string_view text);
    void WriteSeparator();
    void WriteDroppingEnd();
    // Whether the text of the block under way is to be made Japanese: the
    // page is, the block names no language that writes ideographs, and the
    // view reads a language of its own for it.
    bool MayBeJapanese();
    // The block under way is in Japanese: written over, and told the budget.
    void TakeJapanese();
    void Character(char32_t character);
    void EndCluster();
    // The language of the block the text written now is laid out in: its
    // element's, or Japanese where the page's kana make it so.
    const QByteArray& BlockLanguage() const;
    const QByteArray& GivenBlockLanguage() const;
    // The language the view reads for the text written now from an element
    // around it within its block that names one, if any.
    std::optional<QString> TextLanguage() const;
    // Opens an element of the page, its direction and language as the page
    // gives them, `kept` the attributes it is to be written with.
    void Push(State state, const PageAllowList::Element* element, const char* const* attributes = nullptr,
              QByteArray kept = {});
    // Ends the innermost element open.
    void Pop();
    void Flatten(const PageAllowList::Element* element, const char* const* attributes);
    void Finish(const OpenElement& frame);
    // The bytes of the direction and the language's style written on an
    // element besides the attributes it keeps, where the page gives a
    // direction (`directionGiven`) and `language`, and where the element
    // gives its text a language of its own (`textLanguage`).
    qsizetype TextBytes(const PageAllowList::Element& element, bool directionGiven,
                        const QByteArray& language, bool textLanguage = false) const;
    // Writes the start tag of the element open at `index` when the budget
    // has room for it, with the attributes it keeps and those of its text.
    bool Open(std::size_t index, const QByteArray& attributes);
    void Close(const PageAllowList::Element& element);
    void CloseOutward(PageAllowList::Family family);

    LayoutBudget m_budget;
    const std::atomic<bool>* const m_cancelled;
    QByteArray m_body;
    QByteArray m_bodyColour;
    std::vector<OpenElement> m_frames;
    int m_dropping = 0;   // dropped frames open
    int m_flattening = 0; // flattened frames open
    // The last character written, and whether the last one read ended a
    // line with a carriage return.
    char32_t m_previous = ' ';
    bool m_afterReturn = false;
    TextDirections m_directions{m_frames, m_body};
    PageLanguage m_languages;
    // The body's language, and its number.
    QByteArray m_bodyLanguage;
    int m_bodyLanguageNumber = 0;
    bool m_bodyMet = false;
    // Where the number of the last language style written stands, and the
    // number of its own language; whether a block element ended since the
    // last one started, so that the text that follows goes on in the
    // element around it.
    qsizetype m_lastStyle = -1;
    int m_lastStyleOwn = 0;
    bool m_afterBlock = false;
    // Where the view reads the language of the block under way: from the
    // style written on its element, from what the last style written says
    // follows it (a block of no element of its own), or from none the
    // rebuild may write over.
    enum class LanguageSlot
    {
        None,
        Own,
        After,
    };
    LanguageSlot m_blockSlot = LanguageSlot::None;
    // Whether the block under way is in Japanese, as far as its text so far
    // tells; and whether the page's ideographs are.
    enum class BlockJapanese
    {
        Unknown,
        Japanese,
        Other,
    };
    BlockJapanese m_blockJapanese = BlockJapanese::Unknown;
    bool m_pageJapanese = false;
};

} // namespace krax::controls
