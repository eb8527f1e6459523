/*
 * Builds Bundle objects, each pairing a folder with its resources folder and an information
 * dictionary. There are two sources: the running program, whose dictionary is assembled from
 * AppIdentity values, and a folder on disk, whose dictionary is parsed from its Info.plist.
 * forFolder chooses between them by comparing the folder with mainFolder, so both entry points
 * describe the program in the same way. Key lookups afterwards read the stored dictionary and do
 * not go back to the disk.
 */
#include "foundation/files/Bundle.h"

#include "platform/AppIdentity.h"
#include "platform/BuildInfo.h"
#include "platform/RegularFile.h"
#include "platform/ResourceLocator.h"

#include <QCoreApplication>
#include <QDir>

namespace krax::foundation {
namespace {

// The name of the program's icon in its resources folder ("picAppIcon.png" and its "@2x" twin).
constexpr QLatin1String kProgramIconName{"picAppIcon"};

platform::PlistValue compiledInInfo()
{
    platform::PlistValue info = platform::PlistValue::dictionary();
    info.setEntry(Bundle::kNameKey, platform::PlistValue::string(platform::AppIdentity::programName()));
    info.setEntry(Bundle::kIdentifierKey,
                  platform::PlistValue::string(platform::AppIdentity::bundleIdentifier()));
    info.setEntry(QStringLiteral("CFBundleExecutable"),
                  platform::PlistValue::string(platform::AppIdentity::executableName()));
    info.setEntry(QStringLiteral("CFBundleShortVersionString"),
                  platform::PlistValue::string(platform::AppIdentity::shortVersion()));
    info.setEntry(QStringLiteral("CFBundleVersion"),
                  platform::PlistValue::string(platform::AppIdentity::version()));
    // The name has no extension, so the lookup in FileIcons.cpp tries it with .icns, .png, @2x.png
    // and .svg in the resources folder.
    info.setEntry(Bundle::kIconFileKey, platform::PlistValue::string(kProgramIconName));
    return info;
}

platform::PlistValue infoFromFile(const platform::FolderItem& folder)
{
    const platform::RegularFile::Contents contents =
        platform::RegularFile::read(folder.path() + QStringLiteral("/Contents/Info.plist"));
    if (contents.ok()) {
        platform::PlistValue info = platform::PlistValue::fromBytes(contents.bytes);
        // A plist may have an array or a string at its root. Such a file ends up as an empty
        // dictionary, just like one that could not be read, which keeps the promise that
        // infoDictionary is a dictionary.
        if (info.type() == PLIST_DICT)
            return info;
    }
    return platform::PlistValue::dictionary();
}

} // namespace

Bundle::Bundle(platform::FolderItem folder, platform::FolderItem resources, platform::PlistValue info)
    : m_folder(std::move(folder))
    , m_resources(std::move(resources))
    , m_info(std::move(info))
{}

std::optional<platform::FolderItem> Bundle::mainFolder()
{
    const QString prefix = platform::ResourceLocator::installPrefix();
    if (prefix.isEmpty())
        return std::nullopt;
    return platform::FolderItem(prefix);
}

std::optional<Bundle> Bundle::main()
{
    std::optional<platform::FolderItem> folder = mainFolder();
    if (!folder)
        return std::nullopt;
    // Worked out from the executable's place even when the folder is missing, so that a
    // lookup in it finds nothing rather than something in the working folder.
    platform::FolderItem resources(QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                                   QString::fromUtf8(platform::build::kResourcesFromExecutable));
    return Bundle(std::move(*folder), std::move(resources), compiledInInfo());
}

std::optional<Bundle> Bundle::forFolder(const platform::FolderItem& folder)
{
    if (!folder.isFolder())
        return std::nullopt;
    // An empty optional equals no folder, so without an application object this test fails and the
    // folder is read from disk like any other. When it holds, mainFolder has a value and main
    // answers a bundle.
    if (folder == mainFolder())
        return main();
    return Bundle(folder, platform::FolderItem(folder.path() + QStringLiteral("/Contents/Resources")),
                  infoFromFile(folder));
}

platform::PlistValue Bundle::valueForInfoDictionaryKey(const QString& key) const
{
    return m_info.entry(key);
}

} // namespace krax::foundation
