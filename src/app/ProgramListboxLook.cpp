/*
 * Supplies the drawn lists with selection colours and checkbox pictures. Each colour is asked of
 * Startup at every call and replaced by the base class's colour while Startup's is still invalid.
 * The pictures are passed on from ProgramPictures without such a fallback, so one that cannot be
 * read reaches the caller as none.
 */
#include "app/ProgramListboxLook.h"

#include "app/ProgramPictures.h"
#include "app/Startup.h"

namespace krax::app {

QColor ProgramListboxLook::DarkHighlightColor()
{
    const QColor color = Startup::DarkHighlightColor();
    // Before start-up has read the colours, the palette's stand in.
    return color.isValid() ? color : ListboxLookSource::DarkHighlightColor();
}

QColor ProgramListboxLook::InactiveHighlightColor()
{
    const QColor color = Startup::InactiveHighlightColor();
    return color.isValid() ? color : ListboxLookSource::InactiveHighlightColor();
}

graphics::PictureRef ProgramListboxLook::imgDarkCheckboxCheckedNormal()
{
    return ProgramPictures::imgDarkCheckboxCheckedNormal();
}

graphics::PictureRef ProgramListboxLook::imgDarkCheckboxCheckedNormal2x()
{
    return ProgramPictures::imgDarkCheckboxCheckedNormal2x();
}

graphics::PictureRef ProgramListboxLook::imgDarkCheckboxUnCheckedNormal()
{
    return ProgramPictures::imgDarkCheckboxUnCheckedNormal();
}

graphics::PictureRef ProgramListboxLook::imgDarkCheckboxUnCheckedNormal2x()
{
    return ProgramPictures::imgDarkCheckboxUnCheckedNormal2x();
}

} // namespace krax::app
