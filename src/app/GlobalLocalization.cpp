/*
 * Fills numbered placeholders and looks up translations by text id, with ConstantText building the
 * id from owner and constant.
 */
#include "app/GlobalLocalization.h"

#include <QCoreApplication>

namespace krax::app::GlobalLocalization {

QString LocalizeTVX(const QString& text, const QStringList& values)
{
    QString result = text;
    // A value may itself hold a later placeholder: "^0" with the values "A^1" and "B" becomes
    // "A^1", then "AB".
    for (qsizetype i = 0; i < values.size(); ++i)
        result.replace(QLatin1Char('^') + QString::number(i), values.at(i));
    return result;
}

QString LocalizedText(const QString& key, const QString& defaultText, const QString& /*language*/)
{
    // A text id without a translation comes back as the id itself.
    const QByteArray id = key.toUtf8();
    // The null context makes this a lookup by id.
    const QString translated = QCoreApplication::translate(nullptr, id.constData());
    return translated == key ? defaultText : translated;
}

QString ConstantText(const char* owner, const char* constant, const char* english, const QString& language)
{
    return LocalizedText(QLatin1String(owner) + QLatin1Char('.') + QLatin1String(constant),
                         QString::fromUtf8(english), language);
}

} // namespace krax::app::GlobalLocalization
