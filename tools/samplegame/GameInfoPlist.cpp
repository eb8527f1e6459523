/*
 * Builds the application's property list as a dictionary of strings and returns it as XML. xml()
 * takes names and version from the small accessors, so code that calls those gets the same values
 * as the list holds.
 */
#include "samplegame/GameInfoPlist.h"

#include "samplegame/LevelSetPlist.h"
#include "samplegame/PlistHandle.h"

namespace krax::tools {
namespace {

void setString(plist_t dictionary, const char* key, const QString& value)
{
    // The dictionary takes ownership of the new node, so it must not be freed separately. The
    // UTF-8 buffer lives only until the end of this statement, which is enough because
    // plist_new_string copies it.
    plist_dict_set_item(dictionary, key, plist_new_string(value.toUtf8().constData()));
}

} // namespace

QString GameInfoPlist::bundleIdentifier()
{
    return QStringLiteral("com.quillon.KRAX");
}
QString GameInfoPlist::bundleName()
{
    return QStringLiteral("KRAX");
}
QString GameInfoPlist::executableName()
{
    return QStringLiteral("KRAX");
}
QString GameInfoPlist::shortVersionString()
{
    return QStringLiteral("2.1");
}
QString GameInfoPlist::iconFile()
{
    return QStringLiteral("KRAX.icns");
}

QByteArray GameInfoPlist::xml()
{
    PlistHandle root(plist_new_dict());
    setString(root.get(), "CFBundleDevelopmentRegion", QStringLiteral("English"));
    setString(root.get(), "CFBundleExecutable", executableName());
    setString(root.get(), "CFBundleIconFile", iconFile());
    setString(root.get(), "CFBundleIdentifier", bundleIdentifier());
    setString(root.get(), "CFBundleInfoDictionaryVersion", QStringLiteral("6.0"));
    setString(root.get(), "CFBundleName", bundleName());
    setString(root.get(), "CFBundlePackageType", QStringLiteral("APPL"));
    setString(root.get(), "CFBundleShortVersionString", shortVersionString());
    setString(root.get(), "CFBundleSignature", QStringLiteral("KRAX"));
    // Derived from the short version, giving 2.1.0, so the two cannot drift apart.
    setString(root.get(), "CFBundleVersion", shortVersionString() + QStringLiteral(".0"));
    return LevelSetPlist::toXml(root.get());
}

} // namespace krax::tools
