#pragma once

#include "graphics/ListboxLookSource.h"

namespace krax::app {

// The drawn lists' selection colours as start-up read them, and their cell
// checkbox pictures from the program's pictures. It holds nothing itself;
// main installs one for the whole run.
class ProgramListboxLook : public graphics::ListboxLookSource
{
public:
    QColor DarkHighlightColor() override;
    QColor InactiveHighlightColor() override;
    graphics::PictureRef imgDarkCheckboxCheckedNormal() override;
    graphics::PictureRef imgDarkCheckboxCheckedNormal2x() override;
    graphics::PictureRef imgDarkCheckboxUnCheckedNormal() override;
    graphics::PictureRef imgDarkCheckboxUnCheckedNormal2x() override;
};

} // namespace krax::app
