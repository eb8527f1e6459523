/*
 * Answers questions about one path and changes what lies there, through Qt's file classes and
 * direct system calls. The constructor fixes the path as absolute, cleaned text, and each method
 * asks the file system afresh, so an answer can be out of date by the next call. The const queries
 * leave the stored error code alone. The operations that change something pass their result
 * through finish(), which sets that code, so it must be read before the next such operation on the
 * same object.
 */
#include "platform/FolderItem.h"

#include "platform/FileDescriptorIO.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace krax::platform {
namespace {

// The bytes must outlive the system call: a temporary lasts to the end of the full expression, so
// constData() may be passed on directly but not stored.
QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

// The reentrant account lookups: workers may ask for owners and groups too.
std::optional<uid_t> userId(const QString& name)
{
    passwd entry = {};
    passwd* found = nullptr;
    char buffer[4096];
    ::getpwnam_r(name.toLocal8Bit().constData(), &entry, buffer, sizeof buffer, &found);
    // An unknown name and a failed lookup, such as an entry too long for the buffer, both leave
    // found null and so look the same to the caller.
    return found ? std::optional<uid_t>(found->pw_uid) : std::nullopt;
}

std::optional<gid_t> groupId(const QString& name)
{
    group entry = {};
    group* found = nullptr;
    char buffer[4096];
    ::getgrnam_r(name.toLocal8Bit().constData(), &entry, buffer, sizeof buffer, &found);
    return found ? std::optional<gid_t>(found->gr_gid) : std::nullopt;
}

QString userName(uid_t id)
{
    passwd entry = {};
    passwd* found = nullptr;
    char buffer[4096];
    ::getpwuid_r(id, &entry, buffer, sizeof buffer, &found);
    // pw_name points into the local buffer, so it is converted to a QString before the buffer goes
    // away.
    return found ? QString::fromLocal8Bit(found->pw_name) : QString();
}

QString groupName(gid_t id)
{
    group entry = {};
    group* found = nullptr;
    char buffer[4096];
    ::getgrgid_r(id, &entry, buffer, sizeof buffer, &found);
    return found ? QString::fromLocal8Bit(found->gr_name) : QString();
}

} // namespace

// Cleaning works on the text alone, without looking at links: "/a/./b/../c/" becomes "/a/c" even
// where b is a link.
FolderItem::FolderItem(const QString& path)
    : m_path(QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path)))
{}

int FolderItem::errorCodeFromErrno(int error)
{
    switch (error) {
    case 0:
        return NoError;
    case ENOENT:
    case ENOTDIR:
        return FileNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
        return AccessDenied;
    case ENOSPC:
    case EDQUOT:
        return DiskFull;
    case EMLINK:
        return DirectoryFull;
    case ENOMEM:
        return NotEnoughMemory;
    case EBUSY:
    case ETXTBSY:
        return FileInUse;
    case ENAMETOOLONG:
    case EINVAL:
        return InvalidName;
    default:
        // The offset keeps unlisted errors clear of the named codes: EIO, 5 on Linux, gives 1005.
        return OtherErrorBase + error;
    }
}

// A success clears the code left by an earlier failure and ignores `error`, so callers may pass a
// stale errno along with it.
bool FolderItem::finish(bool succeeded, int error)
{
    m_lastError = succeeded ? NoError : errorCodeFromErrno(error);
    return succeeded;
}

QString FolderItem::name() const
{
    // QFileInfo gives an empty file name for the root, so the root is named by its path.
    return m_path == QLatin1String("/") ? m_path : QFileInfo(m_path).fileName();
}

bool FolderItem::exists() const
{
    struct stat status = {};
    return ::lstat(native(m_path).constData(), &status) == 0;
}

bool FolderItem::isFolder() const
{
    return QFileInfo(m_path).isDir();
}

bool FolderItem::isReadable() const
{
    return ::access(native(m_path).constData(), R_OK) == 0;
}

bool FolderItem::isWriteable() const
{
    // A dangling link exists here, but access() follows it and fails, so it is not writeable.
    if (exists())
        return ::access(native(m_path).constData(), W_OK) == 0;
    // Making an entry takes both write and search permission on the folder that will hold it.
    const std::optional<FolderItem> folder = parent();
    return folder && ::access(native(folder->path()).constData(), W_OK | X_OK) == 0;
}

bool FolderItem::isSymbolicLink() const
{
    return QFileInfo(m_path).isSymLink();
}

std::optional<FolderItem> FolderItem::resolvingLinks() const
{
    // More links in a row than this are taken for a loop; the kernel gives up at 40 as well.
    constexpr int kMostLinkHops = 40;
    // Plain text rather than a FolderItem, whose constructor would clean ".." away. With /l a link
    // to /x/y and /l/a a link to "../f", the next path is "/l/../f", which ends at /x/f and not at
    // /f.
    QString path = m_path;
    // Pass 0 looks at the item itself, so a chain of 40 links still reaches its end on pass 40,
    // while a 41st link gives none.
    for (int hop = 0; hop <= kMostLinkHops; ++hop) {
        const QFileInfo info(path);
        if (!info.isSymLink()) {
            if (hop == 0)
                return *this;
            // A relative target such as "../f" means what the kernel makes of
            // it: ".." of the folder the link really stands in, which differs
            // from the text's meaning when that folder is reached through a
            // link. Naming the end by its folder's real path settles that.
            const QString folder = QDir(info.path()).canonicalPath();
            const QString name = info.fileName();
            if (folder.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
                return FolderItem(folder.isEmpty() ? path : QDir(path).canonicalPath());
            return FolderItem(folder == QLatin1String("/") ? folder + name
                                                           : folder + QLatin1Char('/') + name);
        }
        QByteArray target(PATH_MAX, '\0');
        const ssize_t length = ::readlink(native(path).constData(), target.data(), size_t(target.size()));
        // readlink() adds no terminator and cuts a long target without an error, so a completely
        // filled buffer counts as a failure.
        if (length <= 0 || length >= target.size())
            return std::nullopt;
        target.truncate(length);
        const QString text = QFile::decodeName(target);
        // Kept as text for the kernel to resolve at the next step.
        path = QDir::isRelativePath(text) ? info.path() + QLatin1Char('/') + text : text;
    }
    return std::nullopt;
}

qint64 FolderItem::length() const
{
    const QFileInfo info(m_path);
    return info.isFile() ? info.size() : 0;
}

std::optional<FolderItem> FolderItem::parent() const
{
    if (m_path == QLatin1String("/"))
        return std::nullopt;
    return FolderItem(QFileInfo(m_path).path());
}

FolderItem FolderItem::child(const QString& name) const
{
    // For the root this joins to "//name", which the constructor cleans to "/name".
    return FolderItem(m_path + QLatin1Char('/') + name);
}

bool FolderItem::remove()
{
    const QByteArray path = native(m_path);
    struct stat status = {};
    // lstat() looks at a link itself, so a link to a folder is unlinked and the folder stays.
    if (::lstat(path.constData(), &status) != 0)
        return finish(false, errno);
    const int result = S_ISDIR(status.st_mode) ? ::rmdir(path.constData()) : ::unlink(path.constData());
    return finish(result == 0, errno);
}

bool FolderItem::copyFileTo(const FolderItem& destination)
{
    const int source = ::open(native(m_path).constData(), O_RDONLY | O_CLOEXEC);
    if (source < 0)
        return finish(false, errno);
    // An existing file is emptied on opening but keeps its own permissions; 0666, less the umask,
    // applies to a new one.
    const int target =
        ::open(native(destination.path()).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (target < 0) {
        // Saved first, because close() may overwrite errno.
        const int error = errno;
        ::close(source);
        finish(false, error);
        // finish() has just stored FileNotFound, which would read as a missing source, so it is
        // replaced for this case.
        if (error == ENOENT)
            m_lastError = DestinationDoesNotExist; // the destination's folder is missing
        return false;
    }
    int error = FileDescriptorIO::copyContents(source, target);
    // Write errors the system has put off, such as a failing disk, can surface only here or at
    // close(), so both are checked and the first error is kept.
    if (error == 0 && ::fsync(target) != 0)
        error = errno;
    if (::close(target) != 0 && error == 0)
        error = errno;
    ::close(source);
    return finish(error == 0, error);
}

bool FolderItem::createFolder()
{
    // errno is read only after the call: the order in which a call's
    // arguments are evaluated is not fixed.
    const bool made = ::mkdir(native(m_path).constData(), 0777) == 0;
    return finish(made, errno);
}

QString FolderItem::owner() const
{
    struct stat status = {};
    // stat() follows links, as chown() does in setOwner(), so both deal with the link's target.
    if (::stat(native(m_path).constData(), &status) != 0)
        return {};
    return userName(status.st_uid);
}

QString FolderItem::group() const
{
    struct stat status = {};
    if (::stat(native(m_path).constData(), &status) != 0)
        return {};
    return groupName(status.st_gid);
}

int FolderItem::permissions() const
{
    struct stat status = {};
    if (::stat(native(m_path).constData(), &status) != 0)
        return -1;
    // Drops the file type bits: a regular file's mode 0100644 gives 0644.
    return int(status.st_mode & 07777);
}

bool FolderItem::setOwner(const QString& name)
{
    const std::optional<uid_t> id = userId(name);
    // An unknown name is reported as InvalidName, which is what EINVAL maps to, and nothing is
    // changed.
    if (!id)
        return finish(false, EINVAL);
    // An id of -1 tells chown() to leave that half alone, here the group.
    const bool changed = ::chown(native(m_path).constData(), *id, gid_t(-1)) == 0;
    return finish(changed, errno);
}

bool FolderItem::setGroup(const QString& name)
{
    const std::optional<gid_t> id = groupId(name);
    if (!id)
        return finish(false, EINVAL);
    const bool changed = ::chown(native(m_path).constData(), uid_t(-1), *id) == 0;
    return finish(changed, errno);
}

bool FolderItem::setPermissions(int bits)
{
    const bool changed = ::chmod(native(m_path).constData(), mode_t(bits & 07777)) == 0;
    return finish(changed, errno);
}

} // namespace krax::platform
