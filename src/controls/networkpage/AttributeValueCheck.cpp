/*
 * Turns attribute values given by a page into the bytes they may be written with, or into nothing
 * when they do not fit their kind. Checked picks a reader by kind: a list of fixed words, a
 * clamped number, a length limit, a language tag or a colour. These readers keep no state and
 * return copies. The lookups instead walk the parser's null-ended array of names and values and
 * return views into it, so the array must outlive what attributeValue and pictureText give back.
 */
#include "controls/networkpage/AttributeValueCheck.h"

#include "controls/networkpage/PageTextCharacters.h"

#include <algorithm>
#include <initializer_list>

namespace krax::controls {
namespace {

using PageAllowList::Value;

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && PageTextCharacters::IsSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && PageTextCharacters::IsSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// One of the fixed words, in lower case, whatever case the value has.
std::optional<QByteArray> fixedWord(std::string_view value, std::initializer_list<std::string_view> words)
{
    value = trimmed(value);
    for (std::string_view word : words) {
        // Only the value is lowered, so the listed words must be in lower case themselves.
        // Comparing the sizes first keeps std::equal from reading past the end of the word.
        if (value.size() == word.size() &&
            std::equal(value.begin(), value.end(), word.begin(),
                       [](char a, char b) { return PageTextCharacters::Lower(a) == b; }))
            return QByteArray(word.data(), qsizetype(word.size()));
    }
    return std::nullopt;
}

// The number that the value starts with, as browsers read "10px", held
// within [least, most]; with `percent`, "50%" stays a percentage of at most
// 100.
std::optional<QByteArray> number(std::string_view value, int least, int most, bool percent = false)
{
    value = trimmed(value);
    qsizetype digits = 0;
    long long amount = 0;
    while (digits < qsizetype(value.size()) && value[digits] >= '0' && value[digits] <= '9') {
        // Capped at every digit, so that a long run of digits cannot overflow. The cap lies above
        // every upper bound Checked passes, so it does not alter the result: "99999999999" as a
        // Span stops at 1000000 and is clamped to 8.
        amount = std::min<long long>(amount * 10 + (value[digits] - '0'), 1'000'000);
        ++digits;
    }
    // A sign, a point or a letter in front leaves no digits: "-5" and ".5" are refused, not read
    // as 0.
    if (digits == 0)
        return std::nullopt;
    // The sign must follow the digits directly: "250%" becomes "100%", but "50 %" and "50.5%"
    // become plain 50.
    if (percent && digits < qsizetype(value.size()) && value[digits] == '%')
        return QByteArray::number(std::clamp<long long>(amount, 0, 100)) + '%';
    return QByteArray::number(std::clamp<long long>(amount, least, most));
}

std::optional<QByteArray> bounded(std::string_view value, std::size_t longest)
{
    // Counted in bytes. A longer value is refused whole rather than cut, since a cut address or
    // name would mean another one; an empty value passes.
    if (value.size() > longest)
        return std::nullopt;
    return QByteArray(value.data(), qsizetype(value.size()));
}

// A language tag: a part of letters, then parts of letters and digits, each
// after a hyphen, each of one to eight; lowercased. Empty, it says the
// language is not known.
std::optional<QByteArray> language(std::string_view value)
{
    value = trimmed(value);
    if (value.size() > AttributeValueCheck::kLongestLanguage)
        return std::nullopt;
    QByteArray tag;
    std::size_t part = 0; // characters of the part under way
    bool first = true;
    for (const char c : value) {
        const bool letter = PageTextCharacters::IsAsciiLetter(c);
        const bool digit = c >= '0' && c <= '9';
        // A hyphen needs a part before it, so "-en" and "en--us" fall through to the refusal,
        // while "zh-Hant-TW" comes out as "zh-hant-tw". Digits are taken only after the first
        // hyphen.
        if (c == '-' && part > 0) {
            part = 0;
            first = false;
        } else if ((letter || (digit && !first)) && part < 8) {
            ++part;
        } else {
            return std::nullopt;
        }
        tag += PageTextCharacters::Lower(c);
    }
    // A hyphen at the end, as in "en-", leaves an empty last part. An empty tag has no part either
    // but is a valid answer.
    if (!tag.isEmpty() && part == 0)
        return std::nullopt;
    return tag;
}

} // namespace

std::optional<std::string_view> attributeValue(const char* const* attributes, std::string_view name)
{
    for (int index = 0; attributes && attributes[index]; index += 2) {
        // Names are compared exactly, case included, and the first of two equal names wins. A name
        // with a null value gives an empty view, which callers can tell from an attribute that is
        // absent.
        if (std::string_view(attributes[index]) == name)
            return attributes[index + 1] ? std::string_view(attributes[index + 1]) : std::string_view();
    }
    return std::nullopt;
}

std::optional<QByteArray> givenLanguage(const char* const* attributes)
{
    const std::optional<std::string_view> given = attributeValue(attributes, PageAllowList::kLanguage.name);
    // A language that fails the check looks the same to the caller as one not given.
    return given ? AttributeValueCheck::Checked(PageAllowList::Value::Language, *given) : std::nullopt;
}

std::optional<std::string_view> pictureText(const PageAllowList::Element* element,
                                            const char* const* attributes)
{
    if (!element || element->family != PageAllowList::Family::Picture)
        return std::nullopt;
    return attributeValue(attributes, PageAllowList::kPictureText);
}

std::optional<QByteArray> AttributeValueCheck::Colour(std::string_view value)
{
    value = trimmed(value);
    const auto whole = [&](auto&& test, std::string_view text) {
        return std::all_of(text.begin(), text.end(), test);
    };
    // The sizes count the '#': "#fff" has 4 characters and "#1a2b3c" has 7.
    const bool hex = !value.empty() && value.front() == '#' && (value.size() == 4 || value.size() == 7) &&
                     whole(isHexDigit, value.substr(1));
    // The word is not looked up in a list of colours: one to twenty ASCII letters pass.
    const bool named =
        !value.empty() && value.size() <= 20 && whole(PageTextCharacters::IsAsciiLetter, value);
    if (!hex && !named)
        return std::nullopt;
    return QByteArray(value.data(), qsizetype(value.size()));
}

std::optional<QByteArray> AttributeValueCheck::Checked(Value kind, std::string_view value)
{
    switch (kind) {
    case Value::Align:
        return fixedWord(value, {"left", "right", "center", "justify"});
    case Value::VAlign:
        return fixedWord(value, {"top", "middle", "bottom", "baseline"});
    case Value::Colour:
        return Colour(value);
    case Value::Address:
        return bounded(value, 2048);
    case Value::AnchorName:
        return bounded(value, 256);
    case Value::Span:
        return number(value, 1, 8);
    case Value::Length:
        return number(value, 0, 1024, true);
    case Value::Size:
        return number(value, 0, 1024);
    case Value::Border:
        return number(value, 0, 8);
    case Value::Spacing:
        return number(value, 0, 16);
    case Value::ListStart:
        return number(value, 0, 100'000);
    case Value::NoMarker:
        return fixedWord(value, {"none"});
    case Value::Direction:
        return fixedWord(value, {"ltr", "rtl", "auto"});
    case Value::Language:
        return language(value);
    case Value::LanguageState:
    case Value::TextLanguageState:
        return std::nullopt;
    }
    // Without a default case, a compiler that warns about unhandled enumerators can point out a
    // new kind. A kind that matches no case is refused.
    return std::nullopt;
}

} // namespace krax::controls
