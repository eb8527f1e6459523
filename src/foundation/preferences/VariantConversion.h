#pragma once

#include "foundation/values/Variant.h"

#include <QString>

#include <optional>

// How the preferences store reads a variant as one type, whatever kind it holds.
namespace krax::foundation::VariantConversion {

// The text form of a value: a text unchanged, integers as decimal digits,
// other numbers in their shortest exact form, booleans as "True" or "False",
// a date as "YYYY-MM-DD HH:MM:SS", a colour as "&h" with eight hexadecimal
// digits (transparency, red, green, blue), a memory block's bytes as UTF-8,
// nothing as the empty text. Dictionaries, arrays and file references have
// no text form: none.
std::optional<QString> textForm(const Variant& value);

// A value as a truth value: a boolean itself, a number when it is not zero, a
// text by GlobalMethods::CBool; false for every other kind.
bool toBoolean(const Variant& value);

// The number a value holds when it is numeric: a number kind, or a text that
// is one finite decimal number in full (blanks around it allowed). Booleans
// and other kinds are not numeric.
std::optional<double> numericValue(const Variant& value);

// A value read as a number, leniently: numeric kinds by value, a text by its
// leading number (0 when it does not begin with one), a boolean as 1 or 0, a
// date as its total seconds. None for nothing and for kinds that hold no
// number (colours, memory blocks, dictionaries, arrays, file references).
std::optional<double> readAsNumber(const Variant& value);

} // namespace krax::foundation::VariantConversion
