/*
 * Checks which editor window CoreEngine::NewMainWindow uses for a request: one already standing
 * for the file, an untouched untitled one, or a new one. The tests run in a temporary home holding
 * a.plist with two levels and b.plist with three, so a title such as "1 of 3" tells which file was
 * read. They call NewMainWindow and then read the result back through editors(), which keeps the
 * front-to-back order of the window registry. madeEditors() asks Qt instead, so that windows the
 * registry does not list are found as well. The last test follows the same windows into the Window
 * menu.
 */
#include "daror/CoreEngine.h"

#include "FileFixtures.h"
#include "PumpUntil.h"
#include "ScriptedModalSeam.h"
#include "TempHomeTest.h"
#include "app/App.h"
#include "app/MenuRouter.h"
#include "app/menuMain.h"
#include "daror/KRAXDaror.h"
#include "daror/wndDarorEditor.h"
#include "platform/WindowRegistry.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPointer>

#include <gtest/gtest.h>

#include <new>

namespace CoreEngine = krax::daror::CoreEngine;
using krax::daror::wndDarorEditor;
using krax::platform::FolderItem;
using krax::test::pathOf;

namespace {

// A level-set file of `count` levels whose times are 1, 2, ...
void writeLevelSet(const QString& path, int count)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                     "<key>DarorDescription</key><array>";
    // Time is the level's position counted from 1, so a test can tell the levels apart:
    // xLevels[1].Time reads 2 when the file was loaded in order.
    for (int level = 1; level <= count; ++level)
        xml += "<dict><key>BGPatternID</key><integer>2</integer><key>BorderID</key><integer>3</integer>"
               "<key>BreakableBlockID</key><integer>4</integer><key>FixedBlockID</key><integer>5</integer>"
               "<key>Time</key><integer>" +
               QByteArray::number(level) + "</integer><key>GridDescString</key><string>" +
               krax::daror::KRAXDaror::DefaultGrid().toLatin1() + "</string></dict>";
    xml += "</array></dict></plist>\n";
    QFile file(path);
    // A failed ASSERT leaves this function only. When it fails during SetUp, GoogleTest then skips
    // the test body.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The QFile goes out of scope right after this and closes, so the whole text is on disk when
    // the function returns.
    file.write(xml);
}

// Two level-set files in a fresh home; every editor window a test leaves
// open is destroyed after it.
class CoreEngineTest : public krax::test::TempHomeTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the level files are written below homePath().
        TempHomeTest::SetUp();
        writeLevelSet(QDir(homePath()).filePath("a.plist"), 2);
        writeLevelSet(QDir(homePath()).filePath("b.plist"), 3);
    }
    void TearDown() override
    {
        // madeEditors() hands back a list of its own, so deleting windows does not disturb the
        // walk. It is used rather than editors() so that a hidden or unlisted window does not live
        // on into the next test.
        for (wndDarorEditor* editor : madeEditors())
            delete editor;
    }

    FolderItem file(const QString& name) const { return FolderItem(QDir(homePath()).filePath(name)); }

    // The editor windows, front to back.
    static QList<wndDarorEditor*> editors()
    {
        QList<wndDarorEditor*> found;
        for (QWidget* window : krax::platform::WindowRegistry::instance().windows()) {
            // The registry holds windows of other kinds too; the cast yields null for those and
            // they are left out.
            if (auto* editor = qobject_cast<wndDarorEditor*>(window))
                found.append(editor);
        }
        return found;
    }
    // Every editor window in existence, shown or not, listed or not.
    static QList<wndDarorEditor*> madeEditors()
    {
        QList<wndDarorEditor*> found;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* editor = qobject_cast<wndDarorEditor*>(window))
                found.append(editor);
        }
        return found;
    }
    // value(0) gives null when there is no editor window, where at(0) would be out of range. Tests
    // check the size of editors() before they follow the pointer.
    static wndDarorEditor* front() { return editors().value(0); }
    static bool becomesActive(QWidget& window)
    {
        // A window becomes active through events from the window system, so the event loop has to
        // run before the answer can turn true.
        return krax::test::pumpUntil([&window] { return window.isActiveWindow(); });
    }
};

TEST_F(CoreEngineTest, AFileAlreadyOpenIsBroughtForwardAndNotReloaded)
{
    CoreEngine::NewMainWindow(file("a.plist"), false);
    ASSERT_EQ(editors().size(), 1);
    // A QPointer turns null if the window is destroyed, so replacing the window would not leave a
    // stale address to compare with.
    QPointer<wndDarorEditor> holder = front();
    EXPECT_EQ(holder->windowTitle(), "a.plist (Daror 1 of 2)[*]");
    EXPECT_TRUE(holder->WindowHasBeenPrepared());
    holder->setWindowModified(true);
    // The file holds the times 1 and 2. The value 999 exists only in memory, so a reload would
    // overwrite it and show up in the check below.
    holder->xLevels[0].Time = 999;

    CoreEngine::NewMainWindow(file("b.plist"), false);
    ASSERT_EQ(editors().size(), 2) << "a window with a file of its own takes no other";
    // b.plist must really be in front before a.plist is asked for again; otherwise a.plist being
    // in front afterwards would prove nothing.
    ASSERT_TRUE(becomesActive(*front()));
    ASSERT_NE(front(), holder);

    // The same file, reached by another path.
    CoreEngine::NewMainWindow(FolderItem(homePath() + "/sub/../a.plist"), false);
    // "sub/.." cancels out, so this path names the same a.plist although its text differs. A
    // comparison of the raw path texts would open a third window here.
    EXPECT_EQ(editors().size(), 2);
    EXPECT_TRUE(becomesActive(*holder));
    EXPECT_EQ(front(), holder);
    EXPECT_TRUE(holder->isWindowModified()) << "its changes stay";
    EXPECT_EQ(holder->xLevels[0].Time, 999) << "nothing is reloaded";
    EXPECT_EQ(holder->GetWindowFileTVX(), file("a.plist"));
}

TEST_F(CoreEngineTest, AnUntouchedUntitledWindowTakesTheFile)
{
    CoreEngine::NewMainWindow(std::nullopt, false);
    ASSERT_EQ(editors().size(), 1);
    wndDarorEditor* untitled = front();
    // "[*]" is Qt's placeholder for the mark of unsaved changes; windowTitle() returns it
    // unresolved.
    EXPECT_EQ(untitled->windowTitle(), "Daror Editor (Daror 1 of 1)[*]");
    ASSERT_EQ(untitled->xLevels.size(), 1u);
    EXPECT_EQ(untitled->xLevels[0].GridDescString, krax::daror::KRAXDaror::DefaultGrid());

    CoreEngine::NewMainWindow(file("a.plist"), false);
    ASSERT_EQ(editors().size(), 1);
    // The pointer was taken before the file was opened, so this shows that the very same window
    // now stands for a.plist.
    EXPECT_EQ(untitled->GetWindowFileTVX(), file("a.plist")) << pathOf(untitled->GetWindowFileTVX());
    EXPECT_EQ(untitled->windowTitle(), "a.plist (Daror 1 of 2)[*]");
    ASSERT_EQ(untitled->xLevels.size(), 2u) << "the blank level is replaced by the file's levels";
    EXPECT_EQ(untitled->xLevels[1].Time, 2);
    EXPECT_FALSE(untitled->isWindowModified());
    EXPECT_TRUE(untitled->isVisible());
}

TEST_F(CoreEngineTest, AChangedUntitledWindowIsNotReused)
{
    CoreEngine::NewMainWindow(std::nullopt, false);
    ASSERT_EQ(editors().size(), 1);
    wndDarorEditor* changed = front();
    // The changed flag is all that sets this window apart from the reusable one of the test
    // before.
    changed->setWindowModified(true);

    CoreEngine::NewMainWindow(file("a.plist"), false);
    ASSERT_EQ(editors().size(), 2);
    EXPECT_EQ(changed->GetWindowFileTVX(), std::nullopt);
    EXPECT_EQ(changed->windowTitle(), "Daror Editor (Daror 1 of 1)[*]");
    EXPECT_NE(front(), changed);
    EXPECT_EQ(front()->GetWindowFileTVX(), file("a.plist"));
}

TEST_F(CoreEngineTest, NoFileAlwaysMakesANewUntitledWindow)
{
    CoreEngine::NewMainWindow(std::nullopt, false);
    // The first window is untitled and untouched, so it would be taken for a file. Without a file
    // it is left alone and a second one is made.
    CoreEngine::NewMainWindow(std::nullopt, false);
    ASSERT_EQ(editors().size(), 2);
    for (wndDarorEditor* editor : editors()) {
        EXPECT_EQ(editor->windowTitle(), "Daror Editor (Daror 1 of 1)[*]");
        EXPECT_EQ(editor->GetWindowFileTVX(), std::nullopt);
        EXPECT_EQ(editor->xLevels.size(), 1u);
        EXPECT_TRUE(editor->WindowHasBeenPrepared());
        // With this attribute Qt destroys the window once it has closed.
        EXPECT_TRUE(editor->testAttribute(Qt::WA_DeleteOnClose));
    }
}

TEST_F(CoreEngineTest, TheGamesLevelsAlwaysOpenInANewWindowThatStaysUntitled)
{
    CoreEngine::NewMainWindow(file("a.plist"), false);
    // The second argument marks the levels as the game's. A window for the same a.plist is already
    // open, yet it is not brought forward, and the new window gets no file that a save could go
    // to.
    CoreEngine::NewMainWindow(file("a.plist"), true);
    ASSERT_EQ(editors().size(), 2);
    wndDarorEditor* game = front();
    EXPECT_EQ(game->GetWindowFileTVX(), std::nullopt);
    EXPECT_EQ(game->windowTitle(), "Daror Editor (Daror 1 of 2)[*]");
    EXPECT_EQ(game->xLevels.size(), 2u) << "the levels are read all the same";
}

// The walk stops at the first window that passes either test.
TEST_F(CoreEngineTest, AnUntitledWindowInFrontOfTheFilesWindowTakesTheFile)
{
    CoreEngine::NewMainWindow(file("a.plist"), false);
    CoreEngine::NewMainWindow(std::nullopt, false);
    ASSERT_EQ(editors().size(), 2);
    wndDarorEditor* untitled = front();
    ASSERT_EQ(untitled->GetWindowFileTVX(), std::nullopt);

    // The untitled window is in front and passes the reuse test first, so the walk does not reach
    // the window behind it that already has a.plist. Two windows then stand for one file.
    CoreEngine::NewMainWindow(file("a.plist"), false);
    ASSERT_EQ(editors().size(), 2);
    for (wndDarorEditor* editor : editors())
        EXPECT_EQ(editor->GetWindowFileTVX(), file("a.plist")) << pathOf(editor->GetWindowFileTVX());
}

TEST_F(CoreEngineTest, WindowsNotYetPreparedAreNotUsed)
{
    // An untitled window whose set-up has not run is passed over.
    auto* unprepared = new wndDarorEditor();
    // Showing the window puts it among the candidates without SetupWindow having run.
    unprepared->show();
    CoreEngine::NewMainWindow(file("a.plist"), false);
    // Two windows are the passed-over one and a new one made for a.plist.
    ASSERT_EQ(editors().size(), 2);
    EXPECT_EQ(unprepared->GetWindowFileTVX(), std::nullopt);

    // A window standing for the file that has not finished its set-up ends
    // the walk: nothing is shown or made.
    unprepared->SetWindowFileTVX(file("b.plist"));
    // It is hidden first so that bringing it forward would be noticed by the visibility check.
    unprepared->hide();
    CoreEngine::NewMainWindow(file("b.plist"), false);
    EXPECT_EQ(editors().size(), 2);
    EXPECT_FALSE(unprepared->isVisible());
}

// Memory may run out while a window is set up, here as it shows why the
// file cannot be read. The window must not stay behind hidden, half filled
// and standing for the file; the error is the caller's to handle.
TEST_F(CoreEngineTest, AWindowWhoseSetUpFailsIsNotLeftBehind)
{
    krax::test::ScriptedModalSeam modal;
    // The exception starts inside the message dialog and travels out through NewMainWindow, which
    // has to dispose of the window on the way.
    modal.dialogHandler = [](QDialog&) -> int { throw std::bad_alloc(); };
    const FolderItem missing = file("missing.plist");

    EXPECT_THROW(CoreEngine::NewMainWindow(missing, false), std::bad_alloc);
    // An object given to deleteLater() goes only when its DeferredDelete event is handled. Sending
    // these events here makes the removal visible at once, without an event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(madeEditors().isEmpty());
    EXPECT_TRUE(editors().isEmpty());

    // With memory again the same file opens as usual.
    modal.dialogHandler = nullptr;
    CoreEngine::NewMainWindow(missing, false);
    ASSERT_EQ(madeEditors().size(), 1);
    ASSERT_EQ(editors().size(), 1);
    EXPECT_TRUE(front()->WindowHasBeenPrepared());
    EXPECT_TRUE(front()->isVisible());
    // A file that cannot be read still gives a prepared, visible window that stands for it.
    EXPECT_EQ(front()->GetWindowFileTVX(), missing);
}

} // namespace

// The editor windows are the document windows that the Window menu lists.
TEST_F(CoreEngineTest, TheWindowMenuListsTheEditorWindowsFrontFirstWithTheFrontOneChecked)
{
    CoreEngine::NewMainWindow(file("a.plist"), false);
    CoreEngine::NewMainWindow(file("b.plist"), false);
    ASSERT_EQ(editors().size(), 2);
    // The check mark belongs to the front window, so the test waits until b.plist's window is
    // active before the menu is built.
    ASSERT_TRUE(becomesActive(*front()));

    krax::app::App& application = *krax::app::App::Instance();
    application.Router().UpdateMenus();

    QStringList listed;
    // Window items count from 1, and FindItem returns null past the last one, which ends the loop.
    for (qint32 index = 1; const QAction* item = application.MenuBar().FindItem("windowArray", index);
         ++index)
        listed << item->text() + (item->isChecked() ? " (checked)" : "");
    // The item texts carry no "[*]", unlike the titles they come from.
    EXPECT_EQ(listed, QStringList({"b.plist (Daror 1 of 3) (checked)", "a.plist (Daror 1 of 2)"}));

    // The menu forgets the windows at the next update once they have gone.
    for (wndDarorEditor* editor : editors())
        delete editor;
    application.Router().UpdateMenus();
    EXPECT_EQ(application.MenuBar().FindItem("windowArray", 1), nullptr);
}
