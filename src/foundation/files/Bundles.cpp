/*
 * Finds frameworks by folder name near a bundle folder and opens folders as bundles. GetFramework
 * supplies the program's own install prefix and leaves the search to GetFrameworkBeside, which
 * walks a fixed list of candidate folders.
 */
#include "foundation/files/Bundles.h"

#include "foundation/files/FilePaths.h"

namespace krax::foundation::FolderItemExtension {
namespace {

bool existsAt(const std::optional<platform::FolderItem>& item)
{
    return item && item->exists();
}

} // namespace

std::optional<Bundle> BundleTVX(const platform::FolderItem& folder)
{
    return Bundle::forFolder(folder);
}

std::optional<platform::FolderItem> GetFrameworkBeside(const platform::FolderItem& bundleFolder,
                                                       const QString& name)
{
    const std::optional<platform::FolderItem> besideBundle = bundleFolder.parent();
    const std::optional<platform::FolderItem> candidates[] = {
        GetSubFolderItem(bundleFolder, QStringLiteral("lib"), QStringLiteral("krax-daror-editor")),
        GetSubFolderItem(besideBundle, QStringLiteral("Internals"), QStringLiteral("Frameworks")),
        besideBundle,
    };

    std::optional<platform::FolderItem> result;
    for (const std::optional<platform::FolderItem>& candidate : candidates) {
        // The loop runs on after a hit, but an existing result blocks later candidates. If only
        // the second folder holds the name, the first leaves a missing item, the second replaces
        // it, and the third is passed over.
        if (existsAt(candidate) && !existsAt(result))
            result = GetSubFolderItem(candidate, name);
    }
    return result;
}

std::optional<platform::FolderItem> GetFramework(const QString& name)
{
    const std::optional<platform::FolderItem> bundleFolder = Bundle::mainFolder();
    if (!bundleFolder)
        return std::nullopt;
    return GetFrameworkBeside(*bundleFolder, name);
}

} // namespace krax::foundation::FolderItemExtension
