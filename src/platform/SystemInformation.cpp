/*
 * Gathers facts about the machine, the user and the process, mostly by parsing small system text
 * files. readTrimmed fetches a whole file, osReleaseValue and memInfoBytes pick one key's line out
 * of it, and the public functions combine these with sysconf, getrusage and Qt. An unreadable file
 * becomes an empty text in readTrimmed, so callers choose their fallbacks by testing for
 * emptiness. The list of machine ID files is shared without a lock, so it must be set before other
 * threads call MachineID.
 */
#include "platform/SystemInformation.h"

#include "platform/AppIdentity.h"

#include <QCryptographicHash>
#include <QFile>
#include <QMessageAuthenticationCode>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QSysInfo>

#include <pwd.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace krax::platform::SystemInformation {
namespace {

QString readTrimmed(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Files under /proc report a size of 0, so the text is read to its end rather than by size.
    return QString::fromUtf8(file.readAll()).trimmed();
}

// A value of a KEY=value file such as /etc/os-release, without its quotes.
QString osReleaseValue(const QString& key)
{
    for (const QString& line : readTrimmed(QStringLiteral("/etc/os-release")).split(u'\n')) {
        // The "=" belongs to the match: without it, "VERSION" would also accept a VERSION_ID line.
        if (!line.startsWith(key + u'='))
            continue;
        QString value = line.mid(key.size() + 1).trimmed();
        // Strips one matching pair of quotes. The size check keeps a lone quote character from
        // counting as both ends.
        if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
            value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return {};
}

// A line "Key: 1234 kB" of /proc/meminfo, in bytes.
double memInfoBytes(const QString& key)
{
    for (const QString& line : readTrimmed(QStringLiteral("/proc/meminfo")).split(u'\n')) {
        // The colon keeps "Active" from matching "Active(anon)".
        if (!line.startsWith(key + u':'))
            continue;
        // For "MemTotal:   16384 kB" the parts are "16384" and "kB", which gives 16777216 bytes. A
        // missing part reads as an empty text, so a number without a unit is taken as it stands.
        const QStringList parts = line.mid(key.size() + 1).simplified().split(u' ');
        const double value = parts.value(0).toDouble();
        return parts.value(1) == u"kB" ? value * 1024.0 : value;
    }
    return 0;
}

struct Account
{
    QString login;
    QString comment;
};

// The passwd entry of the running user; empty texts when there is none. The
// reentrant lookup, since reports are also built on a worker thread.
Account runningAccount()
{
    // sysconf answers -1 when the system sets no limit, hence the fallback size.
    long bufferSize = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    if (bufferSize <= 0)
        bufferSize = 16384;
    std::vector<char> buffer(static_cast<std::size_t>(bufferSize));
    passwd entry{};
    passwd* found = nullptr;
    // A user without an entry is no error to getpwuid_r: it returns 0 and leaves `found` null.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return {};
    // The entry's texts lie in `buffer`, which goes at the return, so they are copied into
    // QStrings here.
    return {QString::fromLocal8Bit(found->pw_name ? found->pw_name : ""),
            QString::fromLocal8Bit(found->pw_gecos ? found->pw_gecos : "")};
}

QStringList& machineIDFiles()
{
    static QStringList paths;
    return paths;
}

// Whole pages in a byte count: 10000 bytes at 4096 a page give 2. The cap is applied before the
// cast, since converting a double beyond the range of qint32 is undefined.
qint32 pagesOf(double bytes, qint32 pageSize)
{
    if (pageSize <= 0)
        return 0;
    return qint32(std::min<double>(bytes / pageSize, std::numeric_limits<qint32>::max()));
}

} // namespace

QString OSName()
{
    const QString name = osReleaseValue(QStringLiteral("NAME"));
    return name.isEmpty() ? QSysInfo::kernelType() : name;
}

QString OSVersionString()
{
    for (const char* key : {"VERSION", "VERSION_ID"}) {
        if (const QString value = osReleaseValue(QString::fromLatin1(key)); !value.isEmpty())
            return value;
    }
    return QSysInfo::kernelVersion();
}

QString ComputerName()
{
    return QSysInfo::machineHostName();
}

QString ShortUsername()
{
    return runningAccount().login;
}

QString UserName()
{
    const Account account = runningAccount();
    return FullNameFromAccountComment(account.comment, account.login);
}

// With the comment "& Admin,Room 5" and the login "site", the first field is "& Admin" and the
// result "Site Admin". With an empty login the "&" is simply dropped.
QString FullNameFromAccountComment(const QString& comment, const QString& login)
{
    // The comment lists the full name first, then office and telephone details.
    QString fullName = comment.section(QLatin1Char(','), 0, 0);
    if (fullName.contains(QLatin1Char('&'))) {
        QString capitalised = login;
        if (!capitalised.isEmpty())
            capitalised[0] = capitalised[0].toUpper();
        fullName.replace(QLatin1Char('&'), capitalised);
    }
    return fullName.trimmed();
}

QString MacModel()
{
    const QString vendor = readTrimmed(QStringLiteral("/sys/class/dmi/id/sys_vendor"));
    const QString product = readTrimmed(QStringLiteral("/sys/class/dmi/id/product_name"));
    // Trimming removes the joining space when either name is missing.
    return (vendor + u' ' + product).trimmed();
}

QString MacUUID()
{
    return readTrimmed(QStringLiteral("/sys/class/dmi/id/product_uuid"));
}

QString CPUBrandString()
{
    for (const QString& line : readTrimmed(QStringLiteral("/proc/cpuinfo")).split(u'\n')) {
        // The first match ends the search, and the value is all that follows the first colon,
        // later colons included.
        if (line.startsWith(QStringLiteral("model name")))
            return line.section(u':', 1).trimmed();
    }
    return {};
}

QString MACAddressString()
{
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        const auto flags = interface.flags();
        if (flags.testFlag(QNetworkInterface::IsUp) && !flags.testFlag(QNetworkInterface::IsLoopBack) &&
            !interface.hardwareAddress().isEmpty())
            return interface.hardwareAddress();
    }
    return {};
}

QString MachineID()
{
    const QStringList& installed = machineIDFiles();
    // Installed paths replace the system's files altogether; they are not tried in addition.
    const QStringList paths = installed.isEmpty() ? QStringList{QStringLiteral("/etc/machine-id"),
                                                                QStringLiteral("/var/lib/dbus/machine-id")}
                                                  : installed;
    QByteArray id;
    for (const QString& path : paths) {
        id = readTrimmed(path).toLatin1();
        // A file that is missing, unreadable or blank passes the turn to the next path.
        if (!id.isEmpty())
            break;
    }
    // Without this, all machines lacking an ID would share one identifier.
    if (id.isEmpty())
        return {};
    // The 128-bit ID itself is the key, as the system keeps it; a file that
    // holds something else keys with its text.
    static const QRegularExpression hexID(QStringLiteral("^[0-9a-fA-F]{32}$"));
    // Decoding turns the 32 digits into 16 key bytes, so upper and lower case give the same key.
    const QByteArray key = hexID.match(QString::fromLatin1(id)).hasMatch() ? QByteArray::fromHex(id) : id;
    QByteArray hash = QMessageAuthenticationCode::hash(AppIdentity::bundleIdentifier().toUtf8(), key,
                                                       QCryptographicHash::Sha256)
                          .left(16);
    // The upper half of byte 6 is replaced, so 0x9B becomes 0x4B. In byte 8 just the top two bits
    // change, so 0xE5 becomes 0xA5.
    hash[6] = char((hash[6] & 0x0F) | 0x40); // version 4
    hash[8] = char((hash[8] & 0x3F) | 0x80); // the RFC 4122 variant
    return QString::fromLatin1(hash.toHex());
}

void installMachineIDFiles(const QStringList& paths)
{
    machineIDFiles() = paths;
}

qint32 ProcessorCount()
{
    // A failed sysconf gives -1, which is raised to 1.
    return qint32(std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN)));
}

double PhysicalRAM()
{
    return memInfoBytes(QStringLiteral("MemTotal"));
}

double AvailableRAM()
{
    return memInfoBytes(QStringLiteral("MemAvailable"));
}

double LogicalRAM()
{
    return memInfoBytes(QStringLiteral("MemTotal")) + memInfoBytes(QStringLiteral("SwapTotal"));
}

qint64 VolumeFreeSize()
{
    return QStorageInfo::root().bytesAvailable();
}

TaskInfo CurrentTaskInfo()
{
    TaskInfo info;
    const double pageSize = double(::sysconf(_SC_PAGESIZE));
    // The first two numbers of statm are the total and the resident size in pages. With 4096-byte
    // pages, "2500 800" gives 10240000 and 3276800 bytes; an unreadable file gives 0 for both.
    const QStringList pages = readTrimmed(QStringLiteral("/proc/self/statm")).split(u' ');
    info.virtualSize = pages.value(0).toDouble() * pageSize;
    info.residentSize = pages.value(1).toDouble() * pageSize;
    rusage usage{};
    if (::getrusage(RUSAGE_SELF, &usage) == 0) {
        // Linux gives ru_maxrss in kilobytes. The product is capped at 4294967295, the most a
        // quint32 holds.
        info.pageIns = double(usage.ru_majflt);
        info.maxResidentSize =
            quint32(std::min<double>(double(usage.ru_maxrss) * 1024.0, std::numeric_limits<quint32>::max()));
    }
    return info;
}

VMStatistics CurrentVMStatistics()
{
    VMStatistics statistics;
    // Set first, since the page counts below divide by it.
    statistics.pageSize = qint32(::sysconf(_SC_PAGESIZE));
    statistics.freePages = pagesOf(memInfoBytes(QStringLiteral("MemFree")), statistics.pageSize);
    statistics.inactivePages = pagesOf(memInfoBytes(QStringLiteral("Inactive")), statistics.pageSize);
    statistics.activePages = pagesOf(memInfoBytes(QStringLiteral("Active")), statistics.pageSize);
    statistics.wiredPages = pagesOf(memInfoBytes(QStringLiteral("Unevictable")), statistics.pageSize);
    return statistics;
}

QList<NetworkInterface> NetworkInterfaces()
{
    QList<NetworkInterface> interfaces;
    // Nothing is filtered here, unlike in MACAddressString: loopback interfaces and those that are
    // down are listed too.
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        NetworkInterface entry;
        entry.hardwareAddress = interface.hardwareAddress();
        const QList<QNetworkAddressEntry> addresses = interface.addressEntries();
        // An interface without an address stays in the list with its address and mask empty.
        if (!addresses.isEmpty()) {
            entry.ipAddress = addresses.front().ip().toString();
            entry.subnetMask = addresses.front().netmask().toString();
        }
        interfaces.append(entry);
    }
    return interfaces;
}

} // namespace krax::platform::SystemInformation
