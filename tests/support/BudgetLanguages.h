#pragma once

#include "controls/networkpage/PageEvents.h"
#include "controls/networkpage/RebuiltPageWriter.h"

#include <QString>

#include <string_view>
#include <utility>
#include <vector>

namespace krax::test {

// Passes a page's events on to the rebuild's writer, and notes the language
// its budget was told as each text was written.
class BudgetLanguages : public controls::PageEvents
{
public:
    explicit BudgetLanguages(controls::RebuiltPageWriter& writer)
        : m_writer(writer)
    {}

    void Start(std::string_view name, const controls::PageAllowList::Element* element,
               const char* const* attributes) override
    {
        m_writer.Start(name, element, attributes);
    }
    void End() override { m_writer.End(); }
    void Text(std::string_view text) override
    {
        m_writer.Text(text);
        languages.emplace_back(QString::fromUtf8(text.data(), qsizetype(text.size())), m_writer.Language());
    }
    void Separate() override { m_writer.Separate(); }
    void EndDropping() override { m_writer.EndDropping(); }
    bool Full() const override { return m_writer.Full(); }

    // Each text given, and the language the budget counted it in.
    std::vector<std::pair<QString, QString>> languages;

private:
    controls::RebuiltPageWriter& m_writer;
};

} // namespace krax::test
