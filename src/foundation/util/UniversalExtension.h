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

// Integers in decimal joined by the separator.
QString JoinIntegerArrayTVX(const QList<qint32>& values, const QString& separator);
// The leading number of each separator-delimited part, empty parts kept (as 0).
QList<qint32> SplitIntegerArrayTVX(const QString& text, const QString& separator);

// "Yes" or "No".
QString ToEnglishTVX(bool value);

// URL escapes undone (bytes kept as decoded), then made UTF-8.
Text DecodingFromURLTVX(const Text& text);

// Any text as UTF-8 without NUL characters; a text already labelled UTF-8 is
// answered unchanged.
Text EnsureUTF8EncodingTVX(const Text& text);

// Pads a one-character text to two with a leading "0"; "" gives "00".
QString HexPadTVX(const QString& text);

// The display form of a number: see the implementation for the patterns.
QString ToStringTVX(double value, bool thousands, int decimals);

} // namespace krax::foundation::UniversalExtension
