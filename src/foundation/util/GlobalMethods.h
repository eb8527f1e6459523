#pragma once

#include <QString>

// Process-wide helpers of the foundation library.
namespace krax::foundation::GlobalMethods {

// A text as a truth value: false for the empty text, for "false", "no" and
// "off" in any letter case, and for a text that reads as the number zero;
// true for every other text. Nothing is trimmed.
bool CBool(const QString& text);
// A number as a truth value: false for zero, true otherwise.
bool CBool(double value);

} // namespace krax::foundation::GlobalMethods
