#include "controls/networkpage/StartTagBounds.h"

#include "controls/networkpage/PageTextCharacters.h"

#include <string_view>

namespace krax::controls {
namespace {

// The same name, in whatever case either is written.
bool sameName(std::string_view text, std::string_view name)
{
    if (text.size() != name.size())
        return false;
    for (std::size_t index = 0; index < text.size(); ++index) {
        if (PageTextCharacters::Lower(text[index]) != PageTextCharacters::Lower(name[index]))
            return false;
    }
    return true;
}

// Empty in HTML, but held open by libxml2.
bool isUnclosedVoid(std::string_view name)
{
    for (const std::string_view known : {"wbr", "embed", "source", "track", "keygen", "bgsound"}) {
        if (sameName(name, known))
            return true;
    }
    return false;
}

// Whose content the parser reads as text up to its end tag.
bool isRawText(std::string_view name)
{
    return sameName(name, "script") || sameName(name, "style");
}

class Scanner
{
public:
    explicit Scanner(std::string_view page, bool bounding)
        : m_page(page)
        , m_bounding(bounding)
    {}

    QByteArray Bounded(const QByteArray& page)
    {
        for (std::size_t tag = NextMarkup(); tag != std::string_view::npos; tag = NextMarkup()) {
            if (sameName(m_page.substr(tag, 9), "<!doctype"))
                DropDeclaration(tag);
            else if (m_at < m_page.size() && PageTextCharacters::IsAsciiLetter(m_page[m_at]))
                StartTag(tag);
        }
        if (!m_changed)
            return page;
        m_out.append(m_page.data() + m_copied, qsizetype(m_page.size() - m_copied));
        return m_out;
    }

    std::size_t NextEndTag(std::size_t from, std::string_view openedAt)
    {
        m_at = from;
        if (isRawText(openedAt))
            SkipRawText(openedAt);
        for (std::size_t tag = NextMarkup(); tag != std::string_view::npos; tag = NextMarkup()) {
            if (IsEndTag(tag))
                return tag;
            if (m_at < m_page.size() && PageTextCharacters::IsAsciiLetter(m_page[m_at]))
                StartTag(tag);
        }
        return std::string_view::npos;
    }

private:
    bool IsEndTag(std::size_t at) const
    {
        return m_page.substr(at, 2) == "</" && at + 2 < m_page.size() &&
               PageTextCharacters::IsAsciiLetter(m_page[at + 2]);
    }

    // The next "<" from where the scan stands that is no comment's, the scan
    // standing behind it; npos at the end of the page.
    std::size_t NextMarkup()
    {
        while (m_at < m_page.size()) {
            const std::size_t tag = m_page.find('<', m_at);
            if (tag == std::string_view::npos)
                break;
            m_at = tag + 1;
            if (m_page.substr(tag, 4) != "<!--")
                return tag;
            SkipPast("-->", tag + 4);
        }
        m_at = m_page.size();
        return std::string_view::npos;
    }

    void SkipPast(std::string_view end, std::size_t from)
    {
        const std::size_t found = m_page.find(end, from);
        m_at = found == std::string_view::npos ? m_page.size() : found + end.size();
    }

    // A document type declaration runs to the first ">", as HTML reads one,
    // or to the end of the page.
    void DropDeclaration(std::size_t start)
    {
        const std::size_t end = m_page.find('>', start);
        CopyTo(start);
        m_at = m_copied = end == std::string_view::npos ? m_page.size() : end + 1;
    }

    // Copies the page up to `to` unchanged, once anything has changed.
    void CopyTo(std::size_t to)
    {
        if (!m_changed) {
            m_changed = true;
            m_out.reserve(qsizetype(m_page.size()));
        }
        m_out.append(m_page.data() + m_copied, qsizetype(to - m_copied));
        m_copied = to;
    }

    void StartTag(std::size_t start)
    {
        std::size_t at = start + 1;
        while (at < m_page.size() && PageTextCharacters::IsNameCharacter(m_page[at]))
            ++at;
        const std::string_view name = m_page.substr(start + 1, at - start - 1);
        int attributes = 0;
        std::size_t keptTo = at; // the end of the last attribute kept
        bool dropping = false;
        bool selfClosed = false;
        for (;;) {
            while (at < m_page.size() && PageTextCharacters::IsSpace(m_page[at]))
                ++at;
            if (at >= m_page.size())
                break;
            if (m_page[at] == '>')
                break;
            if (m_page.substr(at, 2) == "/>") {
                selfClosed = true;
                break;
            }
            at = AttributeEnd(at);
            ++attributes;
            if (!dropping && (attributes > StartTagBounds::kMostAttributes ||
                              at - start > std::size_t(StartTagBounds::kLongestTag)))
                dropping = true;
            if (!dropping)
                keptTo = at;
        }
        const bool closeHere = !selfClosed && at < m_page.size() && isUnclosedVoid(name);
        if (m_bounding && (dropping || closeHere)) {
            CopyTo(keptTo);
            m_copied = at;
            if (closeHere) {
                m_out += " />";
                m_copied = at + 1;
            }
        }
        m_at = at;
        // The parser closes a script or a style written "<style/>" there.
        if (at < m_page.size() && isRawText(name) && !selfClosed) {
            m_at = at + 1;
            SkipRawText(name);
        }
    }

    // Where the attribute that starts at `at` ends, read as the parser reads
    // it: a name, and after an "=" a value, quoted or not; what starts with
    // no name runs to the next blank or the tag's end, quotes and all.
    std::size_t AttributeEnd(std::size_t at) const
    {
        const auto endsTag = [&](std::size_t index) {
            return index >= m_page.size() || m_page[index] == '>' || m_page.substr(index, 2) == "/>";
        };
        const char first = m_page[at];
        if (!PageTextCharacters::IsAsciiLetter(first) && first != '_' && first != ':' && first != '.') {
            while (!endsTag(at) && !PageTextCharacters::IsSpace(m_page[at]))
                ++at;
            return at;
        }
        while (at < m_page.size() && PageTextCharacters::IsNameCharacter(m_page[at]))
            ++at;
        std::size_t afterName = at;
        while (afterName < m_page.size() && PageTextCharacters::IsSpace(m_page[afterName]))
            ++afterName;
        if (afterName >= m_page.size() || m_page[afterName] != '=')
            return at;
        at = afterName + 1;
        while (at < m_page.size() && PageTextCharacters::IsSpace(m_page[at]))
            ++at;
        if (at < m_page.size() && (m_page[at] == '"' || m_page[at] == '\'')) {
            const std::size_t close = m_page.find(m_page[at], at + 1);
            return close == std::string_view::npos ? m_page.size() : close + 1;
        }
        while (at < m_page.size() && !PageTextCharacters::IsSpace(m_page[at]) && m_page[at] != '>')
            ++at;
        return at;
    }

    // The text of a script or a style, from where the scan stands, runs to
    // the first end tag of its name; but the parser reads an end tag that
    // opens it as one.
    void SkipRawText(std::string_view name)
    {
        if (IsEndTag(m_at))
            return;
        for (std::size_t at = m_page.find("</", m_at); at != std::string_view::npos;
             at = m_page.find("</", at + 2)) {
            if (sameName(m_page.substr(at + 2, name.size()), name)) {
                m_at = at;
                return;
            }
        }
        m_at = m_page.size();
    }

    std::string_view m_page;
    // Whether the page is being bounded, or only read for its tags.
    bool m_bounding;
    std::size_t m_at = 0;
    std::size_t m_copied = 0;
    bool m_changed = false;
    QByteArray m_out;
};

} // namespace

QByteArray StartTagBounds::Bounded(const QByteArray& page)
{
    return Scanner(std::string_view(page.constData(), std::size_t(page.size())), true).Bounded(page);
}

std::size_t StartTagBounds::NextEndTag(std::string_view page, std::size_t from, std::string_view openedAt)
{
    return Scanner(page, false).NextEndTag(from, openedAt);
}

} // namespace krax::controls
