#pragma once

#include <QDateTime>
#include <QString>

// Who this program is: the values that the original platform keeps in the
// application bundle's Info.plist, compiled in here.
namespace krax::platform::AppIdentity {

QString programName();      // "KRAX Daror Editor"
QString executableName();   // "krax-daror-editor"
QString bundleIdentifier(); // "com.tarvio.KRAXDarorEditor"
QString makerPrefix();      // "com.tarvio."
QString shortVersion();     // "1.0"
QString version();          // "1.0.0"
QDateTime buildDate();      // UTC; invalid when the build recorded none

} // namespace krax::platform::AppIdentity
