#pragma once

#include "foundation/values/Dictionary.h"
#include "foundation/values/Text.h"

#include <QString>

#include <stdexcept>

// A dictionary of typed values as XML text, and back. Every value's element
// names its type in the attribute "datatype" ("Boolean", "Color",
// "GMTTimeStampTVX", "Double", "Integer", "Dictionary", "SmartFolderItemTVX",
// "Picture", "Single", "String", "Array"); dictionaries and arrays nest to any
// depth. The root element is "root" with "datatype" "Dictionary"; its children
// are the entries in the dictionary's key order, array items are children
// named "array_" and the item's index. No whitespace stands between elements.
namespace krax::filerefs::XMLExtension {

// A key that is still no XML name after the key rules (empty, or holding
// characters that names cannot hold). Nothing is written for it.
class XMLNameError : public std::invalid_argument
{
public:
    explicit XMLNameError(const QString& name);
};

// Dictionaries and arrays nested deeper than a reader accepts (kMaxReadDepth),
// as one that contains itself is. Nothing is written for them.
class XMLNestingError : public std::length_error
{
public:
    XMLNestingError();
};

// The element name of a key's text: a wholly numeric text gets "_" in front;
// else every space becomes "_"; else a text starting with a digit gets "_" in
// front; else the text itself.
QString ElementNameTVX(const QString& key);

// The typed dictionary XML of the dictionary; a null dictionary gives the
// text of an empty document.
//
// Numbers are written in the C locale: doubles and singles in their shortest
// form that reads back bit-equal, integers of 32 and 64 bits in full. Nil
// values write no element. A value of an unsupported kind (a currency, an
// object of another class, an array of unsupported items) leaves an element
// with neither attribute nor content. Throws XMLNameError for a key that makes
// no XML name and XMLNestingError for nesting deeper than kMaxReadDepth; then
// no text is given at all.
QString ToXMLStringTVX(const foundation::DictionaryPtr& dictionary);

// The dictionary the text describes; null for empty text, text that is not
// well-formed XML, and documents nested deeper than the reader allows.
//
// The input is not trusted: unknown types read as nil (left out at the top
// level, stored as nil in nested dictionaries and arrays), missing attributes
// and unreadable numbers as the rules say (numbers read their leading number,
// 0 when there is none), bytes that make no picture as nil. An element
// without child nodes reads as its own (empty) text whatever its type.
// Integers come back as 32-bit integers when they fit, else as 64-bit ones;
// arrays come back as arrays of variants in ascending index order.
foundation::DictionaryPtr ToDictionaryFromXMLTVX(const foundation::Text& text);

// How deep dictionaries and arrays may nest in a document that is read.
inline constexpr int kMaxReadDepth = 200;

} // namespace krax::filerefs::XMLExtension
