/*
 * Keeps a non-owning pointer to the installed seam, which must outlive its installation; without
 * one, a lazily built desktop seam answers.
 */
#include "platform/ModalSeam.h"

#include "platform/DesktopModalSeam.h"

namespace krax::platform {
namespace {

ModalSeam* g_installed = nullptr;

} // namespace

ModalSeam& ModalSeam::current()
{
    if (g_installed)
        return *g_installed;
    static DesktopModalSeam desktop;
    return desktop;
}

void ModalSeam::install(ModalSeam* seam)
{
    g_installed = seam;
}

} // namespace krax::platform
