/*
 * Reads a property-list value as a boolean, a double or a text by switching on the kind the value
 * reports. Kinds with a sensible reading are converted in their own case, mostly by the shared
 * conversion helpers. The rest fall to the default case, which first shows a message if the caller
 * asked for one and then returns the neutral answer. Nothing is kept between calls.
 */
#include "foundation/preferences/CoreFoundationExtension.h"

#include "foundation/preferences/PlistValueMapping.h"
#include "foundation/util/GlobalMethods.h"
#include "foundation/util/UniversalExtension.h"
#include "platform/ModalSeam.h"

#include <QStringList>

namespace krax::foundation::CoreFoundationExtension {
namespace {

using platform::PlistValue;

void showFailure(const QString& headline, const PlistValue& value)
{
    // The XML is cut after decoding, so the limit counts UTF-16 units of text and cannot split a
    // multi-byte UTF-8 sequence.
    const QStringList lines = {
        headline,
        QString(),
        QStringLiteral("Type: ") + value.typeDescription(),
        QStringLiteral("Type ID: ") + QString::number(value.typeId()),
        QStringLiteral("XML: ") + QString::fromUtf8(value.toXml()).left(512),
    };
    platform::ModalSeam::current().showPlainMessage(lines.join(QLatin1Char('\n')));
}

QString quoted(const QString& name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

QString hexBytes(const QByteArray& bytes)
{
    QStringList parts;
    parts.reserve(bytes.size());
    // Plain char may be signed, so without the cast a byte from 0x80 up would be formatted as a
    // negative number. The byte 0x0F becomes "f", then "F", and the padding makes it "0F". Empty
    // data gives the empty text.
    for (const char byte : bytes)
        parts.append(
            UniversalExtension::HexPadTVX(QString::number(static_cast<unsigned char>(byte), 16).toUpper()));
    return parts.join(QLatin1Char(' '));
}

QString utf8Text(const QString& text)
{
    return UniversalExtension::EnsureUTF8EncodingTVX(Text::fromString(text)).toString();
}

} // namespace

bool ToBooleanTVX(const PlistValue& value, const QString& name, bool showMessage)
{
    switch (value.type()) {
    case PLIST_STRING:
        return GlobalMethods::CBool(value.toString());
    case PLIST_UINT:
        // The conversion to double can round integers beyond 2^53, but never to zero, so the
        // answer stays right.
        return GlobalMethods::CBool(double(value.toInteger()));
    case PLIST_REAL:
        return GlobalMethods::CBool(value.toReal());
    case PLIST_BOOLEAN:
        return value.toBool();
    default:
        // The name changes the headline alone: "ProxyPort" gives: Failed to convert the CFObject
        // "ProxyPort" into a boolean. Without a name the headline names this method instead.
        if (showMessage) {
            showFailure(
                name.isEmpty()
                    ? QStringLiteral(
                          "CFObjectMBS.ToBooleanTVX() was not able to convert an object to a boolean.")
                    : QStringLiteral("Failed to convert the CFObject ") + quoted(name) +
                          QStringLiteral(" into a boolean"),
                value);
        }
        return false;
    }
}

double ToDoubleTVX(const PlistValue& value, const QString& name, bool showMessage)
{
    switch (value.type()) {
    case PLIST_STRING:
        return UniversalExtension::leadingNumber(value.toString());
    case PLIST_UINT:
        // Integers beyond 2^53 may lose their lowest digits here, as a double has 53 bits of
        // precision.
        return double(value.toInteger());
    case PLIST_REAL:
        return value.toReal();
    case PLIST_BOOLEAN:
        return value.toBool() ? 1 : 0;
    default:
        if (showMessage) {
            showFailure(name.isEmpty()
                            ? QStringLiteral(
                                  "CFObjectMBS.ToDoubleTVX() was not able to convert an object to a double.")
                            : QStringLiteral("Failed to convert the CFObject ") + quoted(name) +
                                  QStringLiteral(" into a double"),
                        value);
        }
        return 0;
    }
}

QString ToStringTVX(const PlistValue& value, const QString& /*name*/, bool showMessage,
                    bool kindNameAsFallback)
{
    switch (value.type()) {
    case PLIST_STRING:
        return utf8Text(value.toString());
    case PLIST_UINT:
        return QString::number(value.toInt32());
    case PLIST_REAL:
        return UniversalExtension::ToStringTVX(value.toReal(), false, -1);
    case PLIST_BOOLEAN:
        return UniversalExtension::ToEnglishTVX(value.toBool());
    case PLIST_DATE:
        // A date that cannot be converted gives the empty text straight away: it does not reach
        // the default case, so neither the message nor the kind in brackets appears for it.
        if (const std::optional<Date> date = ToFrameworkDateTVX(value))
            return date->sqlDateTime();
        return {};
    case PLIST_DATA:
        return utf8Text(hexBytes(value.toData()));
    default:
        if (showMessage) {
            showFailure(
                QStringLiteral("CFObjectMBS.ToStringTVX() was not able to convert an object to a string."),
                value);
        }
        // The message and the fallback text are independent: a caller may ask for either, both or
        // neither.
        if (kindNameAsFallback)
            return QLatin1Char('[') + value.typeDescription() + QLatin1Char(']');
        return {};
    }
}

} // namespace krax::foundation::CoreFoundationExtension
