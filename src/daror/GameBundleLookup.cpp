#include "daror/GameBundleLookup.h"

#include "foundation/files/Bundle.h"
#include "platform/XdgPaths.h"

#include <QDir>

namespace krax::daror::GameBundleLookup {
namespace {

bool isTheGame(const platform::FolderItem& candidate)
{
    const std::optional<foundation::Bundle> bundle = foundation::Bundle::forFolder(candidate);
    if (!bundle)
        return false;
    const QString identifier =
        bundle->valueForInfoDictionaryKey(foundation::Bundle::kIdentifierKey).toString();
    return identifier.compare(kGameIdentifier, Qt::CaseInsensitive) == 0;
}

} // namespace

QStringList SearchFolders()
{
    QStringList folders{QDir(platform::XdgPaths::homeFolder()).filePath(QStringLiteral("Applications")),
                        QStringLiteral("/Applications"), QStringLiteral("/opt")};
    QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dataDirs.isEmpty())
        dataDirs = QStringLiteral("/usr/local/share/:/usr/share/");
    for (const QString& dir : dataDirs.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        // Relative entries are not allowed there and are ignored.
        if (QDir::isAbsolutePath(dir))
            folders.append(QDir::cleanPath(dir));
    }
    return folders;
}

std::optional<platform::FolderItem> FindGame(const QStringList& folders)
{
    for (const QString& folder : folders) {
        const platform::FolderItem candidate = platform::FolderItem(folder).child(kGameBundleName);
        if (isTheGame(candidate))
            return candidate;
    }
    return std::nullopt;
}

std::optional<platform::FolderItem> FindGame()
{
    return FindGame(SearchFolders());
}

} // namespace krax::daror::GameBundleLookup
