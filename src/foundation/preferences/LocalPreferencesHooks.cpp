/*
 * Keeps one process-wide atomic pointer to the hooks; current() falls back to a shared do-nothing
 * object while it is null, so callers need no null test.
 */
#include "foundation/preferences/LocalPreferencesHooks.h"

#include <atomic>

namespace krax::foundation {
namespace {

std::atomic<LocalPreferencesHooks*> g_installed = nullptr;

} // namespace

LocalPreferencesHooks& LocalPreferencesHooks::current()
{
    if (LocalPreferencesHooks* hooks = g_installed.load())
        return *hooks;
    static LocalPreferencesHooks none;
    return none;
}

void LocalPreferencesHooks::install(LocalPreferencesHooks* hooks)
{
    g_installed.store(hooks);
}

} // namespace krax::foundation
