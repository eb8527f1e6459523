#pragma once

#include "graphics/ApplicationIconSource.h"

namespace krax::app {

// The program's icon for the application-icon canvas, from the program's
// pictures (picAppIcon and its twin). It holds nothing itself; main installs
// one for the whole run.
class ProgramIconSource : public graphics::ApplicationIconSource
{
public:
    graphics::PictureRef picAppIcon() override;
    graphics::PictureRef picAppIcon2x() override;
};

} // namespace krax::app
