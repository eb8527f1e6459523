#include "ApplicationTest.h"
#include "QtPrinters.h"

#include <QDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <new>

using krax::app::App;
using krax::platform::FolderItem;
namespace Startup = krax::app::Startup;

namespace {

using DocumentsTest = krax::test::ApplicationTest;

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
        {"one file too many", 201, false, {"1 file was not opened.\n\n" + kBeyondTheLimit}},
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

// Memory running out as a window is made stops the launch there: the
// program carries on with the windows it has, says once how many files were
// left, and opens the next launch as usual.
TEST_F(DocumentsTest, RunningOutOfMemoryStopsTheLaunchAndTheProgramGoesOn)
{
    const struct
    {
        const char* what;
        int count;
        bool duringStartUp;
        QString message;
    } cases[] = {
        {"a later launch", 5, false, "3 files were not opened.\n\n" + kNoMemory},
        {"the program's own launch, opened after start-up", 5, true,
         "3 files were not opened.\n\n" + kNoMemory},
        {"a launch beyond the limit", 250, false, "248 files were not opened.\n\n" + kNoMemory},
    };
    // A window the program had open already: with none shown the program
    // would quit once the message has gone.
    krax::test::DocumentWindow open("Open");
    open.show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Startup::testing::reset();
        services.calls.clear();
        messages.clear();
        int windowsMade = 0;
        services.whileMakingWindow = [&windowsMade] {
            if (++windowsMade == 3)
                throw std::bad_alloc();
        };
        const QStringList paths = launchOf(homePath(), c.count);

        if (c.duringStartUp)
            application().OpenLaunchDocuments(paths);
        else
            endStartUp();
        const bool quit = quitsWhile([&] {
            if (c.duringStartUp)
                endStartUp();
            else
                application().DocumentsArrived(paths);
        });

        EXPECT_FALSE(quit) << "no crash report, no quitting";
        EXPECT_EQ(services.calls, windowsFor(paths.first(2)));
        EXPECT_EQ(messages, QStringList{c.message});

        services.whileMakingWindow = nullptr;
        services.calls.clear();
        messages.clear();
        application().DocumentsArrived({paths.last()});
        EXPECT_EQ(services.calls, windowsFor({paths.last()}));
        EXPECT_TRUE(messages.isEmpty());
    }
}
