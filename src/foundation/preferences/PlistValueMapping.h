#pragma once

#include "foundation/values/Date.h"
#include "foundation/values/Text.h"
#include "foundation/values/Variant.h"
#include "platform/PlistValue.h"

#include <optional>

// Conversions between the program's variants and property-list values,
// recursively through dictionaries and arrays. A value that has no
// counterpart on the other side is dropped (the answer is none or nothing, a
// dictionary entry or array element is left out); the caller is not told.
// Conversions always build new containers and byte buffers.

namespace krax::foundation::CorePreferences {

using platform::PlistValue;

// A variant as a new property-list value, or none when it has no
// property-list form. Booleans, doubles, 32-bit integers, singles (as reals),
// texts, memory blocks, arrays and dictionaries have one; nothing, dates,
// 64-bit integers, currency, colours and file references do not.
// Dictionary keys are stored under their text form (the integer 7 under "7");
// when two keys give the same text the first in key order wins. Nothing
// inside a container, and any value without a form, is left out.
PlistValue ValueAsCFTVX(const Variant& value);

// A property-list value as a variant: strings as texts, integers as 32-bit
// integers (saturated), reals as doubles, booleans, dictionaries (text keys),
// arrays of variants, dates (see ToFrameworkDateTVX) and data as memory
// blocks. Any other kind gives nothing, after one line in the system log; in
// a dictionary or array it stays in place as nothing. None gives nothing.
Variant ValueAsFrameworkTVX(const PlistValue& value);

} // namespace krax::foundation::CorePreferences

namespace krax::foundation::UniversalExtension {

// The array held by a variant as a new array of variants, never null. Typed
// arrays of scalars give their elements in order; an array of variants gives
// its elements, each nested array converted in the same way (the nesting is
// kept); an array of dictionaries gives its dictionaries (an empty slot as
// nothing). An array of objects of another class gives the array of variants
// held by its first element, or an empty array. Nothing, a value that is not an array and an array of any
// other element kind give an empty array.
ArrayPtr ArrayValueTVX(const Variant& value);

// XML property-list text whose root is an array; none for any other root and
// for text that is no XML property list.
platform::PlistValue ToCFArrayTVX(const Text& xml);

} // namespace krax::foundation::UniversalExtension

namespace krax::foundation::CoreFoundationExtension {

// The moment of a property-list date, whole seconds (the fraction is
// dropped), as a date at offset 0: its fields are the date's GMT fields.
// None for none, for a value that is not a date and for a date no calendar
// can show.
std::optional<Date> ToFrameworkDateTVX(const platform::PlistValue& value);

} // namespace krax::foundation::CoreFoundationExtension
