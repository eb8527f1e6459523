/*
 * Answers both icon requests by forwarding them to the ProgramPictures accessors, which do the
 * reading and keeping.
 */
#include "app/ProgramIconSource.h"

#include "app/ProgramPictures.h"

namespace krax::app {

graphics::PictureRef ProgramIconSource::picAppIcon()
{
    return ProgramPictures::picAppIcon();
}

graphics::PictureRef ProgramIconSource::picAppIcon2x()
{
    return ProgramPictures::picAppIcon2x();
}

} // namespace krax::app
