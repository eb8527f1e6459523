#pragma once

#include "controls/networkpage/PageEvents.h"
#include "controls/networkpage/RebuiltPageWriter.h"

#include <QString>

#include <string_view>
#include <utility>
#include <vector>

namespace krax::test {

// Passes a page's events on to the rebuild's writer, and notes the language
// its budget was told as each text was written: once the writer holds it no
// longer, where it looks ahead in a block for kana.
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
        Note();
    }
    void End() override
    {
        m_writer.End();
        Note();
    }
    void Text(std::string_view text) override
    {
        m_given.push_back(QString::fromUtf8(text.data(), qsizetype(text.size())));
        m_writer.Text(text);
        Note();
    }
    void Separate() override
    {
        m_writer.Separate();
        Note();
    }
    void EndDropping() override
    {
        m_writer.EndDropping();
        Note();
    }
    bool Full() const override { return m_writer.Full(); }

    // Each text given, and the language the budget counted it in.
    std::vector<std::pair<QString, QString>> languages;

private:
    void Note()
    {
        for (; qsizetype(m_given.size()) > m_writer.TextsHeld(); m_given.erase(m_given.begin()))
            languages.emplace_back(m_given.front(), m_writer.Language());
    }

    controls::RebuiltPageWriter& m_writer;
    std::vector<QString> m_given;
};

} // namespace krax::test
