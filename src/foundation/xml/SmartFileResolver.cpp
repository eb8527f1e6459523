/*
 * Keeps one program-wide, unowned pointer to the installed resolver, atomic so that threads can
 * read it during a change.
 */
#include "foundation/xml/SmartFileResolver.h"

#include <atomic>

namespace krax::foundation {
namespace {

std::atomic<SmartFileResolver*> g_installed = nullptr;

} // namespace

SmartFileResolver* SmartFileResolver::current()
{
    return g_installed.load();
}

void SmartFileResolver::install(SmartFileResolver* resolver)
{
    g_installed.store(resolver);
}

} // namespace krax::foundation
