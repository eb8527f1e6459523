/*
 * Looks for the game's bundle in two passes: first through the paths that installed desktop
 * entries name, then directly inside a list of folders. Both passes end in the same test of the
 * bundle's identifier, so the right folder name alone is not enough. The first match wins, and
 * nothing is remembered between calls.
 */
#include "daror/GameBundleLookup.h"

#include "app/DesktopEntryFile.h"
#include "app/DesktopEntryFolders.h"
#include "app/DesktopExecLine.h"
#include "foundation/files/Bundle.h"
#include "platform/XdgPaths.h"

#include <QDir>
#include <QFileInfo>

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

// The game when the path is, or lies inside, its bundle folder. Only an
// absolute path counts: a relative one would depend on where the entry is run.
std::optional<platform::FolderItem> gameAround(const QString& path)
{
    if (!QDir::isAbsolutePath(path))
        return std::nullopt;
    // Climbs from the path through its parents: /opt/KRAX.app/Contents/run is tried, then
    // /opt/KRAX.app/Contents, then /opt/KRAX.app. Cleaning the path first removes ".." and a
    // trailing slash, so each step really goes one folder up and the loop ends at the root.
    for (QString folder = QDir::cleanPath(path); !QDir(folder).isRoot(); folder = QFileInfo(folder).path()) {
        // The name is compared first, so the bundle is opened only for folders that are named like
        // it.
        if (QFileInfo(folder).fileName() == kGameBundleName && isTheGame(platform::FolderItem(folder)))
            return platform::FolderItem(folder);
    }
    return std::nullopt;
}

std::optional<platform::FolderItem> gameOfEntry(const QString& file)
{
    const std::optional<app::DesktopEntryFile> entry = app::DesktopEntryFile::Read(file);
    if (!entry || entry->Value(QStringLiteral("Type")) != QLatin1String("Application") ||
        entry->BooleanValue(QStringLiteral("Hidden")))
        return std::nullopt;
    // The working folder is tried before the words of the Exec line. An empty path does no harm,
    // as gameAround refuses it as not absolute.
    QStringList paths{entry->Value(QStringLiteral("Path"))};
    // Split without field values: the words are only looked at, never run.
    if (const std::optional<QStringList> words =
            app::DesktopExecLine::Split(entry->Value(QStringLiteral("Exec")), {}))
        paths += *words;
    for (const QString& path : paths) {
        if (std::optional<platform::FolderItem> game = gameAround(path))
            return game;
    }
    return std::nullopt;
}

} // namespace

QStringList SearchFolders()
{
    return QStringList{QDir(platform::XdgPaths::homeFolder()).filePath(QStringLiteral("Applications")),
                       QStringLiteral("/Applications"), QStringLiteral("/opt")} +
           platform::XdgPaths::dataDirs();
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
    for (const app::DesktopEntryFolders::InstalledEntry& entry :
         app::DesktopEntryFolders::InstalledEntries()) {
        if (std::optional<platform::FolderItem> game = gameOfEntry(entry.file))
            return game;
    }
    // Reached only when no entry led to the game, for example when its folder was just copied into
    // /opt.
    return FindGame(SearchFolders());
}

} // namespace krax::daror::GameBundleLookup
