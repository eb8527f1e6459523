#include "app/GlobalLocalization.h"

namespace krax::app::GlobalLocalization {

QString LocalizeTVX(const QString& text, const QStringList& values)
{
    QString result = text;
    for (qsizetype i = 0; i < values.size(); ++i)
        result.replace(QLatin1Char('^') + QString::number(i), values.at(i));
    return result;
}

} // namespace krax::app::GlobalLocalization
