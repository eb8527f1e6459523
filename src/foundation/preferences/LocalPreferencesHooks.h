#pragma once

namespace krax::foundation {

// The program's own part of loading and saving its settings. The store calls
// these hooks upwards without linking to the program: the program installs
// its implementation at start-up, and until then (and in tests that install
// none) the hooks do nothing.
class LocalPreferencesHooks
{
public:
    virtual ~LocalPreferencesHooks() = default;

    // Called by CorePreferences::Load after the global defaults are
    // registered, while the store still counts as not loaded: the place to
    // register further defaults with CorePreferences::SetPrefsDefaultValue.
    virtual void SetupLocalDefaults() {}
    // Called by Load right after the store has been marked loaded.
    virtual void LoadLocalPreferences() {}
    // Called by CorePreferences::Save after "LastVersion" has been stored and
    // before the final flush.
    virtual void SaveLocalPreferences() {}

    // The hooks in force: the installed ones, else hooks that do nothing.
    static LocalPreferencesHooks& current();
    // Installs hooks for the rest of the run; they are not owned and must
    // outlive their use. Null restores the hooks that do nothing.
    static void install(LocalPreferencesHooks* hooks);
};

} // namespace krax::foundation
