/*
 * Turns the build's compiled-in byte constants into Qt values on every call, keeping no state;
 * text is read as UTF-8.
 */
#include "platform/AppIdentity.h"

#include "platform/BuildInfo.h"

namespace krax::platform::AppIdentity {

QString programName()
{
    return QString::fromUtf8(build::kProgramName);
}
QString executableName()
{
    return QString::fromUtf8(build::kExecutableName);
}
QString bundleIdentifier()
{
    return QString::fromUtf8(build::kBundleIdentifier);
}
QString makerPrefix()
{
    return QString::fromUtf8(build::kMakerPrefix);
}
QString shortVersion()
{
    return QString::fromUtf8(build::kShortVersion);
}
QString version()
{
    return QString::fromUtf8(build::kVersion);
}

QDateTime buildDate()
{
    // Parsed as ISO 8601; text that doesn't parse, an empty one included, gives an invalid
    // QDateTime.
    return QDateTime::fromString(QString::fromLatin1(build::kBuildDate), Qt::ISODate);
}

} // namespace krax::platform::AppIdentity
