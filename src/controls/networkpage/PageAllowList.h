#pragma once

#include <algorithm>
#include <span>
#include <string_view>

namespace krax::controls {

// What a page from the network may keep when it is rebuilt: the elements
// written out, each with the few attributes it keeps and what their values
// must be; the elements that go with all they hold; and those whose text
// alone is kept. Data only, so that whoever checks a rebuilt page can read
// the same list.
namespace PageAllowList {

// What the value of a kept attribute must be.
enum class Value
{
    Align,      // left, right, center, justify
    VAlign,     // top, middle, bottom, baseline
    Colour,     // #rgb, #rrggbb or a colour's name
    Address,    // a link or a picture, as given
    AnchorName, // a place in the page
    Span,       // columns or rows of a cell
    Length,     // pixels or a percentage
    Size,       // pixels
    Border,     // pixels
    Spacing,    // pixels
    ListStart,  // the number a list counts from
    NoMarker,   // none: a list whose items carry their numbers in their text
    Direction,  // ltr, rtl or auto; written resolved, ltr or rtl (TextDirections)
    Language,   // a language tag: letters, then parts of letters and digits after hyphens
    // The language of a block as the view reads it (PageLanguage), which the
    // rebuild writes itself: never taken from the page.
    LanguageState,
    // The same of the text of an element within a block that names one.
    TextLanguageState,
};

struct Attribute
{
    std::string_view name;
    Value value;
};

// What the layout makes of an element, for the caps that keep it fast.
enum class Family
{
    Plain,
    Table,
    Row,
    Cell,
    List,
    Item,
    Quote,
    Picture,
    Preformatted,
};

enum class Treatment
{
    Kept,          // written out, with its checked attributes
    KeptWhenGiven, // written out where the page gives it an attribute it keeps; else as an unknown one
    Dropped,       // goes with all it holds: no part of the text shown, or a window onto something else
    Unwritten,     // not written itself; what it holds is
};

struct Element
{
    std::string_view name;
    Treatment treatment;
    // Its text stands apart from what is around it: when the element is not
    // written out, a space keeps its words from running into their
    // neighbours'.
    bool block;
    Family family;
    bool isVoid;
    std::span<const Attribute> attributes;
    // The name it is written under, when not its own.
    std::string_view writtenAs;

    std::string_view written() const { return writtenAs.empty() ? name : writtenAs; }
};

constexpr Element kept(std::string_view name, bool block, Family family = Family::Plain,
                       std::span<const Attribute> attributes = {}, bool isVoid = false)
{
    return {name, Treatment::Kept, block, family, isVoid, attributes, {}};
}

constexpr Element dropped(std::string_view name, bool isVoid = false)
{
    return {name, Treatment::Dropped, false, Family::Plain, isVoid, {}, {}};
}

constexpr Element blockUnwritten(std::string_view name)
{
    return {name, Treatment::Unwritten, true, Family::Plain, false, {}, {}};
}

// The direction of an element's text and its language (a span is kept
// only for its language). Every block element that the view makes a block
// of carries, besides, the language the view reads of that block (the style
// written, PageLanguage).
inline constexpr Attribute kDirection = {"dir", Value::Direction};
inline constexpr Attribute kLanguage = {"lang", Value::Language};
inline constexpr Attribute kLanguageState = {"style", Value::LanguageState};
inline constexpr Attribute kTextAttributes[] = {kDirection, kLanguage};
// Qt's import lays out the block a span starts, text that goes on after a
// block inside another, in the span's direction, not the outer element's;
// and it lays out no direction within a block. So a span's direction only
// counts where it is found (what it holds decides no `auto` around it).
inline constexpr Attribute kTextLanguageState = {"style", Value::TextLanguageState};
inline constexpr Attribute kSpanAttributes[] = {kLanguage, kTextLanguageState};
inline constexpr Attribute kInlineAttributes[] = {kTextLanguageState};
inline constexpr Attribute kBlockTextAttributes[] = {kDirection, kLanguage, kLanguageState};
inline constexpr Attribute kBlockAttributes[] = {
    {"align", Value::Align}, kDirection, kLanguage, kLanguageState};
inline constexpr Attribute kLinkAttributes[] = {
    {"href", Value::Address}, {"name", Value::AnchorName}, kTextLanguageState};
inline constexpr Attribute kPictureAttributes[] = {
    {"src", Value::Address}, {"width", Value::Size}, {"height", Value::Size}};
inline constexpr Attribute kOrderedListAttributes[] = {{"type", Value::NoMarker}, kDirection, kLanguage};
// Where an ordered list starts counting. Qt's layout counts every list from
// one, so a list that starts elsewhere is written without markers, each item
// with its number before its text.
inline constexpr Attribute kListStart = {"start", Value::ListStart};
inline constexpr Attribute kTableAttributes[] = {{"width", Value::Length},
                                                 {"border", Value::Border},
                                                 {"cellpadding", Value::Spacing},
                                                 {"cellspacing", Value::Spacing},
                                                 {"bgcolor", Value::Colour},
                                                 {"align", Value::Align},
                                                 kDirection,
                                                 kLanguage};
inline constexpr Attribute kRowAttributes[] = {
    {"bgcolor", Value::Colour}, {"align", Value::Align}, {"valign", Value::VAlign}, kDirection, kLanguage};
inline constexpr Attribute kCellAttributes[] = {{"colspan", Value::Span},
                                                {"rowspan", Value::Span},
                                                {"width", Value::Length},
                                                {"height", Value::Size},
                                                {"bgcolor", Value::Colour},
                                                {"align", Value::Align},
                                                {"valign", Value::VAlign},
                                                kDirection,
                                                kLanguage,
                                                kLanguageState};

// An element within a block, which gives its text a language where the page
// names one.
constexpr Element keptInline(std::string_view name)
{
    return kept(name, false, Family::Plain, kInlineAttributes);
}

constexpr Element keptInlineAs(std::string_view name, std::string_view writtenAs)
{
    return {name, Treatment::Kept, false, Family::Plain, false, kInlineAttributes, writtenAs};
}

// Every element treated otherwise than an unknown one (which is not written,
// while what it holds is), by name.
inline constexpr Element kElements[] = {
    kept("a", false, Family::Plain, kLinkAttributes),
    blockUnwritten("address"),
    dropped("applet"),
    blockUnwritten("article"),
    blockUnwritten("aside"),
    keptInline("b"),
    kept("blockquote", true, Family::Quote, kBlockTextAttributes),
    kept("br", true, Family::Plain, {}, true),
    dropped("button"),
    blockUnwritten("caption"),
    blockUnwritten("center"),
    keptInline("code"),
    dropped("datalist"),
    kept("dd", true, Family::Plain, kBlockTextAttributes),
    keptInlineAs("del", "s"),
    blockUnwritten("details"),
    blockUnwritten("dialog"),
    blockUnwritten("dir"),
    kept("div", true, Family::Plain, kBlockAttributes),
    kept("dl", true, Family::Plain, kBlockTextAttributes),
    kept("dt", true, Family::Plain, kBlockTextAttributes),
    keptInline("em"),
    // Void: what follows it is the page's.
    {"embed", Treatment::Unwritten, false, Family::Plain, false, {}, {}},
    blockUnwritten("fieldset"),
    blockUnwritten("figcaption"),
    blockUnwritten("figure"),
    blockUnwritten("footer"),
    blockUnwritten("form"),
    dropped("frame", true),
    dropped("frameset"),
    kept("h1", true, Family::Plain, kBlockAttributes),
    kept("h2", true, Family::Plain, kBlockAttributes),
    kept("h3", true, Family::Plain, kBlockAttributes),
    kept("h4", true, Family::Plain, kBlockAttributes),
    kept("h5", true, Family::Plain, kBlockAttributes),
    kept("h6", true, Family::Plain, kBlockAttributes),
    dropped("head"),
    blockUnwritten("header"),
    kept("hr", true, Family::Plain, {}, true),
    keptInline("i"),
    dropped("iframe"),
    kept("img", false, Family::Picture, kPictureAttributes, true),
    dropped("input", true),
    blockUnwritten("legend"),
    kept("li", true, Family::Item, kBlockTextAttributes),
    blockUnwritten("listing"),
    blockUnwritten("main"),
    dropped("math"),
    blockUnwritten("menu"),
    blockUnwritten("nav"),
    dropped("noembed"),
    dropped("noscript"),
    dropped("object"),
    kept("ol", true, Family::List, kOrderedListAttributes),
    dropped("optgroup"),
    dropped("option"),
    kept("p", true, Family::Plain, kBlockAttributes),
    blockUnwritten("plaintext"),
    kept("pre", true, Family::Preformatted, kBlockTextAttributes),
    keptInline("s"),
    dropped("script"),
    blockUnwritten("section"),
    dropped("select"),
    keptInline("small"),
    // Written where it gives its text a language.
    {"span", Treatment::KeptWhenGiven, false, Family::Plain, false, kSpanAttributes, {}},
    keptInlineAs("strike", "s"),
    keptInline("strong"),
    dropped("style"),
    keptInline("sub"),
    blockUnwritten("summary"),
    keptInline("sup"),
    dropped("svg"),
    kept("table", true, Family::Table, kTableAttributes),
    blockUnwritten("tbody"),
    kept("td", true, Family::Cell, kCellAttributes),
    dropped("template"),
    dropped("textarea"),
    blockUnwritten("tfoot"),
    kept("th", true, Family::Cell, kCellAttributes),
    blockUnwritten("thead"),
    dropped("title"),
    kept("tr", true, Family::Row, kRowAttributes),
    keptInline("tt"),
    keptInline("u"),
    kept("ul", true, Family::List, kTextAttributes),
    blockUnwritten("xmp"),
};

static_assert(std::is_sorted(std::begin(kElements), std::end(kElements),
                             [](const Element& a, const Element& b) { return a.name < b.name; }));

// The attribute of a picture whose text is shown in its place: pictures of
// pages from the network show nothing.
inline constexpr std::string_view kPictureText = "alt";

// The element of that name, or none for an unknown one.
const Element* find(std::string_view name);

// Whether the element, none for an unknown one, goes with all it holds.
inline bool isDropped(const Element* element)
{
    return element && element->treatment == Treatment::Dropped;
}

// The rule of the element for an attribute of the kind, if it keeps one.
inline const Attribute* ruleOf(const Element& element, Value kind)
{
    const auto found = std::find_if(element.attributes.begin(), element.attributes.end(),
                                    [kind](const Attribute& rule) { return rule.value == kind; });
    return found == element.attributes.end() ? nullptr : &*found;
}

// Whether the element's text, none for an unknown one, stands apart.
inline bool isBlock(const Element* element)
{
    return element && element->block;
}

} // namespace PageAllowList

} // namespace krax::controls
