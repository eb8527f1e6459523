#pragma once

#include "controls/networkpage/LayoutBudget.h"
#include "controls/networkpage/OpenElement.h"
#include "controls/networkpage/PageEvents.h"

#include <QByteArray>

#include <atomic>
#include <vector>

namespace krax::controls {

// Writes a page anew from the events of the one received: the elements of
// the allow-list with their checked attributes, tables repaired so that Qt
// loses none of their text (TableRepair), and text held within the layout
// budget. What
// lies beyond a cap is written as text; once the budget is spent, the page
// ends with a line that tells how much of it is not shown.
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
    // The whole rebuilt page.
    QByteArray Page() const;
    // The layout units the page took of its budget.
    qsizetype UnitsSpent() const { return m_budget.UnitsSpent(); }
    // The fonts the text engine loads for the page (LayoutBudget::FontLoads).
    qsizetype FontLoads() const { return m_budget.FontLoads(); }

private:
    using State = OpenElement::State;

    // The attributes the rebuilt page keeps of an element, checked.
    QByteArray CheckedAttributes(const PageAllowList::Element& element, const char* const* attributes);
    void StartRow(const PageAllowList::Element& element, const char* const* attributes);
    void StartCell(const PageAllowList::Element& element, const char* const* attributes);
    void StartList(const PageAllowList::Element& element, const char* const* attributes);
    void NumberItem();
    void Character(char32_t character);
    void EndCluster();
    void Push(State state, const PageAllowList::Element* element, QByteArray attributes = {});
    void Flatten(const PageAllowList::Element* element);
    void Finish(const OpenElement& frame);
    // Writes the start tag when the budget has room for it.
    bool Open(const PageAllowList::Element& element, const QByteArray& attributes);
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
};

} // namespace krax::controls
