#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// What the running system says about itself, one value per call, for the
// bug reports. Every value is read afresh from the kernel's files (/proc,
// /sys, /etc), the C library or Qt; a value the system does not give is the
// empty text or 0. Nothing here runs a program, and nothing touches a widget,
// so every call may be made from any thread.
namespace krax::platform::SystemInformation {

// NAME of /etc/os-release ("Debian GNU/Linux"), else the kernel's name.
QString OSName();
// VERSION of /etc/os-release ("12 (bookworm)"), else its VERSION_ID, else the
// kernel's release.
QString OSVersionString();
QString ComputerName();  // the host name
QString ShortUsername(); // the login name of the running user
// The running user's full name from the account's passwd entry; empty when
// it gives none.
QString UserName();
// The full name in an account's passwd comment (GECOS): its first
// comma-separated field, where "&" stands for the login name with a capital
// first letter.
QString FullNameFromAccountComment(const QString& comment, const QString& login);
// The machine's vendor and product name from the firmware tables.
QString MacModel();
// The machine's product UUID from the firmware tables (readable by root
// alone on most systems; empty otherwise).
QString MacUUID();
// The "model name" of the first processor in /proc/cpuinfo.
QString CPUBrandString();
// The hardware address of the first interface that is up and not a loopback.
QString MACAddressString();
// An identifier of this machine for this program alone: the machine's ID
// (/etc/machine-id, else /var/lib/dbus/machine-id) is confidential and never
// leaves the computer, so this is HMAC-SHA256 keyed with it over the
// program's bundle identifier, cut to 128 bits and marked as a random UUID,
// in 32 lowercase hex digits, as systemd's application-specific IDs are made.
// The same on every run; empty when the machine has no ID.
QString MachineID();
// Reads the machine's ID from the first of `paths` that gives one from now on;
// an empty list restores the system's files. Tests point it at a fixture;
// set it before any report is built.
void installMachineIDFiles(const QStringList& paths);
qint32 ProcessorCount(); // the processors online
double PhysicalRAM();    // MemTotal, in bytes
double AvailableRAM();   // MemAvailable, in bytes
double LogicalRAM();     // MemTotal plus SwapTotal, in bytes
// The bytes free to the user on the volume that holds the root folder.
qint64 VolumeFreeSize();

// The statistics of the running program.
struct TaskInfo
{
    double residentSize = 0;     // bytes
    double virtualSize = 0;      // bytes
    double pageIns = 0;          // major page faults: pages read in from disk
    quint32 maxResidentSize = 0; // the largest resident size so far, in bytes (capped)
};
TaskInfo CurrentTaskInfo();

// The memory of the whole computer in pages.
struct VMStatistics
{
    qint32 pageSize = 0;
    qint32 freePages = 0;
    qint32 inactivePages = 0;
    qint32 activePages = 0;
    qint32 wiredPages = 0; // memory that cannot be paged out (Unevictable)
};
VMStatistics CurrentVMStatistics();

// One network interface with its first address.
struct NetworkInterface
{
    QString ipAddress;
    QString hardwareAddress;
    QString subnetMask;
};
QList<NetworkInterface> NetworkInterfaces();

} // namespace krax::platform::SystemInformation
