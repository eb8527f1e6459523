#include "platform/FolderItem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace krax::platform {
namespace {

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

} // namespace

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
        return OtherErrorBase + error;
    }
}

bool FolderItem::finish(bool succeeded, int error)
{
    m_lastError = succeeded ? NoError : errorCodeFromErrno(error);
    return succeeded;
}

QString FolderItem::name() const
{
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
    if (exists())
        return ::access(native(m_path).constData(), W_OK) == 0;
    const std::optional<FolderItem> folder = parent();
    return folder && ::access(native(folder->path()).constData(), W_OK | X_OK) == 0;
}

bool FolderItem::isSymbolicLink() const
{
    return QFileInfo(m_path).isSymLink();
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
    return FolderItem(m_path + QLatin1Char('/') + name);
}

bool FolderItem::remove()
{
    const QByteArray path = native(m_path);
    struct stat status = {};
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
    const int target =
        ::open(native(destination.path()).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (target < 0) {
        const int error = errno;
        ::close(source);
        finish(false, error);
        if (error == ENOENT)
            m_lastError = DestinationDoesNotExist; // the destination's folder is missing
        return false;
    }
    char buffer[64 * 1024];
    int error = 0;
    for (;;) {
        const ssize_t got = ::read(source, buffer, sizeof buffer);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            break;
        }
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(target, buffer + done, std::size_t(got - done));
            if (put < 0) {
                if (errno == EINTR)
                    continue;
                error = errno;
                break;
            }
            done += put;
        }
        if (error != 0)
            break;
    }
    if (error == 0 && ::fsync(target) != 0)
        error = errno;
    if (::close(target) != 0 && error == 0)
        error = errno;
    ::close(source);
    return finish(error == 0, error);
}

bool FolderItem::createFolder()
{
    return finish(::mkdir(native(m_path).constData(), 0777) == 0, errno);
}

QString FolderItem::owner() const
{
    struct stat status = {};
    if (::stat(native(m_path).constData(), &status) != 0)
        return {};
    const passwd* entry = ::getpwuid(status.st_uid);
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString();
}

QString FolderItem::group() const
{
    struct stat status = {};
    if (::stat(native(m_path).constData(), &status) != 0)
        return {};
    const struct group* entry = ::getgrgid(status.st_gid);
    return entry ? QString::fromLocal8Bit(entry->gr_name) : QString();
}

int FolderItem::permissions() const
{
    struct stat status = {};
    if (::stat(native(m_path).constData(), &status) != 0)
        return -1;
    return int(status.st_mode & 07777);
}

bool FolderItem::setOwner(const QString& userName)
{
    const passwd* entry = ::getpwnam(userName.toLocal8Bit().constData());
    if (!entry)
        return finish(false, EINVAL);
    return finish(::chown(native(m_path).constData(), entry->pw_uid, gid_t(-1)) == 0, errno);
}

bool FolderItem::setGroup(const QString& groupName)
{
    const struct group* entry = ::getgrnam(groupName.toLocal8Bit().constData());
    if (!entry)
        return finish(false, EINVAL);
    return finish(::chown(native(m_path).constData(), uid_t(-1), entry->gr_gid) == 0, errno);
}

bool FolderItem::setPermissions(int bits)
{
    return finish(::chmod(native(m_path).constData(), mode_t(bits & 07777)) == 0, errno);
}

} // namespace krax::platform
