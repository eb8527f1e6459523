#pragma once

#include "graphics/Picture.h"

namespace krax::graphics {

// Where the application-icon canvas gets the program's icon. The pictures
// belong to the application shell, which sits above this library: the shell
// installs its source at start-up, and until then (and in tests that install
// none) there is no icon picture, so the canvas shows the program bundle's
// own file icon.
class ApplicationIconSource
{
public:
    virtual ~ApplicationIconSource() = default;

    // The program's icon at normal resolution, or none while it cannot be read.
    virtual PictureRef picAppIcon() { return nullptr; }
    // The same icon at double resolution, or none.
    virtual PictureRef picAppIcon2x() { return nullptr; }

    // The source in force: the installed one, else one without pictures.
    static ApplicationIconSource& current();
    // Installs a source for the rest of the run; it is not owned and must
    // outlive its use. Null restores the source without pictures.
    static void install(ApplicationIconSource* source);
};

} // namespace krax::graphics
