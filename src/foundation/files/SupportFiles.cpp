/*
 * Finds where a support file belongs, either below the program's folder in the user's data or
 * among the installed files. The installed lookup turns two folder paths into an ordered list of
 * candidate folders and tries the names in each one that exists. Unknown folders travel through as
 * empty optionals, so a returned item is no proof that the file exists.
 */
#include "foundation/files/SupportFiles.h"

#include "foundation/files/FilePaths.h"
#include "platform/AppIdentity.h"
#include "platform/ResourceLocator.h"
#include "platform/XdgPaths.h"

#include <QCoreApplication>
#include <QDir>

namespace krax::foundation::FolderItemExtension {
namespace {

std::optional<platform::FolderItem> folderAt(const QString& path)
{
    // An unknown folder becomes none here, which existsAt later treats like a missing one.
    if (path.isEmpty())
        return std::nullopt;
    return platform::FolderItem(path);
}

bool existsAt(const std::optional<platform::FolderItem>& item)
{
    return item && item->exists();
}

} // namespace

std::optional<platform::FolderItem>
GetBundleSupportFile(const QString& resourcesFolder, const QString& bundleFolder, const QStringList& names)
{
    // All three candidates are worked out before any is tried.
    const std::optional<platform::FolderItem> resources =
        GetSubFolderItem(folderAt(resourcesFolder), QStringList());
    const std::optional<platform::FolderItem> bundle = folderAt(bundleFolder);
    const std::optional<platform::FolderItem> besideBundle = bundle ? bundle->parent() : std::nullopt;
    const std::optional<platform::FolderItem> candidates[] = {
        resources,
        GetSubFolderItem(besideBundle, QStringLiteral("Internals"), QStringLiteral("Resources")),
        besideBundle,
    };

    std::optional<platform::FolderItem> result;
    for (const std::optional<platform::FolderItem>& candidate : candidates) {
        // Tested before the next candidate can overwrite a hit. If the resources folder exists
        // without the file, its item is kept only until a later existing folder replaces it.
        if (existsAt(result))
            break;
        if (existsAt(candidate))
            result = GetSubFolderItem(candidate, names);
    }
    // Still none if no candidate folder exists; otherwise possibly an item that does not exist, so
    // callers must check both.
    return result;
}

std::optional<platform::FolderItem> GetLocalSupportFileTVX(bool inUserData, const QStringList& names)
{
    if (inUserData) {
        const std::optional<platform::FolderItem> programFolder = GetSubFolderItem(
            folderAt(platform::XdgPaths::dataHome()), platform::AppIdentity::bundleIdentifier());
        // Returned without an existence test here, unlike the installed lookup, which tests each
        // result before moving on.
        return GetSubFolderItem(programFolder, names);
    }
    // The program's own location is known only once the application object exists.
    if (!QCoreApplication::instance())
        return std::nullopt;
    return GetBundleSupportFile(platform::ResourceLocator::resourcesFolder(),
                                platform::ResourceLocator::installPrefix(), names);
}

} // namespace krax::foundation::FolderItemExtension
