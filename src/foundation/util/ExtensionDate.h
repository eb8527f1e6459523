#pragma once

#include "foundation/values/Date.h"

#include <QString>

#include <optional>

// Dates as texts: UTC time stamps where dates travel inside XML, the compact
// ISO 8601 form, and the display text.
namespace krax::foundation::ExtensionDate {

// The date's moment in UTC as "2014-03-05T14:07:09.000Z": the year in at least
// four digits, the other fields in two, the fraction always ".000".
QString GMTTimeStampTVX(const Date& date);

// The moment a UTC time stamp names, shown in the machine's offset now (the
// offset of a new date at the time of reading). None for the empty text. The
// reader checks nothing: each field counts by the number it begins with, a
// missing or unreadable one as 0, and values out of their range roll over
// (month 13 is January of the next year). A text without "T" is a day at
// 00:00:00 UTC.
std::optional<Date> GMTTimeStampToLocalDateTVX(const QString& text);

// The date's moment in UTC as "20140305T140709Z" (ISO 8601 basic format).
QString ToISO8601TVX(const Date& date);

// The display text by the user's locale: the abbreviated date ("Wed, Mar 5,
// 2014" in American English); with the time, a blank and the short time
// ("2:07 PM") or the long time ("2:07:09 PM"). The fields are shown as the
// date holds them, in its own offset.
QString NiceDateTVX(const Date& date, bool shortTime, bool withTime);

} // namespace krax::foundation::ExtensionDate
