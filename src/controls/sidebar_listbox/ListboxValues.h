#pragma once

#include "foundation/values/Variant.h"

#include <QString>

// How the list reads the values of its cells and rows: as text for searching
// and showing, and as numbers where they are numbers or texts that read as
// numbers, for sorting and count badges.
namespace krax::controls::ListboxValues {

// The text form of a value as the list compares, searches and shows it.
QString TextOf(const foundation::Variant& value);
// The number a text begins with (after leading blanks), 0 when it begins
// with none, as the framework's Val.
double Val(const QString& text);
// Whether the whole text, blanks aside, reads as a number.
bool IsNumericText(const QString& text);
// Whether a value is a number, or a text that reads as one.
bool IsNumeric(const foundation::Variant& value);
// The value as a number: numbers as they are, anything else through Val.
double NumberOf(const foundation::Variant& value);

} // namespace krax::controls::ListboxValues
