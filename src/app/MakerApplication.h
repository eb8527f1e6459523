#pragma once

#include <QString>

namespace krax::app {

// One of the maker's applications installed on this computer, as its desktop
// entry describes it.
struct MakerApplication
{
    // The desktop entry id without ".desktop": the application's identifier.
    QString identifier;
    // The entry's own name, as its menu entry reads.
    QString caption;
    // The name in the user's language, by which the menu is sorted.
    QString displayName;
    // The desktop entry file.
    QString desktopFile;
    // The entry's icon: a theme icon name or an absolute path; may be empty.
    QString iconName;
    // Whether it is the running program.
    bool isRunningProgram = false;
};

} // namespace krax::app
