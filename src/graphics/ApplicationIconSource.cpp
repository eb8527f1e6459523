/*
 * Keeps one pointer shared by the whole program, which install replaces and current reads at each
 * call, with a pictureless static object as fallback.
 */
#include "graphics/ApplicationIconSource.h"

namespace krax::graphics {
namespace {

ApplicationIconSource* installedSource = nullptr;

} // namespace

ApplicationIconSource& ApplicationIconSource::current()
{
    static ApplicationIconSource withoutPictures;
    return installedSource ? *installedSource : withoutPictures;
}

void ApplicationIconSource::install(ApplicationIconSource* source)
{
    installedSource = source;
}

} // namespace krax::graphics
