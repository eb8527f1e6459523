/*
 * Builds the plain-text system report as one list of lines that is joined at the end. Small
 * helpers turn sizes, dates, files under /proc and /sys and the output of command-line tools into
 * text, and GetSystemProfile puts the results into sections of a fixed order. A helper that reads
 * a file or runs a tool answers an empty string on failure, and the detailed blocks are dropped
 * when empty, so a missing source never stops the report. Nothing is kept between calls;
 * onGuiThread settles the two points where the calling thread matters, the object count and the
 * log reading.
 */
#include "bugreport/SystemReport.h"

#include "foundation/files/FileErrorText.h"
#include "foundation/files/TextFileReading.h"
#include "foundation/process/NSTaskTVX.h"
#include "foundation/util/ExtensionDate.h"
#include "foundation/util/UniversalExtension.h"
#include "platform/AppIdentity.h"
#include "platform/SystemInformation.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <malloc.h>

namespace krax::bugreport::SystemReport {
namespace {

using foundation::Date;
namespace Info = platform::SystemInformation;

QString size(double bytes)
{
    return foundation::FolderItemExtension::FormatFileSize(
        bytes, foundation::FolderItemExtension::AutomaticUnit, true);
}

// Holds the unit at bytes, where size() leaves the choice of unit to the formatter, so the
// executable's size is given in full instead of in a larger unit.
QString byteCount(double bytes)
{
    return foundation::FolderItemExtension::FormatFileSize(bytes, foundation::FolderItemExtension::Bytes,
                                                           true);
}

// An invalid moment becomes no date, which DateString prints as "n/a". That happens with a file's
// birth time, since not every file system records one.
std::optional<Date> dateOf(const QDateTime& moment)
{
    if (!moment.isValid())
        return std::nullopt;
    return Date::fromQDateTime(moment.toLocalTime());
}

// The kernel ends each argument with a null byte. The last of them is cut off and the others
// become blanks, so "krax\0-v\0" reads "krax -v"; an argument that holds a blank itself can no
// longer be told from two arguments.
QString commandLine()
{
    QFile file(QStringLiteral("/proc/self/cmdline"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray arguments = file.readAll();
    if (arguments.endsWith('\0'))
        arguments.chop(1);
    return QString::fromLocal8Bit(arguments.replace('\0', ' '));
}

// Text of a file or tool brought to the program's line ends.
QString withLineFeeds(QString text)
{
    // The pairs have to go first: if lone carriage returns were replaced before them, "a\r\nb"
    // would come out as "a\n\nb", with an empty line that was not in the text.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

// False as well when no application object exists, so a caller that gets true may use
// QCoreApplication::instance() without a further check.
bool onGuiThread()
{
    const QCoreApplication* application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

// The first of the places where the tool is installed; empty for none.
QString toolPath(const QString& name)
{
    // Only these folders are searched, in this order, and the first executable match wins. The
    // PATH variable plays no part, so the user's environment cannot change which tool is run.
    for (const char* folder : {"/usr/bin/", "/bin/", "/usr/sbin/", "/sbin/"}) {
        const QString path = QString::fromLatin1(folder) + name;
        if (QFileInfo(path).isExecutable())
            return path;
    }
    return {};
}

// What the tool wrote to its standard output; empty when it is missing or
// could not be run. Run directly by its path, never through a shell.
QString toolOutput(const QString& name, const QStringList& arguments)
{
    const QString path = toolPath(name);
    if (path.isEmpty())
        return {};
    foundation::NSTaskTVX task;
    task.Run(path, arguments, true);
    return task.hadError() ? QString() : withLineFeeds(task.result().toString()).trimmed();
}

// A missing or unreadable file gives the same empty string as an empty one; the callers take it as
// "leave this entry out".
QString fileText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return withLineFeeds(QString::fromUtf8(file.readAll())).trimmed();
}

// The program's lines of the system journal, else the whole system log file.
QString systemLog()
{
    // --quiet matters for the test below: without it journalctl prints a notice when it has no
    // entries, and that notice would pass for a log and keep the system log file from being tried.
    const QString journal =
        toolOutput(QStringLiteral("journalctl"),
                   {QStringLiteral("--no-pager"), QStringLiteral("--quiet"), QStringLiteral("--lines=500"),
                    QStringLiteral("--identifier=") + platform::AppIdentity::executableName()});
    // Empty covers three cases alike: the tool is missing, its run failed, or the journal has no
    // lines under this program's name. Each one falls through to the log file.
    if (!journal.isEmpty())
        return journal;
    const platform::FolderItem logFile(QStringLiteral("/var/log/syslog"));
    if (!logFile.exists())
        return {};
    foundation::Text text;
    // A message box can only be shown from the GUI thread.
    if (!foundation::FolderItemExtension::ReadContentsSmartTVX(logFile, text, std::nullopt, onGuiThread(),
                                                               true, true))
        return {};
    return text.toString();
}

// The machine's own account of its hardware and software, one block per source.
QString machineReport()
{
    QStringList blocks;
    // A source without text leaves no trace, not even its title, so the blocks joined at the end
    // have no gaps between them.
    const auto add = [&blocks](const QString& title, const QString& text) {
        if (!text.isEmpty())
            blocks.append(title + QStringLiteral(":\n") + text);
    };
    add(QStringLiteral("uname -a"), toolOutput(QStringLiteral("uname"), {QStringLiteral("-a")}));
    add(QStringLiteral("/etc/os-release"), fileText(QStringLiteral("/etc/os-release")));
    add(QStringLiteral("lscpu"), toolOutput(QStringLiteral("lscpu"), {}));
    add(QStringLiteral("/proc/meminfo"), fileText(QStringLiteral("/proc/meminfo")));
    QStringList firmware;
    // Each entry is a small file of its own and some may be unreadable for the user. Those are
    // skipped one by one; if none can be read, the joined text is empty and add() drops the whole
    // block.
    for (const char* entry :
         {"sys_vendor", "product_name", "product_version", "bios_vendor", "bios_version"}) {
        const QString value = fileText(QStringLiteral("/sys/class/dmi/id/") + QString::fromLatin1(entry));
        if (!value.isEmpty())
            firmware.append(QString::fromLatin1(entry) + QStringLiteral(": ") + value);
    }
    add(QStringLiteral("/sys/class/dmi/id"), firmware.join(u'\n'));
    add(QStringLiteral("ip address"),
        toolOutput(QStringLiteral("ip"), {QStringLiteral("-brief"), QStringLiteral("address")}));
    return blocks.join(QStringLiteral("\n\n"));
}

QString versionNumbers()
{
    QStringList parts = platform::AppIdentity::version().split(u'.');
    while (parts.size() < 3)
        parts.append(QStringLiteral("0"));
    QStringList numbers;
    for (const QString& part : parts.mid(0, 3))
        numbers.append(QString::number(qint32(foundation::UniversalExtension::leadingNumber(part))));
    // The non-release number: this program has no pre-release builds.
    numbers.append(QStringLiteral("0"));
    return numbers.join(u'.');
}

} // namespace

QString DateString(const std::optional<Date>& date)
{
    if (!date)
        return QStringLiteral("n/a");
    return foundation::ExtensionDate::NiceDateTVX(*date, false, true);
}

// With a limit of 3, "abcde" gives "...cde" and "ab" gives "...ab".
QString LogTail(const QString& log, qsizetype limit)
{
    return QStringLiteral("...") + (log.size() > limit ? log.right(limit) : log);
}

// Most sections end with an empty entry, which the final join turns into a blank line before the
// next heading. The network section adds none because it can be the last, so the detailed part
// opens with a blank line of its own. Keep to this when adding a section.
QString GetSystemProfile(bool detailed)
{
    using foundation::UniversalExtension::ToEnglishTVX;
    QStringList lines;
    // mallinfo2 has size_t fields, unlike the int fields of the older mallinfo, so heap use beyond
    // 2 GB does not wrap around.
    const struct mallinfo2 heap = ::mallinfo2();
    lines << QStringLiteral("==> Basic Information <==") << QStringLiteral("Version: ") + versionNumbers()
          << QStringLiteral("Retail Build: ") + ToEnglishTVX(true)
          << QStringLiteral("Available HDD: ") + size(double(Info::VolumeFreeSize()))
          << QStringLiteral("Available RAM: ") + size(Info::AvailableRAM())
          << QStringLiteral("Runtime.MemoryUsed: ") + size(double(heap.uordblks))
          // The widgets alive, as far as they can be counted: only on the GUI thread.
          << QStringLiteral("Runtime.ObjectCount: ") +
                 QString::number(onGuiThread() ? QCoreApplication::instance()->findChildren<QObject*>().size()
                                               : 0)
          << QString();

    const QDateTime built = platform::AppIdentity::buildDate();
    // dateOf(built) is dereferenced without a test of its own because that branch is reached only
    // for a valid date, for which dateOf always gives a value.
    lines << QStringLiteral("==> Version Information <==")
          << QStringLiteral("Current date: ") + DateString(Date())
          << QStringLiteral("Long Version: ") + platform::AppIdentity::programName() + u' ' +
                 platform::AppIdentity::version()
          << QStringLiteral("Short Version: ") + platform::AppIdentity::shortVersion()
          << QStringLiteral("Package Info: ") + platform::AppIdentity::bundleIdentifier()
          << QStringLiteral("Build Date: ") +
                 (built.isValid() ? foundation::ExtensionDate::NiceDateTVX(*dateOf(built), true, true)
                                  : QStringLiteral("n/a"))
          << QStringLiteral("Cocoa Build: ") + ToEnglishTVX(true) << QString();

    // These lines name the computer and its user and are written whether or not `detailed` is set,
    // so even the short report holds personal details.
    lines << QStringLiteral("==> Host Information <==")
          << QStringLiteral("Computer name: ") + Info::ComputerName()
          << QStringLiteral("Short Username: ") + Info::ShortUsername()
          << QStringLiteral("User Name: ") + Info::UserName()
          << QStringLiteral("Command Line: ") + commandLine() << QStringLiteral("OS Name: ") + Info::OSName()
          << QStringLiteral("OS Version: ") + Info::OSVersionString()
          << QStringLiteral("Mac Model: ") + Info::MacModel()
          << QStringLiteral("Mac UUID: ") + Info::MacUUID() << QString();

    lines << QStringLiteral("==> Executable Information <==");
    // The link leads to the running program's own file. If that file was deleted or replaced while
    // the program runs, the kernel adds " (deleted)" to the target, exists() answers false and the
    // section keeps only its heading.
    const QFileInfo executable(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget());
    if (executable.exists()) {
        lines << QStringLiteral("Executable Name: ") + executable.fileName()
              << QStringLiteral("Executable Path: ") + executable.absoluteFilePath()
              << QStringLiteral("Executable Size: ") + byteCount(double(executable.size()))
              << QStringLiteral("Executable Modification Date: ") +
                     DateString(dateOf(executable.lastModified()))
              << QStringLiteral("Executable Creation Date: ") + DateString(dateOf(executable.birthTime()));
    }
    lines << QString();

    lines << QStringLiteral("==> Hardware Information <==")
          << QStringLiteral("CPU Brand: ") + Info::CPUBrandString()
          << QStringLiteral("MAC Address: ") + Info::MACAddressString()
          << QStringLiteral("Machine ID: ") + Info::MachineID()
          << QStringLiteral("Processor Count: ") + QString::number(Info::ProcessorCount()) << QString();

    lines << QStringLiteral("==> Memory Information <==")
          << QStringLiteral("Physical RAM: ") + size(Info::PhysicalRAM())
          << QStringLiteral("Logical RAM: ") + size(Info::LogicalRAM());
    // Both samples are taken once and used for all the lines below, so the totals agree with the
    // single figures they are added up from.
    const Info::TaskInfo task = Info::CurrentTaskInfo();
    const Info::VMStatistics vm = Info::CurrentVMStatistics();
    // The memory counts are in pages. As a double the page size makes each product a
    // floating-point one, which cannot overflow an integer: 262144 free pages of 4096 bytes give
    // 1073741824 bytes.
    const double page = vm.pageSize;
    lines << QStringLiteral("Application Resident Size: ") + size(task.residentSize)
          << QStringLiteral("Application Virtual Size: ") + size(task.virtualSize)
          << QStringLiteral("Application Integral Max Resident Size: ") + size(double(task.maxResidentSize))
          << QStringLiteral("Application Page Ins: ") + QString::number(task.pageIns)
          << QStringLiteral("Computer Free Memory: ") + size(page * vm.freePages)
          << QStringLiteral("Computer Inactive Memory: ") + size(page * vm.inactivePages)
          << QStringLiteral("Computer Active Memory: ") + size(page * vm.activePages)
          << QStringLiteral("Computer Wired Memory: ") + size(page * vm.wiredPages)
          << QStringLiteral("Computer Total Free Memory: ") +
                 size(page * (double(vm.inactivePages) + double(vm.freePages)))
          << QStringLiteral("Computer Total Used Memory: ") +
                 size(page * (double(vm.activePages) + double(vm.wiredPages)))
          << QString();

    const QList<Info::NetworkInterface> interfaces = Info::NetworkInterfaces();
    lines << QStringLiteral("==> Network Information <==")
          << QStringLiteral("Network Interface count: ") + QString::number(interfaces.size());
    // The number in front of each line is the list index and starts at 0, so two interfaces appear
    // as "0>" and "1>" under a count of 2.
    for (qsizetype index = 0; index < interfaces.size(); ++index) {
        const QString number = QString::number(index);
        lines << number + QStringLiteral("> IPAddress: ") + interfaces[index].ipAddress
              << number + QStringLiteral("> MACAddress: ") + interfaces[index].hardwareAddress
              << number + QStringLiteral("> SubnetMask: ") + interfaces[index].subnetMask;
    }

    if (detailed) {
        lines << QString() << QStringLiteral("==> Detailed Information <==");
        // The log is cut to LogTail's default of 10000 characters, while the machine report below
        // goes in whole. Each heading is written only together with its text.
        if (const QString log = systemLog(); !log.isEmpty())
            lines << QStringLiteral("===> system.log <===") << LogTail(log);
        if (const QString report = machineReport(); !report.isEmpty())
            lines << QStringLiteral("===> Apple System Profiler <===") << report;
    }
    return lines.join(u'\n');
}

} // namespace krax::bugreport::SystemReport
