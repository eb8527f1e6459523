#pragma once

#include <QByteArray>

// Limits on the shape of a property list, checked on its bytes before any
// parser or walk sees them. Every reader of property lists walks the tree
// recursively (the parser, copying, freeing, the conversion into the
// program's values), so a file nested deep enough would overflow the stack;
// a binary file whose containers refer to one another many times would
// unfold into an endless tree. Such files are refused like damaged ones.
namespace krax::platform::PlistBounds {

// Arrays and dictionaries inside one another; the program's own files need a handful.
inline constexpr int kDeepestNesting = 512;
// The values a property list may hold (a level set of a thousand levels holds
// some 15,000). In the binary form a value counts as often as containers
// refer to it.
inline constexpr qint64 kMostValues = 1'000'000;

// Whether the bytes, taken as the binary form when they start with its
// header and as the XML form otherwise, stay within the limits. Bytes that are
// no property list may pass: the parser refuses them.
bool withinBounds(const QByteArray& bytes);

} // namespace krax::platform::PlistBounds
