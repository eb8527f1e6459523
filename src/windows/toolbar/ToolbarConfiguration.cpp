/*
 * Loads and saves a toolbar's arrangement as one dictionary in the preference domain of the
 * program's bundle identifier. Read and Store build the same key from the toolbar identifier, so
 * they meet on the same entry, and neither keeps state between calls. Read checks the type of each
 * value before it uses it; Store merges the fields that are set into a freshly read copy, writes
 * that back and flushes the domain.
 */
#include "windows/toolbar/ToolbarConfiguration.h"

#include "platform/AppIdentity.h"
#include "platform/PlistValue.h"
#include "platform/PreferenceDomain.h"
#include "platform/SystemLog.h"

namespace krax::windows {
namespace {

const QString kItemIdentifiers = QStringLiteral("TB Item Identifiers");
const QString kDisplayMode = QStringLiteral("TB Display Mode");
const QString kSizeMode = QStringLiteral("TB Size Mode");
const QString kIsShown = QStringLiteral("TB Is Shown");

platform::PreferenceDomain programDomain()
{
    return platform::PreferenceDomain(platform::AppIdentity::bundleIdentifier());
}

std::optional<qint32> integerEntry(const platform::PlistValue& dictionary, const QString& key)
{
    const platform::PlistValue value = dictionary.entry(key);
    // Only an integer node counts. A number kept as text gives none rather than 0, so a caller can
    // tell a missing mode from mode 0.
    if (value.type() != PLIST_UINT)
        return std::nullopt;
    return value.toInt32();
}

} // namespace

QString ToolbarConfiguration::PreferenceKey(const QString& toolbarIdentifier)
{
    return QStringLiteral("NSToolbar Configuration ") + toolbarIdentifier;
}

ToolbarConfiguration ToolbarConfiguration::Read(const QString& toolbarIdentifier)
{
    ToolbarConfiguration configuration;
    const platform::PlistValue stored = programDomain().copyValue(PreferenceKey(toolbarIdentifier));
    if (stored.type() != PLIST_DICT)
        return configuration;

    const platform::PlistValue items = stored.entry(kItemIdentifiers);
    if (items.type() == PLIST_ARRAY) {
        QStringList identifiers;
        for (int index = 0; index < items.count(); ++index) {
            const platform::PlistValue item = items.item(index);
            // Anything but a text cannot name an item; it is passed over.
            if (item.type() == PLIST_STRING)
                identifiers.append(item.toString());
        }
        // An array without a single string still sets the field, to an empty list; none is left
        // only when the entry is no array.
        configuration.itemIdentifiers = identifiers;
    }
    configuration.displayMode = integerEntry(stored, kDisplayMode);
    configuration.sizeMode = integerEntry(stored, kSizeMode);
    const platform::PlistValue shown = stored.entry(kIsShown);
    if (shown.type() == PLIST_BOOLEAN) {
        configuration.shown = shown.toBool();
    } else if (shown.type() == PLIST_UINT) {
        // An integer stands for a boolean here: 0 reads as hidden, any other number as shown.
        configuration.shown = shown.toInteger() != 0;
    }
    return configuration;
}

bool ToolbarConfiguration::Store(const QString& toolbarIdentifier, const ToolbarConfiguration& changes)
{
    platform::PreferenceDomain domain = programDomain();
    const QString key = PreferenceKey(toolbarIdentifier);
    // The merge starts from what is stored now, so entries that `changes` leaves unset, and keys
    // unknown to this class, survive the write.
    platform::PlistValue stored = domain.copyValue(key);
    if (stored.type() != PLIST_DICT)
        stored = platform::PlistValue::dictionary();

    // A list that is set but empty is written as an empty array; only an unset one leaves the
    // stored array alone.
    if (changes.itemIdentifiers) {
        platform::PlistValue items = platform::PlistValue::array();
        for (const QString& identifier : *changes.itemIdentifiers)
            items.append(platform::PlistValue::string(identifier));
        stored.setEntry(kItemIdentifiers, std::move(items));
    }
    if (changes.displayMode)
        stored.setEntry(kDisplayMode, platform::PlistValue::integer(*changes.displayMode));
    if (changes.sizeMode)
        stored.setEntry(kSizeMode, platform::PlistValue::integer(*changes.sizeMode));
    if (changes.shown)
        stored.setEntry(kIsShown, platform::PlistValue::boolean(*changes.shown));

    domain.setValue(key, stored);
    if (domain.synchronize())
        return true;
    platform::SystemLog::write(
        QStringLiteral("Could not save the configuration of the toolbar \"%1\".").arg(toolbarIdentifier));
    return false;
}

} // namespace krax::windows
