#pragma once

#include <QString>

class QLocale;

namespace krax::platform {

// The system's convention for writing a date in short, numeric form: which
// of year, month and day comes first, what stands between them, and how many
// digits each takes. It is read from the locale's short date format, and
// afresh at every call, so a changed locale shows at once.
class ShortDateFormat
{
public:
    // The convention of the system's locale.
    static ShortDateFormat System();
    static ShortDateFormat FromLocale(const QLocale& locale);
    // The convention a date format pattern writes (Qt's letters: "d", "M" and
    // "y", with literal text in single quotes).
    static ShortDateFormat FromPattern(const QString& pattern);

    // The pattern names year, month and day, each exactly once; otherwise
    // nothing below is meaningful.
    bool ok = false;
    // "y", "m" and "d" in the order the parts are written, such as "mdy".
    QString DateOrder;
    // The text between the first and the second part. A pattern with a
    // different text between the second and the third has no single
    // separator; the first one is taken.
    QString DateSeparator;
    bool ShowLeadingZeroForDay = false;
    bool ShowLeadingZeroForMonth = false;
    // The year written with four digits rather than two.
    bool ShowCentury = false;
};

} // namespace krax::platform
