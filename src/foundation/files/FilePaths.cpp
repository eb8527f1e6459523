/*
 * Turns path texts and lists of child names into file references and back, and compares two
 * references. The walk down from a folder resolves links at each level and looks at the disk for a
 * folder only at its end. Shortening a path to "~" needs a home folder that exists, while
 * expanding "~" does not check for one. Apart from the log line for an empty path, failures show
 * only in the answer.
 */
#include "foundation/files/FilePaths.h"

#include "platform/SystemLog.h"
#include "platform/XdgPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace krax::foundation::FolderItemExtension {
namespace {

// Refusing ".." and "/" keeps a name from climbing out of its folder or skipping a level.
bool isSingleLevel(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(u'\0'));
}

// The child of that name, or the target of the symbolic link of that name.
std::optional<platform::FolderItem> childFollowingLinks(const platform::FolderItem& folder,
                                                        const QString& name)
{
    if (!isSingleLevel(name))
        return std::nullopt;
    return folder.child(name).resolvingLinks();
}

// The user's home folder when it exists, else empty.
QString existingHomeFolder()
{
    const QString home = platform::XdgPaths::homeFolder();
    // cleanPath drops a trailing slash, so that UnixPathTVX can compare the result with a path and
    // append its own "/".
    return QFileInfo(home).isDir() ? QDir::cleanPath(home) : QString();
}

} // namespace

std::optional<platform::FolderItem> GetSubFolderItem(const std::optional<platform::FolderItem>& start,
                                                     const QStringList& names)
{
    if (!start)
        return std::nullopt;
    platform::FolderItem current = *start;
    for (const QString& name : names) {
        std::optional<platform::FolderItem> child = childFollowingLinks(current, name);
        if (!child)
            return std::nullopt;
        current = *child;
    }
    // One check at the end covers the whole walk: if a folder on the way is missing, the last
    // item's parent is missing too.
    const std::optional<platform::FolderItem> parent = current.parent();
    if (!parent || !QFileInfo(parent->path()).isDir())
        return std::nullopt;
    return current;
}

QString UnixPathTVX(const platform::FolderItem& file, bool homeAsTilde)
{
    const QString path = file.path();
    if (path.isEmpty()) {
        platform::SystemLog::write(QStringLiteral("Failed to get UNIX path for file: ") + file.path());
        return {};
    }
    if (!homeAsTilde)
        return path;
    const QString home = existingHomeFolder();
    if (home.isEmpty())
        return path;
    if (path == home)
        return QStringLiteral("~");
    // Only a whole folder name counts: "/home/al" is not the start of "/home/alice".
    const QString homeAsFolder = home == QLatin1String("/") ? QString() : home;
    // With home "/home/al", "/home/al/notes" becomes "~/notes"; with home "/", the prefix is just
    // "/" and "/etc" becomes "~/etc".
    if (path.startsWith(homeAsFolder + QLatin1Char('/')))
        return QLatin1Char('~') + path.mid(homeAsFolder.size());
    return path;
}

QString PathToAbsoluteTVX(const QString& path)
{
    if (path.startsWith(QLatin1Char('~')))
        return platform::XdgPaths::homeFolder() + path.mid(1);
    return path;
}

std::optional<platform::FolderItem> PathToFolderItemTVX(const QString& path)
{
    const QString absolute = PathToAbsoluteTVX(path);
    // Runs after the expansion, since a path starting with "~" is not absolute by itself. A null
    // character would end the path early in native calls.
    if (absolute.isEmpty() || !QDir::isAbsolutePath(absolute) || absolute.contains(QChar(u'\0')))
        return std::nullopt;
    return platform::FolderItem(absolute);
}

bool IsSameFileTVX(const std::optional<platform::FolderItem>& first,
                   const std::optional<platform::FolderItem>& second)
{
    if (!first || !second)
        return false;
    struct stat firstStatus = {};
    struct stat secondStatus = {};
    // stat follows links, so a link compares as its target. If either call fails, the path texts
    // decide.
    if (::stat(QFile::encodeName(first->path()).constData(), &firstStatus) == 0 &&
        ::stat(QFile::encodeName(second->path()).constData(), &secondStatus) == 0)
        return firstStatus.st_dev == secondStatus.st_dev && firstStatus.st_ino == secondStatus.st_ino;
    // Linux names are case-sensitive: "Levels.plist" and "levels.plist" are two files.
    return first->path() == second->path();
}

} // namespace krax::foundation::FolderItemExtension
