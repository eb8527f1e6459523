/*
 * Reads and writes the program's settings in a preference domain, with an in-memory table of
 * defaults behind it. The GetPrefs getters give a neutral or caller-supplied answer until Load has
 * marked the store as loaded; after that they ask the domain first, then the table. The setters
 * write or remove a key through AppSetKeyTVX and AppRemoveKeyTVX, which flush the domain at once.
 * One mutex guards the loading flags and the table pointer, and it is not held while the domain is
 * read or written.
 */
#include "foundation/preferences/CorePreferences.h"

#include "foundation/preferences/CorePreferencesInternal.h"
#include "foundation/preferences/LocalPreferencesHooks.h"
#include "foundation/preferences/PlistValueMapping.h"
#include "foundation/preferences/VariantConversion.h"
#include "foundation/values/Dictionary.h"
#include "platform/AppIdentity.h"
#include "platform/PreferenceDomain.h"
#include "platform/SystemLog.h"

#include <mutex>

namespace krax::foundation::CorePreferences {
namespace {

using platform::PlistValue;
using platform::PreferenceDomain;

// The store's whole state: the loaded flag and the defaults table. Guarded,
// since background workers read settings too.
struct StoreState
{
    // Not recursive: code that holds it must not call anything here that locks it again, such as
    // HasInitialized or SetPrefsDefaultValue.
    std::mutex mutex;
    bool loaded = false;
    // Kept apart from loaded so that a nested Load returns early while the getters still see an
    // unloaded store.
    bool loading = false;
    DictionaryPtr defaults;
};

StoreState& store()
{
    // Created on first use, which the language makes thread-safe, so it does not depend on the
    // order of static initialisation.
    static StoreState instance;
    return instance;
}

std::optional<Variant> registeredDefault(const QString& key)
{
    // The key is looked up before the value, so a default registered with an empty value still
    // differs from no default. The result leaves as its own Variant, and callers convert it after
    // the lock is released.
    StoreState& state = store();
    const std::lock_guard lock(state.mutex);
    const Variant name(key);
    if (!state.defaults || !state.defaults->hasKey(name))
        return std::nullopt;
    return state.defaults->value(name);
}

QString programId()
{
    return platform::AppIdentity::bundleIdentifier();
}

QString domainFor(const QString& domainName)
{
    return domainName.isEmpty() ? programId() : domainName;
}

} // namespace

namespace internal {

void resetForTesting()
{
    // Forgets the flags and the defaults, so that the next Load runs in full; settings already
    // stored in the domain stay there.
    StoreState& state = store();
    const std::lock_guard lock(state.mutex);
    state.loaded = false;
    state.loading = false;
    state.defaults.reset();
}

} // namespace internal

void Load()
{
    StoreState& state = store();
    {
        const std::lock_guard lock(state.mutex);
        // A hook that loads again while loading is under way changes nothing either.
        if (state.loaded || state.loading)
            return;
        // Claimed under the lock, before any hook runs. A second caller that arrives meanwhile
        // returns at once without waiting, so it may still find HasInitialized false.
        state.loading = true;
        state.defaults = Dictionary::make();
    }
    // The lock is released here because registering defaults takes it again for each key; holding
    // it would deadlock.
    SetupGlobalDefaults();
    LocalPreferencesHooks::current().SetupLocalDefaults();
    Synchronize();
    {
        const std::lock_guard lock(state.mutex);
        state.loaded = true;
        state.loading = false;
    }
    // Runs after the loaded flag is set, since the getters a hook may call would otherwise give
    // their neutral answers.
    LocalPreferencesHooks::current().LoadLocalPreferences();
    // The framework's own switch, read from the program's domain.
    SetPrefsValue(QStringLiteral("NSApplicationShowExceptions"), true, false);
}

void Save()
{
    // An empty version would remove the entry, as the text setter treats empty as absent.
    SetPrefsValue(QStringLiteral("LastVersion"), platform::AppIdentity::shortVersion());
    LocalPreferencesHooks::current().SaveLocalPreferences();
    Synchronize();
}

void Synchronize()
{
    if (SynchronizeTVX(programId(), false, true))
        return;
    // The first flush has logged its own line; the second route retries every
    // domain of this process that still holds unsaved keys.
    if (!PreferenceDomain::synchronizeAll())
        platform::SystemLog::write(
            QStringLiteral("NSUserDefaultsMBS: Failed to synchronize preferences between RAM and disk."));
}

bool HasInitialized()
{
    StoreState& state = store();
    const std::lock_guard lock(state.mutex);
    return state.loaded;
}

DictionaryPtr PreferenceDefaults()
{
    // Hands out the live table, or null before Load or a first registration. The lock covers
    // fetching the pointer, not what the caller then does with the table.
    StoreState& state = store();
    const std::lock_guard lock(state.mutex);
    return state.defaults;
}

void EnsurePreferenceDefaults()
{
    StoreState& state = store();
    const std::lock_guard lock(state.mutex);
    if (!state.defaults)
        state.defaults = Dictionary::make();
}

QString GetPrefsStrValue(const QString& key)
{
    if (!HasInitialized())
        return {};
    // Presence decides: a stored value that has no text form gives the empty text, not the
    // default.
    if (const Variant stored = AppGetKeyTVX(programId(), key); !stored.isNothing())
        return VariantConversion::textForm(stored).value_or(QString());
    if (const std::optional<Variant> fallback = registeredDefault(key))
        return VariantConversion::textForm(*fallback).value_or(QString());
    return {};
}

bool GetPrefsBoolValue(const QString& key, const QString& domainName)
{
    if (!HasInitialized())
        return false;
    // The domain name steers the stored lookup alone; defaults are found by key whatever the
    // domain. A stored false wins over a default of true.
    if (const Variant stored = AppGetKeyTVX(domainFor(domainName), key); !stored.isNothing())
        return VariantConversion::toBoolean(stored);
    if (const std::optional<Variant> fallback = registeredDefault(key))
        return VariantConversion::toBoolean(*fallback);
    return false;
}

double GetPrefsNumberValue(const QString& key)
{
    if (!HasInitialized())
        return 0;
    // Unlike the text and boolean getters, a stored value that yields no number falls through to
    // the default. With nothing stored for "ProxyPort", the registered 80 is returned.
    if (const std::optional<double> stored = VariantConversion::numericValue(AppGetKeyTVX(programId(), key)))
        return *stored;
    if (const std::optional<Variant> fallback = registeredDefault(key))
        return VariantConversion::readAsNumber(*fallback).value_or(0);
    return 0;
}

std::optional<Date> GetPrefsDateValue(const QString& key, const std::optional<Date>& defaultValue,
                                      const QString& domainName)
{
    if (!HasInitialized())
        return defaultValue;
    // A stored value that holds no number at all (a dictionary, say) counts as absent.
    if (const std::optional<double> stored =
            VariantConversion::readAsNumber(AppGetKeyTVX(domainFor(domainName), key)))
        return Date::fromTotalSeconds(*stored);
    // A default counts here only if it holds a Date itself. One registered as a number of seconds
    // is passed over, and the caller's own default is returned.
    if (const std::optional<Variant> fallback = registeredDefault(key)) {
        if (const Date* date = fallback->as<Date>())
            return *date;
    }
    return defaultValue;
}

DictionaryPtr GetPrefsDictionaryValue(const QString& key)
{
    if (!HasInitialized())
        return nullptr;
    // A stored value of another kind is treated as absent, so the default gets its turn.
    if (const Variant stored = AppGetKeyTVX(programId(), key); stored.isDictionary())
        return *stored.as<DictionaryPtr>();
    if (const std::optional<Variant> fallback = registeredDefault(key); fallback && fallback->isDictionary())
        return *fallback->as<DictionaryPtr>();
    return nullptr;
}

void SetPrefsValue(const QString& key, const QString& value)
{
    // Removing the key uncovers the default: after "SoftwareUpdateLastMsg" is set to the empty
    // text, it reads as "Not checked." again.
    if (value.isEmpty())
        AppRemoveKeyTVX(programId(), key);
    else
        AppSetKeyTVX(programId(), key, Variant(value));
}

void SetPrefsValue(const QString& key, bool value, bool remove)
{
    // Removal is asked for by the flag, and the value is then ignored. A plain false is stored as
    // false and goes on hiding a default of true.
    if (remove)
        AppRemoveKeyTVX(programId(), key);
    else
        AppSetKeyTVX(programId(), key, Variant(value));
}

void SetPrefsValue(const QString& key, double value, bool remove)
{
    if (remove)
        AppRemoveKeyTVX(programId(), key);
    else
        AppSetKeyTVX(programId(), key, Variant(value));
}

void SetPrefsValue(const QString& key, const std::optional<Date>& value)
{
    // Stored as a number of total seconds, the form GetPrefsDateValue turns back into a date;
    // changing one side requires changing the other.
    if (!value)
        AppRemoveKeyTVX(programId(), key);
    else
        AppSetKeyTVX(programId(), key, Variant(value->totalSeconds()));
}

void SetPrefsDictionaryValue(const QString& key, const DictionaryPtr& value)
{
    // Null alone removes the key; an empty dictionary is stored as a value.
    if (!value)
        AppRemoveKeyTVX(programId(), key);
    else
        AppSetKeyTVX(programId(), key, Variant(value));
}

void SetPrefsDefaultValue(const QString& key, const Variant& value)
{
    StoreState& state = store();
    const std::lock_guard lock(state.mutex);
    // Registering before Load keeps the program running; Load starts a fresh table all the same.
    if (!state.defaults)
        state.defaults = Dictionary::make();
    state.defaults->setValue(Variant(key), value);
}

void SetupGlobalDefaults()
{
    // A key registered neither here nor elsewhere reads as its getter's neutral answer when
    // nothing is stored. These entries live in memory and are not written to the domain.
    SetPrefsDefaultValue(QStringLiteral("CheckUpdatesAtStartup"), true);
    SetPrefsDefaultValue(QStringLiteral("WebNoticesCheckEnabled"), true);
    SetPrefsDefaultValue(QStringLiteral("CompletedInitialSetup"), false);
    SetPrefsDefaultValue(QStringLiteral("ShowUnsupportedWarning"), true);
    SetPrefsDefaultValue(QStringLiteral("ShowDebugMenu"), false);
    SetPrefsDefaultValue(QStringLiteral("EnableLiveSearch"), true);
    SetPrefsDefaultValue(QStringLiteral("ProxyPort"), qint32(80));
    SetPrefsDefaultValue(QStringLiteral("ResolveFileLocationsExtensively"), false);
    SetPrefsDefaultValue(QStringLiteral("SoftwareUpdateLastMsg"), QStringLiteral("Not checked."));
}

QString FrameworkDictToNativeStr(const DictionaryPtr& dictionary)
{
    // Null gives the empty text, while an empty dictionary still gives its XML.
    if (!dictionary)
        return {};
    return QString::fromUtf8(ValueAsCFTVX(Variant(dictionary)).toXml());
}

Variant AppGetKeyTVX(const QString& applicationId, const QString& key)
{
    const PlistValue value = PreferenceDomain(applicationId).copyValue(key);
    // The empty Variant is the sign for "not stored" that the getters test with isNothing.
    if (value.isNull())
        return {};
    return ValueAsFrameworkTVX(value);
}

bool AppSetKeyTVX(const QString& applicationId, const QString& key, const Variant& value)
{
    PreferenceDomain(applicationId).setValue(key, ValueAsCFTVX(value));
    // The result tells whether the flush succeeded. Each call flushes on its own, so a series of
    // settings costs one flush apiece.
    return SynchronizeTVX(applicationId, false, true);
}

bool AppRemoveKeyTVX(const QString& applicationId, const QString& key)
{
    PreferenceDomain(applicationId).removeValues({key});
    return SynchronizeTVX(applicationId, false, true);
}

bool SynchronizeTVX(const QString& applicationId, bool anyUser, [[maybe_unused]] bool anyHost)
{
    const QString id = applicationId.isEmpty() ? PreferenceDomain::anyApplicationId() : applicationId;
    // With anyUser set, the flush is skipped by the short circuit, and the call logs the line
    // below and returns false.
    const bool flushed = !anyUser && PreferenceDomain(id).synchronize();
    if (!flushed)
        platform::SystemLog::write(
            QStringLiteral("CFPreferencesMBS: Failed to synchronize preferences between RAM and disk."));
    return flushed;
}

} // namespace krax::foundation::CorePreferences
