#include "ApplicationTest.h"
#include "QtPrinters.h"

#include <QDir>

#include <gtest/gtest.h>

using krax::app::App;
using krax::platform::FolderItem;
namespace Startup = krax::app::Startup;

namespace {

using DocumentsTest = krax::test::ApplicationTest;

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
