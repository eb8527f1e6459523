#pragma once

#include "platform/FolderItem.h"
#include "platform/PlistValue.h"

#include <QLatin1String>
#include <QString>

#include <optional>

namespace krax::foundation {

// A bundle: a folder with its information dictionary. An application folder
// such as the game's "KRAX.app" keeps the dictionary in "Contents/Info.plist"
// and its resources in "Contents/Resources". The running program is a bundle
// too: its install prefix (the folder above bin/) stands for the bundle
// folder, its resources folder for "Contents/Resources", and its dictionary
// holds the values compiled into it.
//
// The dictionary is read once, when the object is made.
class Bundle
{
public:
    static constexpr QLatin1String kNameKey{"CFBundleName"};
    static constexpr QLatin1String kIdentifierKey{"CFBundleIdentifier"};
    static constexpr QLatin1String kIconFileKey{"CFBundleIconFile"};

    // The running program's bundle; none without an application object, which
    // is what tells where the program lies.
    static std::optional<Bundle> main();
    // The bundle of a folder (the program's own when the folder is its install
    // prefix); none for a missing item or a file. Any folder makes a bundle,
    // as on the original platform: one without "Contents/Info.plist", or with
    // one that is not a dictionary, has an empty dictionary.
    static std::optional<Bundle> forFolder(const platform::FolderItem& folder);

    // The install prefix that stands for the running program's bundle folder,
    // or none without an application object.
    static std::optional<platform::FolderItem> mainFolder();

    const platform::FolderItem& folder() const { return m_folder; }
    // "Contents/Resources" (the program's resources folder for the running
    // program), whether or not it exists.
    const platform::FolderItem& resourcesFolder() const { return m_resources; }
    // Always a dictionary, possibly empty.
    const platform::PlistValue& infoDictionary() const { return m_info; }
    // The value of an information key, or none.
    platform::PlistValue valueForInfoDictionaryKey(const QString& key) const;

private:
    Bundle(platform::FolderItem folder, platform::FolderItem resources, platform::PlistValue info);

    platform::FolderItem m_folder;
    platform::FolderItem m_resources;
    platform::PlistValue m_info;
};

} // namespace krax::foundation
