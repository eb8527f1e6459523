#include "platform/PreferenceDomain.h"

#include "platform/RegularFile.h"
#include "platform/SystemLog.h"
#include "platform/XdgPaths.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <map>
#include <mutex>

namespace krax::platform {
namespace {

// What identifies one state of a file on disk. A replaced file has a new inode,
// an edited one a new modification time or size.
struct FileStamp
{
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    time_t modifiedSeconds = 0;
    long modifiedNanoseconds = 0;

    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

FileStamp stampOf(const QString& path)
{
    struct stat info
    {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return {true, info.st_dev, info.st_ino, info.st_size, info.st_mtim.tv_sec, info.st_mtim.tv_nsec};
}

// One domain as this process knows it.
struct DomainState
{
    PlistValue contents = PlistValue::dictionary(); // the file as last read, with the unsaved keys applied
    FileStamp stamp;                                // the file state that `contents` was read from
    bool unreadable = false;                        // the file exists but could not be read
    FileStamp reportedDamage;                       // the damaged file last logged as kept in place
    QStringList unsaved;                            // keys changed since the last write, oldest first
};

struct Registry
{
    std::mutex mutex;
    std::map<QString, DomainState> domains;
};

Registry& registry()
{
    static Registry instance;
    return instance;
}

// A name beside `path` for its damaged contents, with the time they were
// found: "<file>.damaged-<UTC date>-<time>", with "-2", "-3"... added when
// that name is taken already.
QString damagedName(const QString& path, int attempt)
{
    QString name = path + QStringLiteral(".damaged-") +
                   QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    if (attempt > 1)
        name += QLatin1Char('-') + QString::number(attempt);
    return name;
}

// Moves the file to a free name beside it, never over another file; the new
// name, or empty when it could not be moved.
QString moveAside(const QString& path)
{
    const QByteArray from = QFile::encodeName(path);
    for (int attempt = 1; attempt <= 1000; ++attempt) {
        const QString name = damagedName(path, attempt);
        const QByteArray to = QFile::encodeName(name);
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
            return name;
        if (errno == EEXIST)
            continue;
        // A file system without the exclusive rename: a new link fails just as well on a taken name.
        if (errno != EINVAL && errno != ENOSYS)
            return {};
        if (::link(from.constData(), to.constData()) == 0) {
            if (::unlink(from.constData()) == 0)
                return name;
            ::unlink(to.constData());
            return {};
        }
        if (errno != EEXIST)
            return {};
    }
    return {};
}

// A file that is no property list, or one whose root is no dictionary,
// cannot be kept in place: the next write would replace it and every setting
// in it would be gone. It is moved aside for the user to mend, and the
// domain starts empty. False when it could not be moved.
bool setAsideDamaged(DomainState& state, const QString& path, const FileStamp& stamp)
{
    // Moved only while it is still the file that was read.
    const QString aside = stampOf(path) == stamp ? moveAside(path) : QString();
    if (aside.isEmpty()) {
        if (state.reportedDamage != stamp)
            SystemLog::write(
                QStringLiteral("The preferences file %1 is damaged and could not be moved aside; "
                               "it is left as it is and not written.")
                    .arg(path));
        state.reportedDamage = stamp;
        return false;
    }
    SystemLog::write(QStringLiteral("The preferences file %1 is damaged; it was moved to %2 and the "
                                    "settings start from their defaults.")
                         .arg(path, aside));
    return true;
}

// Reads the file again when it changed since it was last read, keeping the
// unsaved keys' values on top of the new contents.
void refresh(DomainState& state, const QString& path)
{
    FileStamp stamp = stampOf(path);
    // A file that could not be read is tried again: a change of its mode leaves the stamp alone.
    if (stamp == state.stamp && !state.unreadable)
        return;

    // A missing file is an empty domain. One that cannot be read (a FIFO, a
    // device, one far too large, one without permission) leaves the domain
    // empty too, and is never replaced.
    PlistValue fresh = PlistValue::dictionary();
    bool unreadable = false;
    if (stamp.exists) {
        const RegularFile::Contents read = RegularFile::read(path);
        if (read.failure == RegularFile::Failure::Missing) {
            stamp = {};
        } else if (!read.ok()) {
            unreadable = true;
        } else if (read.bytes.isEmpty()) {
            // Nothing to lose: an empty file is an empty domain.
        } else if (PlistValue parsed = PlistValue::fromBytes(read.bytes); parsed.type() == PLIST_DICT) {
            fresh = std::move(parsed);
        } else if (setAsideDamaged(state, path, stamp)) {
            stamp = {}; // whatever comes in its place is read afresh
        } else {
            unreadable = true;
        }
    }

    for (const QString& key : std::as_const(state.unsaved)) {
        PlistValue value = state.contents.entry(key);
        if (value.isNull())
            fresh.removeEntry(key);
        else
            fresh.setEntry(key, std::move(value));
    }
    state.contents = std::move(fresh);
    state.stamp = stamp;
    state.unreadable = unreadable;
}

// Creates the folder and its missing parents, readable by the user only, as
// the XDG base directory specification asks for folders it makes.
bool ensureFolder(const QString& folder)
{
    if (QFileInfo(folder).isDir())
        return true;
    const QString parent = QFileInfo(folder).path();
    if (parent != folder && !ensureFolder(parent))
        return false;
    return ::mkdir(QFile::encodeName(folder).constData(), 0700) == 0 || errno == EEXIST;
}

bool write(DomainState& state, const QString& path)
{
    refresh(state, path);
    if (state.unsaved.isEmpty())
        return true;
    // Never replace a file whose contents could not be read: they would be lost.
    if (state.unreadable)
        return false;
    if (!ensureFolder(QFileInfo(path).path()))
        return false;

    const bool existed = state.stamp.exists;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!existed)
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray xml = state.contents.toXml();
    if (file.write(xml) != xml.size() || !file.commit())
        return false;

    state.stamp = stampOf(path);
    state.unreadable = false;
    state.unsaved.clear();
    return true;
}

bool isUsableId(const QString& id)
{
    return !id.isEmpty() && id != QLatin1String(".") && id != QLatin1String("..") &&
           !id.contains(QLatin1Char('/')) && !id.contains(QChar(0));
}

void markUnsaved(DomainState& state, const QString& key)
{
    if (!state.unsaved.contains(key))
        state.unsaved.append(key);
}

} // namespace

QString PreferenceDomain::anyApplicationId()
{
    return QStringLiteral(".GlobalPreferences");
}

PreferenceDomain::PreferenceDomain(QString applicationId)
    : m_applicationId(std::move(applicationId))
{}

QString PreferenceDomain::filePath() const
{
    return isUsableId(m_applicationId) ? XdgPaths::preferencesFile(m_applicationId) : QString();
}

PlistValue PreferenceDomain::copyValue(const QString& key) const
{
    const QString path = filePath();
    if (path.isEmpty())
        return {};
    Registry& all = registry();
    const std::lock_guard lock(all.mutex);
    DomainState& state = all.domains[path];
    refresh(state, path);
    return state.contents.entry(key);
}

void PreferenceDomain::setValue(const QString& key, const PlistValue& value)
{
    if (value.isNull()) {
        removeValues({key});
        return;
    }
    const QString path = filePath();
    if (path.isEmpty())
        return;
    Registry& all = registry();
    const std::lock_guard lock(all.mutex);
    DomainState& state = all.domains[path];
    refresh(state, path);
    state.contents.setEntry(key, value);
    markUnsaved(state, key);
}

void PreferenceDomain::removeValues(const QStringList& keys)
{
    const QString path = filePath();
    if (path.isEmpty())
        return;
    Registry& all = registry();
    const std::lock_guard lock(all.mutex);
    DomainState& state = all.domains[path];
    refresh(state, path);
    for (const QString& key : keys) {
        state.contents.removeEntry(key);
        markUnsaved(state, key);
    }
}

bool PreferenceDomain::synchronize()
{
    const QString path = filePath();
    if (path.isEmpty())
        return false;
    Registry& all = registry();
    const std::lock_guard lock(all.mutex);
    return write(all.domains[path], path);
}

bool PreferenceDomain::synchronizeAll()
{
    Registry& all = registry();
    const std::lock_guard lock(all.mutex);
    bool allWritten = true;
    for (auto& [path, state] : all.domains) {
        if (!write(state, path))
            allWritten = false;
    }
    return allWritten;
}

} // namespace krax::platform
