#pragma once

#include "foundation/values/Date.h"
#include "foundation/values/Variant.h"

#include <QString>

#include <optional>

// The program's one settings store, over the per-user preference domain of
// the program's bundle identifier (platform::PreferenceDomain), with a table
// of registered defaults.
//
// The store keeps no copy of any value: every getter reads the domain afresh
// and every setter writes its one key and flushes the domain before it
// returns. Its only state is the loaded flag and the defaults table; the
// defaults are never written to the domain, they answer for keys that the
// domain does not hold. Until Load has run every getter gives its empty
// answer; setters write at any time.
namespace krax::foundation::CorePreferences {

// Registers the defaults, flushes the domain and marks the store loaded,
// calling the program's hooks (LocalPreferencesHooks) on the way; finally
// stores "NSApplicationShowExceptions" = true. A second call does nothing.
void Load();
// Stores "LastVersion" (the program's short version), calls the program's
// save hook and flushes the domain.
void Save();
// Flushes the program's domain; when that fails, retries through the second
// route. Failures go to the system log only.
void Synchronize();

// Whether Load has run.
bool HasInitialized();
// The defaults table: null before Load (unless EnsurePreferenceDefaults made one).
DictionaryPtr PreferenceDefaults();
// Makes an empty defaults table when there is none yet; Load later replaces it.
void EnsurePreferenceDefaults();

// The stored value as text, else the registered default as text, else "".
QString GetPrefsStrValue(const QString& key);
// The stored value as a boolean, else the registered default, else false. A
// non-empty domain name reads that application's domain instead of the
// program's; the program's registered defaults still answer for it.
bool GetPrefsBoolValue(const QString& key, const QString& domainName = {});
// The stored value when it is a number or a text that is one, else the
// registered default read as a number, else 0.
double GetPrefsNumberValue(const QString& key);
// A date (in the machine's time zone) whose total seconds are the stored
// value, else the registered date, else `defaultValue`.
std::optional<Date> GetPrefsDateValue(const QString& key, const std::optional<Date>& defaultValue,
                                      const QString& domainName = {});
// The stored dictionary, else the registered dictionary, else null.
DictionaryPtr GetPrefsDictionaryValue(const QString& key);

// Stores the text; the empty text removes the key.
void SetPrefsValue(const QString& key, const QString& value);
// Stores the boolean, or removes the key when `remove` is set.
void SetPrefsValue(const QString& key, bool value, bool remove);
// Stores the number as a real, or removes the key when `remove` is set.
void SetPrefsValue(const QString& key, double value, bool remove);
// Stores the date's total seconds as a real; none removes the key.
void SetPrefsValue(const QString& key, const std::optional<Date>& value);
// Stores the dictionary as a property-list dictionary; null removes the key.
void SetPrefsDictionaryValue(const QString& key, const DictionaryPtr& value);

// Registers (or replaces) the default of a key.
void SetPrefsDefaultValue(const QString& key, const Variant& value);
// Registers the defaults of the keys that the shared code reads.
void SetupGlobalDefaults();

// A dictionary as the text of an XML property list; "" for null.
QString FrameworkDictToNativeStr(const DictionaryPtr& dictionary);

// The domain layer. Each call works on a fresh handle of the named domain and
// answers whether the flush that follows the change succeeded; a failed flush
// writes one line to the system log.

// The value under the key, or nothing (also for a kind without a variant form).
Variant AppGetKeyTVX(const QString& applicationId, const QString& key);
// Stores the value (a value without a property-list form removes the key), then flushes.
bool AppSetKeyTVX(const QString& applicationId, const QString& key, const Variant& value);
bool AppRemoveKeyTVX(const QString& applicationId, const QString& key);
// Flushes a domain; the empty id names the settings shared by every
// application. This platform keeps domains per user only, so a flush of the
// domain of any user fails. Every host shares the user's one domain.
bool SynchronizeTVX(const QString& applicationId, bool anyUser, bool anyHost);

} // namespace krax::foundation::CorePreferences
