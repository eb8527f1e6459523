#include "platform/PreferenceDomain.h"

#include "platform/XdgPaths.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sys/stat.h>

#include <cerrno>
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

// Reads the file again when it changed since it was last read, keeping the
// unsaved keys' values on top of the new contents.
void refresh(DomainState& state, const QString& path)
{
    const FileStamp stamp = stampOf(path);
    // A file that could not be read is tried again: a change of its mode leaves the stamp alone.
    if (stamp == state.stamp && !state.unreadable)
        return;

    PlistValue fresh;
    bool unreadable = false;
    if (stamp.exists) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            fresh = PlistValue::fromBytes(file.readAll());
        } else {
            unreadable = true;
        }
    }
    // A missing file is an empty domain; so is a file that holds no dictionary,
    // which the next write then replaces.
    if (fresh.type() != PLIST_DICT)
        fresh = PlistValue::dictionary();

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
