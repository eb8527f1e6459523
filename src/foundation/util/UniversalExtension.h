#pragma once

#include "foundation/values/Text.h"

#include <QList>
#include <QString>

// Small conversions between texts, numbers and lists shared by the whole program.
namespace krax::foundation::UniversalExtension {

// The decimal number at the start of a text (optional sign, digits, optional
// decimal point with digits, optional exponent); what follows is ignored, and
// a text that does not begin with a number gives 0.
double leadingNumber(QStringView text);

// A number as a 32-bit integer: the fraction is dropped, values beyond the
// range saturate (instead of being undefined) and NaN gives 0.
qint32 toInt32(double value);

// Outside text made fit for one line of the system log: cut to its first
// kLogExcerptLength characters (marked by a trailing "..."), with control
// characters, line and paragraph separators written as escapes ("\n", "\t",
// "\x1B", "\u2028") and a backslash as "\\", so that it can neither break
// the line nor pass for other lines.
inline constexpr qsizetype kLogExcerptLength = 200;
QString logExcerpt(QStringView text);

// Integers in decimal joined by the separator.
QString JoinIntegerArrayTVX(const QList<qint32>& values, const QString& separator);
// The leading number of each separator-delimited part, empty parts kept (as 0).
QList<qint32> SplitIntegerArrayTVX(const QString& text, const QString& separator);

// "Yes" or "No".
QString ToEnglishTVX(bool value);

// URL escapes undone (bytes kept as decoded), then made UTF-8.
Text DecodingFromURLTVX(const Text& text);

// Any text as UTF-8 without NUL characters; a text already labelled UTF-8 is
// answered unchanged. A text without a label is taken as UTF-16 when it
// starts with a byte-order mark or shows UTF-16's pattern (a NUL in every
// other byte) and is valid as such; otherwise as UTF-8 when it is valid
// UTF-8, else in the system default. A text that still cannot be converted is
// reported in the system log (as a logExcerpt) whatever the debugging mode.
Text EnsureUTF8EncodingTVX(const Text& text);

// Pads a one-character text to two with a leading "0"; "" gives "00".
QString HexPadTVX(const QString& text);

// The display form of a number. With decimals -1, a whole number is written
// without grouping, others with up to two decimals and no trailing zeros;
// decimals 1 or more give exactly that many; 0 (or below -1) rounds to a
// whole number. `thousands` groups the whole part by threes with ",", except
// for a whole number with decimals -1.
QString ToStringTVX(double value, bool thousands, int decimals);

} // namespace krax::foundation::UniversalExtension
