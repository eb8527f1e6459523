#include "ApplicationTest.h"
#include "FakeSystemFiles.h"
#include "PumpUntil.h"
#include "QtPrinters.h"
#include "StandardErrorCapture.h"
#include "platform/MemoryHeadroom.h"
#include "platform/WindowRegistry.h"

#include <QBackingStore>
#include <QDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

using krax::app::App;
using krax::platform::FolderItem;
namespace MemoryHeadroom = krax::platform::MemoryHeadroom;
namespace Startup = krax::app::Startup;

namespace {

// The machine's memory sets no limit unless a test scripts one.
class DocumentsTest : public krax::test::ApplicationTest
{
protected:
    void SetUp() override
    {
        ApplicationTest::SetUp();
        MemoryHeadroom::install([] { return MemoryHeadroom::Headroom(); });
    }
    void TearDown() override
    {
        MemoryHeadroom::install({});
        ApplicationTest::TearDown();
    }
};

// A launch naming `count` level-set files in the folder; whether they exist
// does not matter to how many windows are asked for.
QStringList launchOf(const QString& folder, int count)
{
    QStringList paths;
    paths.reserve(count);
    for (int index = 0; index < count; ++index)
        paths.append(QStringLiteral("%1/Level Set %2.plist").arg(folder).arg(index, 5, 10, QLatin1Char('0')));
    return paths;
}

QStringList windowsFor(const QStringList& paths)
{
    QStringList calls;
    for (const QString& path : paths)
        calls.append("NewMainWindow(" + path + ", false)");
    return calls;
}

const QString kBeyondTheLimit =
    "KRAX Daror Editor opens at most 200 files at a time. Please open the others in smaller groups.";
const QString kNoMemory =
    "There was not enough memory to open them. Please close some windows and try again.";
const QString kNoMemoryAndNoWindow =
    "There was not enough memory to open them. Please free some memory and try again.";
constexpr qint64 kPlenty = qint64(1) << 40;

} // namespace

TEST_F(DocumentsTest, DocumentsHeldDuringStartUpOpenInArrivalOrderOnceItHasEnded)
{
    const FolderItem first(homePath() + "/first.plist");
    const FolderItem second(homePath() + "/second.plist");
    application().OpenDocument(first);
    application().NewDocument();
    application().OpenDocument(second);
    EXPECT_TRUE(services.calls.isEmpty()) << "nothing is opened while start-up runs";

    endStartUp();

    EXPECT_EQ(services.calls, (QStringList{"NewMainWindow(" + first.path() + ", false)",
                                           "NewMainWindow(" + second.path() + ", false)"}));
    const QList<std::optional<FolderItem>> held = {first, std::nullopt, second};
    EXPECT_EQ(Startup::HaltedDocuments(), held) << "the list is kept as it was";
}

TEST_F(DocumentsTest, AfterStartUpADocumentOpensAtOnce)
{
    endStartUp();
    const FolderItem file(homePath() + "/levels.plist");

    application().OpenDocument(file);

    EXPECT_EQ(services.calls, QStringList{"NewMainWindow(" + file.path() + ", false)"});
    EXPECT_TRUE(Startup::HaltedDocuments().isEmpty());
}

TEST_F(DocumentsTest, ANewDocumentShowsAPreparedEditorWindowEvenAHiddenOne)
{
    endStartUp();
    krax::test::DocumentWindow other("Other");
    krax::test::DocumentWindow editor("Editor");
    other.show();
    editor.show();
    editor.hide();
    other.raise();
    services.preparedEditor = &editor;

    application().NewDocument();

    EXPECT_TRUE(editor.isVisible());
    EXPECT_TRUE(services.calls.isEmpty()) << "no further window is made";
}

TEST_F(DocumentsTest, ANewDocumentWithoutAPreparedEditorWindowOpensAnUntitledOne)
{
    endStartUp();
    krax::test::DocumentWindow other("Other");
    other.show();

    application().NewDocument();

    EXPECT_EQ(services.calls, QStringList{"NewMainWindow(none, false)"});
}

TEST_F(DocumentsTest, ALaterLaunchHandsOverItsDocumentsOrAsksForANewOne)
{
    const QString first = homePath() + "/a.plist";
    const QString second = homePath() + "/b.plist";

    // During start-up both kinds are held.
    application().DocumentsArrived({first, second});
    application().DocumentsArrived({});
    EXPECT_TRUE(services.calls.isEmpty());
    EXPECT_EQ(Startup::HaltedDocuments().size(), 3);

    endStartUp();
    services.calls.clear();
    application().DocumentsArrived({second});
    application().DocumentsArrived({});

    EXPECT_EQ(services.calls,
              (QStringList{"NewMainWindow(" + second + ", false)", "NewMainWindow(none, false)"}));
}

TEST_F(DocumentsTest, TheLaunchDocumentsAreTheArgumentsThatAreNotOptions)
{
    const QString here = QDir::currentPath();
    struct Case
    {
        QStringList arguments; // after the program's own name
        QStringList documents;
    };
    const Case cases[] = {
        {{}, {}},
        {{"levels.plist"}, {here + "/levels.plist"}},
        {{"/abs/one.plist", "sub/../two.plist"}, {"/abs/one.plist", here + "/two.plist"}},
        {{"-v", "--flag", "x.plist"}, {here + "/x.plist"}},
        {{"--", "-dash.plist", "--"}, {here + "/-dash.plist", here + "/--"}},
        {{"", "a.plist"}, {here + "/a.plist"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        EXPECT_EQ(App::DocumentPaths(QStringList{"krax-daror-editor"} + c.arguments), c.documents);
    }
}

// A launch naming thousands of files once opened a window for each until
// memory ran out. Only the first ones open, whether the launch is the
// program's own (held while start-up runs) or a later one handed over, and
// the user hears once how many were left.
TEST_F(DocumentsTest, ALaunchOpensAtMostItsLimitAndSaysOnceHowManyItLeft)
{
    const struct
    {
        const char* what;
        int count;
        bool duringStartUp;
        QStringList messages;
    } cases[] = {
        {"the program's own launch", 20000, true, {"19,800 files were not opened.\n\n" + kBeyondTheLimit}},
        {"a later launch", 20000, false, {"19,800 files were not opened.\n\n" + kBeyondTheLimit}},
        {"one file too many",
         201,
         false,
         {"1 file was not opened.\n\nKRAX Daror Editor opens at most 200 files at a time. Please open it on "
          "its "
          "own."}},
        {"as many as the limit", 200, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Startup::testing::reset();
        services.calls.clear();
        messages.clear();
        const QStringList paths = launchOf(homePath(), c.count);

        if (c.duringStartUp) {
            application().OpenLaunchDocuments(paths);
            EXPECT_TRUE(services.calls.isEmpty());
            EXPECT_EQ(Startup::HaltedDocuments().size(), App::kMaxDocumentsPerLaunch);
            EXPECT_TRUE(messages.isEmpty()) << "told once the held ones are open";
            endStartUp();
        } else {
            endStartUp();
            application().DocumentsArrived(paths);
        }

        EXPECT_EQ(services.calls,
                  windowsFor(paths.first(std::min<qsizetype>(c.count, App::kMaxDocumentsPerLaunch))));
        EXPECT_EQ(messages, c.messages);
    }
}

// Memory running out as a window is made, or too little of it left before
// one is begun, stops the launch there: the program carries on with the
// windows it has, says once how many files were left, and opens the next
// launch as usual once memory is back.
TEST_F(DocumentsTest, RunningOutOfMemoryStopsTheLaunchAndTheProgramGoesOn)
{
    const struct
    {
        const char* what;
        int count;
        bool duringStartUp;
        QString message;
    } launches[] = {
        {"a later launch", 5, false, "3 files were not opened.\n\n" + kNoMemory},
        {"the program's own launch, opened after start-up", 5, true,
         "3 files were not opened.\n\n" + kNoMemory},
        {"a launch beyond the limit", 250, false,
         "248 files were not opened.\n\nThere was not enough memory to open 198 of them. Please close some "
         "windows and try again.\n\nKRAX Daror Editor opens at most 200 files at a time, and 50 of them were "
         "beyond it. Please open the others in smaller groups."},
    };
    enum class Shortage
    {
        ThrownWhileMaking, // making the third window throws std::bad_alloc
        NoHeadroomLeft,    // the headroom is gone before the third window
    };
    // Windows the program had open already: with none shown the program
    // would quit once the message has gone, and with one closing it would.
    krax::test::DocumentWindow open("Open");
    krax::test::DocumentWindow other("Other");
    open.show();
    other.show();
    for (const Shortage shortage : {Shortage::ThrownWhileMaking, Shortage::NoHeadroomLeft}) {
        for (const auto& c : launches) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(shortage == Shortage::ThrownWhileMaking ? "thrown while making"
                                                                 : "no headroom left");
            Startup::testing::reset();
            services.calls.clear();
            messages.clear();
            int windowsMade = 0;
            int headroomReadings = 0;
            if (shortage == Shortage::ThrownWhileMaking) {
                services.whileMakingWindow = [&windowsMade] {
                    if (++windowsMade == 3)
                        throw std::bad_alloc();
                };
            } else {
                // Asked once before each window, and only once windows are made.
                MemoryHeadroom::install([&headroomReadings] {
                    return MemoryHeadroom::Headroom{std::nullopt, ++headroomReadings >= 3 ? 0 : kPlenty};
                });
            }
            const QStringList paths = launchOf(homePath(), c.count);

            if (c.duringStartUp)
                application().OpenLaunchDocuments(paths);
            else
                endStartUp();
            bool quit = false;
            const QByteArray logged = krax::test::captureStandardError([&] {
                quit = quitsWhile([&] {
                    if (c.duringStartUp)
                        endStartUp();
                    else
                        application().DocumentsArrived(paths);
                });
            });

            EXPECT_FALSE(quit) << "no crash report, no quitting";
            EXPECT_EQ(services.calls, windowsFor(paths.first(2)));
            EXPECT_EQ(messages, QStringList{c.message});
            // The log keeps it too, for a later bug report.
            EXPECT_TRUE(
                logged.contains("krax-daror-editor: " + QString(c.message).replace("\n\n", " ").toUtf8()))
                << logged.constData();

            services.whileMakingWindow = nullptr;
            MemoryHeadroom::install([] { return MemoryHeadroom::Headroom{kPlenty, kPlenty}; });
            services.calls.clear();
            messages.clear();
            application().DocumentsArrived({paths.last()});
            EXPECT_EQ(services.calls, windowsFor({paths.last()}));
            EXPECT_TRUE(messages.isEmpty());
        }
    }
}

// The windows of one launch are all made before the first of them is
// painted, and a window takes its backing store only then: the memory a
// further window must find counts the stores still to come of those already
// made, not only what the process maps now. Once painted, a window's store
// is in what the process maps, and the headroom read has it.
TEST_F(DocumentsTest, TheWindowsOfALaunchCountTheMemoryTheyWillTakeWhenPainted)
{
    const QSize windowSize(400, 300);
    krax::test::DocumentWindow open("Open");
    open.resize(windowSize);
    open.show();
    ASSERT_TRUE(
        krax::test::pumpUntil([&open, windowSize] { return open.backingStore()->size() == windowSize; }));
    const qint64 pixels = qint64(windowSize.width() * open.devicePixelRatio()) *
                          qint64(windowSize.height() * open.devicePixelRatio());
    const qint64 perWindow = pixels * 4 + App::kWindowMemoryAllowance;
    const struct
    {
        const char* what;
        // Room for three windows beyond the reserve.
        MemoryHeadroom::Headroom headroom;
    } bounds[] = {
        {"the system's memory", {std::nullopt, App::kMemoryReserve + 3 * perWindow}},
        {"the address space", {App::kMemoryReserve + 3 * perWindow, std::nullopt}},
        {"the tighter of both", {App::kMemoryReserve + 3 * perWindow, App::kMemoryReserve + 5 * perWindow}},
    };
    endStartUp();
    for (const auto& bound : bounds) {
        SCOPED_TRACE(bound.what);
        MemoryHeadroom::install([&bound] { return bound.headroom; });
        std::vector<std::unique_ptr<krax::test::DocumentWindow>> made;
        services.whileMakingWindow = [&made, windowSize] {
            auto window = std::make_unique<krax::test::DocumentWindow>("Made");
            window->resize(windowSize);
            window->show();
            made.push_back(std::move(window));
        };
        services.calls.clear();
        messages.clear();
        const QStringList paths = launchOf(homePath(), 6);

        EXPECT_FALSE(quitsWhile([&] { application().DocumentsArrived(paths); }));
        EXPECT_EQ(services.calls, windowsFor(paths.first(3)));
        EXPECT_EQ(messages, QStringList{"3 files were not opened.\n\n" + kNoMemory});

        // Painted now; the same headroom has room for three more.
        ASSERT_TRUE(krax::test::pumpUntil([&made, windowSize] {
            return std::all_of(made.begin(), made.end(), [windowSize](const auto& window) {
                return window->backingStore()->size() == windowSize;
            });
        }));
        services.calls.clear();
        messages.clear();
        EXPECT_FALSE(quitsWhile([&] { application().DocumentsArrived(paths.mid(3)); }));
        EXPECT_EQ(services.calls, windowsFor(paths.mid(3)));
        EXPECT_TRUE(messages.isEmpty());
        services.whileMakingWindow = nullptr;
    }
}

// A proc file system of the test's own in a temporary folder, as a machine
// with 22 GiB available, no address-space limit and a memory cgroup whose
// limit file holds `limit`; with no limit text, the file cannot be opened.
class ProcWithCgroupLimit : public krax::test::FakeSystemFiles
{
public:
    explicit ProcWithCgroupLimit(const std::optional<QByteArray>& limit)
    {
        write("proc/self/status", "Name:\tkrax-daror-edit\nVmSize:\t  300000 kB\nThreads:\t5\n");
        write("proc/meminfo", "MemTotal:       32000000 kB\nMemAvailable:   23068672 kB\n");
        write("proc/self/cgroup", "0::/app\n");
        // The table writes a blank in a path as an octal escape.
        write("proc/self/mountinfo", "35 24 0:30 / " + root().toUtf8().replace(" ", "\\040") +
                                         "/cgroup rw,nosuid shared:9 - cgroup2 cgroup2 rw,nsdelegate\n");
        write("cgroup/app/memory.current", "104857600\n");
        // A folder where the file belongs: there, and not readable as a file.
        write(limit ? QStringLiteral("cgroup/app/memory.max") : QStringLiteral("cgroup/app/memory.max/x"),
              limit.value_or(QByteArray()));
    }
};

// Where the process's memory cannot be weighed (no /proc to read, a cgroup
// limit that does not read as one), a launch opens no more windows than fit
// under the tightest limit the program starts with, counting those open
// already. The rest are not opened, and the user is told why: the program
// could not find out how much memory it may use, not that memory ran short.
// Once the figures can be read again, the next launch opens.
TEST_F(DocumentsTest, WhereMemoryCannotBeWeighedOnlyTheWindowsKnownToFitOpen)
{
    endStartUp();
    krax::test::DocumentWindow open("Open");
    open.show();
    std::vector<std::unique_ptr<krax::test::DocumentWindow>> made;
    services.whileMakingWindow = [&made] {
        made.push_back(std::make_unique<krax::test::DocumentWindow>("Made"));
        made.back()->show();
    };
    const qsizetype fit = App::kWindowsWithoutReadings - krax::platform::WindowRegistry::instance().count();
    ASSERT_GT(fit, 0);
    const QString unknown = "KRAX Daror Editor could not find out how much memory it may use, so it keeps no "
                            "more than 3 windows open, and did not open ";
    const QString closeSome = " Please close some windows and try again.";
    const struct
    {
        const char* what;
        MemoryHeadroom::Probe probe;
    } readings[] = {
        {"nothing read",
         [] {
             return MemoryHeadroom::Headroom{std::nullopt, std::nullopt, false};
         }},
        // A figure that was read still counts, and here it leaves plenty.
        {"some figures read",
         [] {
             return MemoryHeadroom::Headroom{kPlenty, std::nullopt, false};
         }},
        {"an empty cgroup limit file",
         [proc = std::make_shared<ProcWithCgroupLimit>("")] {
             return MemoryHeadroom::FromReadings(MemoryHeadroom::Read(proc->sources()));
         }},
        {"a cgroup limit file of garbage",
         [proc = std::make_shared<ProcWithCgroupLimit>("\x01\xfe lots\n")] {
             return MemoryHeadroom::FromReadings(MemoryHeadroom::Read(proc->sources()));
         }},
        {"an unreadable cgroup limit file",
         [proc = std::make_shared<ProcWithCgroupLimit>(std::nullopt)] {
             return MemoryHeadroom::FromReadings(MemoryHeadroom::Read(proc->sources()));
         }},
    };
    const struct
    {
        qsizetype count;
        QString message;
    } launches[] = {
        {fit + 7, "7 files were not opened.\n\n" + unknown + "them." + closeSome},
        {fit + 1, "1 file was not opened.\n\n" + unknown + "it." + closeSome},
        {250,
         QString::number(250 - fit) + " files were not opened.\n\n" + unknown + QString::number(200 - fit) +
             " of them." + closeSome +
             "\n\nKRAX Daror Editor opens at most 200 files at a time, and 50 of them were beyond it. Please "
             "open the others in smaller groups."},
    };
    for (const auto& reading : readings) {
        SCOPED_TRACE(reading.what);
        MemoryHeadroom::install(reading.probe);
        ASSERT_FALSE(MemoryHeadroom::Current().complete);
        ASSERT_NE(MemoryHeadroom::Current().memory, 0) << "no shortage to blame";
        for (const auto& launch : launches) {
            SCOPED_TRACE(launch.count);
            services.calls.clear();
            messages.clear();
            made.clear();
            const QStringList paths = launchOf(homePath(), int(launch.count));

            bool quit = false;
            const QByteArray logged = krax::test::captureStandardError(
                [&] { quit = quitsWhile([&] { application().DocumentsArrived(paths); }); });

            EXPECT_FALSE(quit);
            EXPECT_EQ(services.calls, windowsFor(paths.first(fit)));
            EXPECT_EQ(messages, QStringList{launch.message});
            // The log keeps it too, for a later bug report.
            EXPECT_TRUE(logged.contains("krax-daror-editor: " +
                                        QString(launch.message).replace("\n\n", " ").toUtf8()))
                << logged.constData();
        }
    }

    MemoryHeadroom::install([] { return MemoryHeadroom::Headroom{kPlenty, kPlenty, true}; });
    made.clear();
    services.calls.clear();
    messages.clear();
    const QStringList paths = launchOf(homePath(), 1);
    application().DocumentsArrived(paths);
    EXPECT_EQ(services.calls, windowsFor(paths));
    EXPECT_TRUE(messages.isEmpty());
    services.whileMakingWindow = nullptr;
}

// With no window shown there is none the user could close: the message says
// to free memory instead.
TEST_F(DocumentsTest, WithNoWindowOpenTheUserIsNotAskedToCloseWindows)
{
    endStartUp();
    MemoryHeadroom::install([] { return MemoryHeadroom::Headroom{0, kPlenty, true}; });
    const QStringList paths = launchOf(homePath(), 2);

    quitsWhile([&] { application().DocumentsArrived(paths); });

    EXPECT_TRUE(services.calls.isEmpty());
    EXPECT_EQ(messages, QStringList{"2 files were not opened.\n\n" + kNoMemoryAndNoWindow});
}

// Each cause of files left unopened has its own count and sentence, in the
// singular for one file, and the advice is one that can help: closing the
// only window shown ends the program, whether it is the window start-up
// opened or one the user kept.
TEST_F(DocumentsTest, TheMessageCountsEachCauseAndAdvisesWhatCanHelp)
{
    const QString closeSome = "Please close some windows and try again.";
    const QString freeSome = "Please free some memory and try again.";
    const struct
    {
        const char* what;
        int count;
        bool duringStartUp;
        int windowsShown;
        int windowsThatFit;
        QString message;
    } cases[] = {
        {"400 files, memory for 127 windows", 400, false, 2, 127,
         "273 files were not opened.\n\nThere was not enough memory to open 73 of them. " + closeSome +
             "\n\nKRAX Daror Editor opens at most 200 files at a time, and 200 of them were beyond it. "
             "Please "
             "open the others in smaller groups."},
        {"one file without memory for it", 1, false, 2, 0,
         "1 file was not opened.\n\nThere was not enough memory to open it. " + closeSome},
        {"one file of each cause", 201, false, 2, 199,
         "2 files were not opened.\n\nThere was not enough memory to open 1 of them. " + closeSome +
             "\n\nKRAX Daror Editor opens at most 200 files at a time, and 1 of them was beyond it. Please "
             "open it on its own."},
        {"the launch's files with no memory beside start-up's window", 3, true, 1, 0,
         "3 files were not opened.\n\nThere was not enough memory to open them. " + freeSome},
        {"one window kept open by the user", 3, false, 1, 0,
         "3 files were not opened.\n\nThere was not enough memory to open them. " + freeSome},
        {"one window kept, one opened by the launch", 3, false, 1, 1,
         "2 files were not opened.\n\nThere was not enough memory to open them. " + closeSome},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Startup::testing::reset();
        services.calls.clear();
        messages.clear();
        std::vector<std::unique_ptr<krax::test::DocumentWindow>> windows;
        for (int index = 0; index < c.windowsShown; ++index) {
            windows.push_back(std::make_unique<krax::test::DocumentWindow>("Shown"));
            windows.back()->show();
        }
        services.whileMakingWindow = [&windows] {
            windows.push_back(std::make_unique<krax::test::DocumentWindow>("Made"));
            windows.back()->show();
        };
        int readings = 0;
        MemoryHeadroom::install([&readings, &c] {
            return MemoryHeadroom::Headroom{std::nullopt, readings++ < c.windowsThatFit ? kPlenty : 0};
        });
        const QStringList paths = launchOf(homePath(), c.count);

        if (c.duringStartUp)
            application().OpenLaunchDocuments(paths);
        else
            endStartUp();
        quitsWhile([&] {
            if (c.duringStartUp)
                endStartUp();
            else
                application().DocumentsArrived(paths);
        });

        EXPECT_EQ(services.calls.size(), c.windowsThatFit);
        EXPECT_EQ(messages, QStringList{c.message});
        services.whileMakingWindow = nullptr;
    }
}
