#pragma once

#include "platform/PlistValue.h"

#include <QString>

// Lenient readers of a property-list value of any kind as one type. A kind
// that cannot be read gives a neutral answer, never an error; when the caller
// asks, a plain message describing the value is shown first (and the answer
// does not depend on it). The value is expected to be present; none counts as
// a kind that cannot be read.
namespace krax::foundation::CoreFoundationExtension {

// Strings by GlobalMethods::CBool, numbers when not zero, booleans as they are;
// false for every other kind. `name` names the value in the message.
bool ToBooleanTVX(const platform::PlistValue& value, const QString& name = {}, bool showMessage = false);

// Strings by their leading number, numbers as they are, booleans as 1 or 0;
// 0 for every other kind.
double ToDoubleTVX(const platform::PlistValue& value, const QString& name = {}, bool showMessage = false);

// Strings as they are; integers as decimal digits;
// reals with at most two decimals ("2.5", "3.14", "2"); booleans as "Yes" or
// "No"; dates as "YYYY-MM-DD HH:MM:SS" in GMT; data as upper-case hexadecimal
// bytes separated by blanks ("00 0F A0"). Any other kind gives the empty text,
// or its kind in brackets ("[dict]") when `kindNameAsFallback` is set. `name`
// is accepted for symmetry with the other readers and not used.
QString ToStringTVX(const platform::PlistValue& value, const QString& name = {}, bool showMessage = false,
                    bool kindNameAsFallback = false);

} // namespace krax::foundation::CoreFoundationExtension
