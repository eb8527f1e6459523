#include "platform/ApplicationSupport.h"

#include "platform/XdgPaths.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sys/stat.h>

#include <cerrno>

namespace krax::platform::ApplicationSupport {
namespace {

// Creates the folder and any missing folders above it, each readable by the
// user alone; true when the folder exists as one afterwards.
bool makePrivatePath(const QString& path)
{
    QStringList missing;
    QString current = path;
    while (!QFileInfo::exists(current)) {
        missing.prepend(current);
        const QString above = QFileInfo(current).path();
        if (above == current)
            break;
        current = above;
    }
    for (const QString& folder : missing) {
        if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return QFileInfo(path).isDir();
}

} // namespace

std::optional<FolderItem> CreateApplicationSupportFolder()
{
    const QString path = XdgPaths::dataHome();
    if (!makePrivatePath(path))
        return std::nullopt;
    return FolderItem(path);
}

} // namespace krax::platform::ApplicationSupport
