#pragma once

#include <QByteArray>

#include <string_view>

namespace krax::controls {

// Bounds the start tags of a page before libxml2's HTML parser reads it.
//
// The parser checks each attribute of a tag against all those before it, so
// one tag with a great many attributes costs it the square of their number.
// Each start tag keeps its first attributes, up to a number and a length;
// the rest are dropped (the rebuilt page keeps only a few checked ones
// anyway). And an element that HTML knows as empty but the parser does not
// (wbr, say) is closed where it stands: the parser would hold it open around
// all that follows, as deep as there are of them.
//
// Document type declarations go too. HTML ignores one wherever it stands,
// while the parser, after one past the start of the page, reads what follows
// it as text: the end tag behind it, or the next declaration.
//
// Tags are found as the parser finds them: in content, not in comments nor
// in the text of scripts and styles; a quoted value may hold a ">".
class StartTagBounds
{
public:
    static constexpr int kMostAttributes = 64;
    static constexpr int kLongestTag = 4096; // bytes, from "<" to the end of the last attribute kept

    // The page as UTF-8 without zero bytes; answers it with its start tags
    // bounded and without its document type declarations (the same bytes
    // when it had none and no tag needed bounding).
    static QByteArray Bounded(const QByteArray& page);

    // Where in the page the first end tag ("</" and a letter) from `from`
    // on stands that the parser reads as one, `from` being in content (just
    // behind the start tag of `openedAt`, where one is named); npos when
    // there is none. In a script or a style, that is its own end tag, but
    // for one that opens its text.
    static std::size_t NextEndTag(std::string_view page, std::size_t from, std::string_view openedAt = {});
};

} // namespace krax::controls
