#include "daror/CoreEngine.h"

#include "FileFixtures.h"
#include "PumpUntil.h"
#include "TempHomeTest.h"
#include "app/App.h"
#include "app/MenuRouter.h"
#include "app/menuMain.h"
#include "daror/wndDarorEditor.h"
#include "platform/WindowRegistry.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPointer>

#include <gtest/gtest.h>

namespace CoreEngine = krax::daror::CoreEngine;
using krax::daror::wndDarorEditor;
using krax::platform::FolderItem;
using krax::test::pathOf;

namespace {

// Two level-set files in a fresh home; every editor window a test leaves
// open is destroyed after it.
class CoreEngineTest : public krax::test::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        krax::test::touch(QDir(homePath()).filePath("a.plist"));
        krax::test::touch(QDir(homePath()).filePath("b.plist"));
    }
    void TearDown() override
    {
        for (wndDarorEditor* editor : editors())
            delete editor;
    }

    FolderItem file(const QString& name) const { return FolderItem(QDir(homePath()).filePath(name)); }

    // The editor windows, front to back.
    static QList<wndDarorEditor*> editors()
    {
        QList<wndDarorEditor*> found;
        for (QWidget* window : krax::platform::WindowRegistry::instance().windows()) {
            if (auto* editor = qobject_cast<wndDarorEditor*>(window))
                found.append(editor);
        }
        return found;
    }
    static wndDarorEditor* front() { return editors().value(0); }
    static bool becomesActive(QWidget& window)
    {
        return krax::test::pumpUntil([&window] { return window.isActiveWindow(); });
    }
};

TEST_F(CoreEngineTest, AFileAlreadyOpenIsBroughtForwardAndNotReloaded)
{
    CoreEngine::NewMainWindow(file("a.plist"), false);
    ASSERT_EQ(editors().size(), 1);
    QPointer<wndDarorEditor> holder = front();
    EXPECT_EQ(holder->windowTitle(), "a.plist");
    EXPECT_TRUE(holder->WindowHasBeenPrepared());
    holder->setWindowModified(true);

    CoreEngine::NewMainWindow(file("b.plist"), false);
    ASSERT_EQ(editors().size(), 2) << "a window with a file of its own takes no other";
    ASSERT_TRUE(becomesActive(*front()));
    ASSERT_NE(front(), holder);

    // The same file, reached by another path.
    CoreEngine::NewMainWindow(FolderItem(homePath() + "/sub/../a.plist"), false);
    EXPECT_EQ(editors().size(), 2);
    EXPECT_TRUE(becomesActive(*holder));
    EXPECT_EQ(front(), holder);
    EXPECT_TRUE(holder->isWindowModified()) << "its changes stay";
    EXPECT_EQ(holder->GetWindowFileTVX(), file("a.plist"));
}

TEST_F(CoreEngineTest, AnUntouchedUntitledWindowTakesTheFile)
{
    CoreEngine::NewMainWindow(std::nullopt, false);
    ASSERT_EQ(editors().size(), 1);
    wndDarorEditor* untitled = front();
    EXPECT_EQ(untitled->windowTitle(), "Untitled");
    EXPECT_EQ(untitled->lblLevelSet()->text(), "New level set");

    CoreEngine::NewMainWindow(file("a.plist"), false);
    ASSERT_EQ(editors().size(), 1);
    EXPECT_EQ(untitled->GetWindowFileTVX(), file("a.plist")) << pathOf(untitled->GetWindowFileTVX());
    EXPECT_EQ(untitled->windowTitle(), "a.plist");
    EXPECT_EQ(untitled->lblLevelSet()->text(), file("a.plist").path());
    EXPECT_TRUE(untitled->isVisible());
}

TEST_F(CoreEngineTest, AChangedUntitledWindowIsNotReused)
{
    CoreEngine::NewMainWindow(std::nullopt, false);
    ASSERT_EQ(editors().size(), 1);
    wndDarorEditor* changed = front();
    changed->setWindowModified(true);

    CoreEngine::NewMainWindow(file("a.plist"), false);
    ASSERT_EQ(editors().size(), 2);
    EXPECT_EQ(changed->GetWindowFileTVX(), std::nullopt);
    EXPECT_EQ(changed->windowTitle(), "Untitled");
    EXPECT_NE(front(), changed);
    EXPECT_EQ(front()->GetWindowFileTVX(), file("a.plist"));
}

TEST_F(CoreEngineTest, NoFileAlwaysMakesANewUntitledWindow)
{
    CoreEngine::NewMainWindow(std::nullopt, false);
    CoreEngine::NewMainWindow(std::nullopt, false);
    ASSERT_EQ(editors().size(), 2);
    for (wndDarorEditor* editor : editors()) {
        EXPECT_EQ(editor->windowTitle(), "Untitled");
        EXPECT_EQ(editor->GetWindowFileTVX(), std::nullopt);
        EXPECT_TRUE(editor->WindowHasBeenPrepared());
        EXPECT_TRUE(editor->testAttribute(Qt::WA_DeleteOnClose));
    }
}

TEST_F(CoreEngineTest, TheGamesLevelsAlwaysOpenInANewWindowThatStaysUntitled)
{
    CoreEngine::NewMainWindow(file("a.plist"), false);
    CoreEngine::NewMainWindow(file("a.plist"), true);
    ASSERT_EQ(editors().size(), 2);
    wndDarorEditor* game = front();
    EXPECT_EQ(game->GetWindowFileTVX(), std::nullopt);
    EXPECT_EQ(game->windowTitle(), "Untitled");
    EXPECT_EQ(game->lblLevelSet()->text(), "KRAX Levels");
}

// The walk stops at the first window that passes either test.
TEST_F(CoreEngineTest, AnUntitledWindowInFrontOfTheFilesWindowTakesTheFile)
{
    CoreEngine::NewMainWindow(file("a.plist"), false);
    CoreEngine::NewMainWindow(std::nullopt, false);
    ASSERT_EQ(editors().size(), 2);
    wndDarorEditor* untitled = front();
    ASSERT_EQ(untitled->GetWindowFileTVX(), std::nullopt);

    CoreEngine::NewMainWindow(file("a.plist"), false);
    ASSERT_EQ(editors().size(), 2);
    for (wndDarorEditor* editor : editors())
        EXPECT_EQ(editor->GetWindowFileTVX(), file("a.plist")) << pathOf(editor->GetWindowFileTVX());
}

TEST_F(CoreEngineTest, WindowsNotYetPreparedAreNotUsed)
{
    // An untitled window whose set-up has not run is passed over.
    auto* unprepared = new wndDarorEditor();
    unprepared->show();
    CoreEngine::NewMainWindow(file("a.plist"), false);
    ASSERT_EQ(editors().size(), 2);
    EXPECT_EQ(unprepared->GetWindowFileTVX(), std::nullopt);

    // A window standing for the file that has not finished its set-up ends
    // the walk: nothing is shown or made.
    unprepared->SetWindowFileTVX(file("b.plist"));
    unprepared->hide();
    CoreEngine::NewMainWindow(file("b.plist"), false);
    EXPECT_EQ(editors().size(), 2);
    EXPECT_FALSE(unprepared->isVisible());
}

} // namespace

// The editor windows are the document windows that the Window menu lists.
TEST_F(CoreEngineTest, TheWindowMenuListsTheEditorWindowsFrontFirstWithTheFrontOneChecked)
{
    CoreEngine::NewMainWindow(file("a.plist"), false);
    CoreEngine::NewMainWindow(file("b.plist"), false);
    ASSERT_EQ(editors().size(), 2);
    ASSERT_TRUE(becomesActive(*front()));

    krax::app::App& application = *krax::app::App::Instance();
    application.Router().UpdateMenus();

    QStringList listed;
    for (qint32 index = 1; const QAction* item = application.MenuBar().FindItem("windowArray", index);
         ++index)
        listed << item->text() + (item->isChecked() ? " (checked)" : "");
    EXPECT_EQ(listed, QStringList({"b.plist (checked)", "a.plist"}));

    // The menu forgets the windows at the next update once they have gone.
    for (wndDarorEditor* editor : editors())
        delete editor;
    application.Router().UpdateMenus();
    EXPECT_EQ(application.MenuBar().FindItem("windowArray", 1), nullptr);
}
