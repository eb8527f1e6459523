#pragma once

#include <QString>

// The operating system's name and version as the program reports them to the
// maker's server.
namespace krax::platform::SystemInformation {

// The system's product name ("debian"); the kernel's name when the system
// names no product.
QString OSName();
// The system's product version ("12"); the kernel's version when the system
// names none.
QString OSVersionString();

} // namespace krax::platform::SystemInformation
