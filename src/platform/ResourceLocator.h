#pragma once

#include <QString>

// The program's resources folder, which plays the part of the application
// bundle's "Contents/Resources": share/krax-daror-editor beside the bin folder
// that holds the executable, in the build tree and the installed tree alike.
namespace krax::platform::ResourceLocator {

// The resources folder for an executable in the given folder, or an empty
// text when that folder does not exist.
QString resourcesFolderFor(const QString& executableFolder);

// The resources folder of the running program (needs a QCoreApplication).
QString resourcesFolder();

// The folder above the executable's bin folder: the install prefix, which
// stands for the application bundle. Empty without a QCoreApplication.
QString installPrefix();

} // namespace krax::platform::ResourceLocator
