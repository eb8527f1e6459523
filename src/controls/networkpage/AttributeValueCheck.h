#pragma once

#include "controls/networkpage/PageAllowList.h"

#include <QByteArray>

#include <optional>
#include <string_view>

namespace krax::controls {

// The value the page gave the named attribute among an element's (name,
// value, ...; ending in a null), if it gave it.
std::optional<std::string_view> attributeValue(const char* const* attributes, std::string_view name);

// The language the page gives an element among its attributes, checked, if
// any.
std::optional<QByteArray> givenLanguage(const char* const* attributes);

// The text that a picture shows in its place, if the element is a picture
// that has one.
std::optional<std::string_view> pictureText(const PageAllowList::Element* element,
                                            const char* const* attributes);

// The value a kept attribute of a page from the network is written with, or
// none when what the page gave is not of the kind the attribute takes.
// Numbers are read as browsers read "10px" and held within the range the
// layout copes with; fixed words and languages come out in lower case. The
// language the view reads of a block is the rebuild's own to write: a page
// never gives one.
class AttributeValueCheck
{
public:
    // The longest language tag kept: the longest that tags of a language, a
    // script, a region and a variant or two make.
    static constexpr std::size_t kLongestLanguage = 35;

    static std::optional<QByteArray> Checked(PageAllowList::Value kind, std::string_view value);
    // #rgb, #rrggbb or a colour's name, as given.
    static std::optional<QByteArray> Colour(std::string_view value);
};

} // namespace krax::controls
