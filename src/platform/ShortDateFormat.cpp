#include "platform/ShortDateFormat.h"

#include <QList>
#include <QLocale>

namespace krax::platform {
namespace {

// One run of a date field's letter in a pattern, and the literal text before it.
struct Field
{
    QChar letter;
    qsizetype count = 0;
    QString before;
};

// The date fields of a pattern, in order. A run of three or more "d" is the
// weekday's name, not the day: it counts as literal text.
QList<Field> fieldsOf(const QString& pattern)
{
    QList<Field> fields;
    QString literal;
    for (qsizetype at = 0; at < pattern.size();) {
        const QChar character = pattern.at(at);
        if (character == u'\'') {
            // Quoted text; two quotes in a row stand for one.
            qsizetype end = at + 1;
            if (end < pattern.size() && pattern.at(end) == u'\'') {
                literal.append(u'\'');
                at = end + 1;
                continue;
            }
            for (; end < pattern.size(); ++end) {
                if (pattern.at(end) != u'\'')
                    literal.append(pattern.at(end));
                else if (end + 1 < pattern.size() && pattern.at(end + 1) == u'\'')
                    literal.append(pattern.at(end++));
                else
                    break;
            }
            at = end + 1;
            continue;
        }
        if (character != u'd' && character != u'M' && character != u'y') {
            literal.append(character);
            ++at;
            continue;
        }
        qsizetype end = at;
        while (end < pattern.size() && pattern.at(end) == character)
            ++end;
        const qsizetype count = end - at;
        if (character == u'd' && count >= 3)
            literal.append(pattern.mid(at, count)); // a weekday name
        else {
            fields.append(Field{character, count, literal});
            literal.clear();
        }
        at = end;
    }
    return fields;
}

} // namespace

ShortDateFormat ShortDateFormat::System()
{
    return FromLocale(QLocale::system());
}

ShortDateFormat ShortDateFormat::FromLocale(const QLocale& locale)
{
    return FromPattern(locale.dateFormat(QLocale::ShortFormat));
}

ShortDateFormat ShortDateFormat::FromPattern(const QString& pattern)
{
    ShortDateFormat format;
    const QList<Field> fields = fieldsOf(pattern);
    if (fields.size() != 3)
        return format;
    for (const Field& field : fields) {
        const QChar part = field.letter == u'M' ? QChar(u'm') : field.letter;
        if (format.DateOrder.contains(part))
            return ShortDateFormat();
        format.DateOrder.append(part);
        if (field.letter == u'd')
            format.ShowLeadingZeroForDay = field.count >= 2;
        else if (field.letter == u'M')
            format.ShowLeadingZeroForMonth = field.count >= 2;
        else
            format.ShowCentury = field.count != 2;
    }
    format.DateSeparator = fields.at(1).before;
    format.ok = true;
    return format;
}

} // namespace krax::platform
