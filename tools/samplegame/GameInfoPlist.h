#pragma once

#include <QByteArray>
#include <QString>

namespace krax::tools {

// The game bundle's "Contents/Info.plist" as the sample game carries it.
class GameInfoPlist
{
public:
    static QString bundleIdentifier();   // "com.quillon.KRAX"
    static QString bundleName();         // "KRAX"
    static QString executableName();     // "KRAX"
    static QString shortVersionString(); // the game's marketing version
    static QString iconFile();           // CFBundleIconFile

    // The XML property-list text of the Info.plist dictionary.
    static QByteArray xml();
};

} // namespace krax::tools
