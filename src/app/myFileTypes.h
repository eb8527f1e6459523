#pragma once

#include "foundation/files/FileType.h"

// The kinds of file the program's panels offer.
namespace krax::app::myFileTypes {

// Level sets: property lists.
inline foundation::FileType PlistFile()
{
    return {QStringLiteral("Property List"), QStringLiteral(".plist")};
}

// The game, located at start-up: an application bundle.
inline foundation::FileType Application()
{
    return {QStringLiteral("Application"), QStringLiteral(".app")};
}

} // namespace krax::app::myFileTypes
