/*
 * Tests the dialog that asks the user for the game's bundle, and the lookup that searches the
 * system for it. The dialog tests click and type on a real window; the open panel takes its
 * answers from modal.openPanelAnswers, logs its requests in modal.openRequests and counts as
 * cancelled when no answer is queued. The outcome is then read from AllowContinue, AskedQuit and
 * the item stored in the application object. The lookup tests build bundles and desktop entries in
 * temporary folders, and point the XDG variables at them where the lookup reads the environment
 * itself.
 */
#include "FileFixtures.h"
#include "GameFixture.h"
#include "ScopedVariable.h"
#include "app/App.h"
#include "daror/GameBundleLookup.h"
#include "daror/wndLocateKRAX.h"
#include "graphics/ApplicationIconCanvas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using krax::app::App;
using krax::daror::wndLocateKRAX;
using krax::platform::FolderItem;
using krax::test::makeGameBundle;
using krax::test::pathOf;

namespace GameBundleLookup = krax::daror::GameBundleLookup;

namespace {

const QString kGameId = "com.quillon.KRAX";

// A fresh home without any game in it and no game located yet; the open
// panel is answered from the script.
class LocateKRAXTest : public krax::test::NoGameLocatedTest
{
protected:
    // The dialog's choice ends up in the application object, so the tests read it back from there
    // and not from the dialog.
    static std::optional<FolderItem> located() { return App::Instance()->KRAXApp(); }
};

TEST_F(LocateKRAXTest, TheDialogIsLaidOutAsDesigned)
{
    wndLocateKRAX dialog;
    // A text may need more lines at the program's font than its designed box
    // holds: then the label grows and all below it moves down, the window's bottom too.
    const int growth = dialog.lblBigBoldInfo()->height() - 34;
    // The designed heights are 34 and 28. If a font needs 51 for the first text and 28 for the
    // second, growth is 17, smallGrowth 0, and the window is 158 + 17 = 175 high.
    const int smallGrowth = dialog.lblSmallInfo()->height() - 28;
    EXPECT_GE(growth, 0);
    EXPECT_GE(smallGrowth, 0);
    // The second label moves down by the first one's growth alone, while the buttons and the
    // window's bottom edge move by the growth of both.
    const int below = growth + smallGrowth;
    EXPECT_EQ(dialog.windowTitle(), "Locate KRAX");
    EXPECT_EQ(dialog.size(), QSize(475, 158 + below));
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize()) << "not resizable";
    EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::WindowMinMaxButtonsHint));
    EXPECT_FALSE(dialog.isVisible()) << "the caller shows it";
    EXPECT_FALSE(dialog.AllowContinue());
    EXPECT_FALSE(dialog.AskedQuit());

    EXPECT_EQ(dialog.ApplicationIconCanvas1()->geometry(), QRect(20, 14, 64, 64));
    EXPECT_EQ(dialog.ApplicationIconCanvas1()->focusPolicy(), Qt::NoFocus);
    struct Control
    {
        QWidget* widget;
        QString text;
        QRect place;
    };
    const QList<Control> controls{
        {dialog.lblBigBoldInfo(),
         "This level editor requires that KRAX already be installed on this system. Please locate it to "
         "continue.",
         QRect(96, 14, 359, 34 + growth)},
        {dialog.lblSmallInfo(), "Locating KRAX will ensure correct level imagery and details can be loaded.",
         QRect(96, 56 + growth, 359, 28 + smallGrowth)},
        {dialog.btnLocateManually(), "Locate Manually...", QRect(306, 118 + below, 149, 20)},
        {dialog.btnKeepOpen(), "Quit", QRect(96, 118 + below, 80, 20)},
    };
    // Labels and push buttons both have a Qt property named "text", so one loop can read either
    // kind without a cast.
    for (const Control& control : controls) {
        const QString text = control.widget->property("text").toString();
        EXPECT_EQ(text, control.text);
        EXPECT_EQ(control.widget->geometry(), control.place) << text.toStdString();
    }
    EXPECT_TRUE(dialog.lblBigBoldInfo()->font().bold());
    EXPECT_FALSE(dialog.lblSmallInfo()->font().bold());
    EXPECT_TRUE(dialog.btnLocateManually()->isDefault());
    EXPECT_FALSE(dialog.btnKeepOpen()->isDefault());
    // Tab goes from "Locate Manually..." to "Quit" and back; nothing else takes the focus.
    EXPECT_EQ(dialog.btnLocateManually()->nextInFocusChain(), dialog.btnKeepOpen());
    // findChildren searches through all levels of nesting, so a control deep inside another one
    // that took the focus would be found as well.
    for (const QWidget* control : dialog.findChildren<QWidget*>()) {
        if (control != dialog.btnLocateManually() && control != dialog.btnKeepOpen()) {
            EXPECT_EQ(control->focusPolicy(), Qt::NoFocus) << control->objectName().toStdString();
        }
    }
}

TEST_F(LocateKRAXTest, QuitClosesTheDialogAskingToQuit)
{
    // An item is stored beforehand, so that AllowContinue being false after Quit cannot be put
    // down to a missing choice.
    App::Instance()->SetKRAXApp(FolderItem(homePath()));
    wndLocateKRAX dialog;
    dialog.show();
    dialog.btnKeepOpen()->click();
    EXPECT_TRUE(dialog.AskedQuit());
    EXPECT_FALSE(dialog.AllowContinue());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(modal.openRequests.isEmpty()) << "Quit asks nothing";
}

TEST_F(LocateKRAXTest, EscapePressesQuitAndReturnPressesLocateManually)
{
    wndLocateKRAX dialog;
    dialog.show();
    // The focus on Quit does not make Return press it.
    dialog.btnKeepOpen()->setFocus();
    // No answer is queued, so the panel comes back cancelled and the dialog stays open for the
    // Escape test below. The single logged request is the sign that "Locate Manually..." was
    // pressed.
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_EQ(modal.openRequests.size(), 1);
    EXPECT_FALSE(dialog.AskedQuit());
    ASSERT_TRUE(dialog.isVisible()) << "the panel was cancelled";

    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.AskedQuit());
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(LocateKRAXTest, ACloseFromOutsideTheButtonsIsRefused)
{
    wndLocateKRAX dialog;
    dialog.show();
    // close() returns false when the window turns the close event down. A close request from the
    // window system arrives as the same event, so the two buttons remain the way out.
    EXPECT_FALSE(dialog.close());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.AskedQuit());
    EXPECT_FALSE(dialog.AllowContinue());
}

TEST_F(LocateKRAXTest, ChoosingAnExistingBundleStoresItAndLetsStartUpGoOn)
{
    // The bundle carries another program's identifier. The dialog accepts it all the same, whereas
    // the lookup passes such a bundle over.
    const QString bundle = makeGameBundle(homePath(), "com.example.Other");
    // The answer has to be queued before the click, because the panel is opened and answered while
    // the click is being handled.
    modal.openPanelAnswers.append({bundle});
    wndLocateKRAX dialog;
    dialog.show();
    dialog.btnLocateManually()->click();

    ASSERT_EQ(modal.openRequests.size(), 1);
    const krax::platform::OpenPanelRequest& request = modal.openRequests.first();
    EXPECT_EQ(request.title, "Please locate KRAX.app");
    EXPECT_EQ(request.message, "");
    EXPECT_EQ(request.extensions, QStringList{"app"});
    EXPECT_FALSE(request.allowMultiple);
    EXPECT_FALSE(request.browsePackages) << "the bundle is chosen as one item";
    EXPECT_FALSE(request.showHidden);

    EXPECT_EQ(located(), FolderItem(bundle)) << pathOf(located());
    EXPECT_TRUE(dialog.AllowContinue()) << "any existing bundle passes this dialog";
    EXPECT_FALSE(dialog.AskedQuit());
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(LocateKRAXTest, ACancelledPanelClearsTheChoiceAndKeepsTheDialogOpen)
{
    // A real bundle is stored first, so the nullopt read after the click shows that a cancelled
    // panel clears an earlier choice and does not merely leave none.
    App::Instance()->SetKRAXApp(FolderItem(makeGameBundle(homePath(), kGameId)));
    wndLocateKRAX dialog;
    dialog.show();
    dialog.btnLocateManually()->click();
    EXPECT_EQ(located(), std::nullopt) << pathOf(located());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.AllowContinue());

    // An item that is gone by the time it is checked is kept, but not accepted.
    const QString missing = QDir(homePath()).filePath("Gone/KRAX.app");
    // The path is never created, which tells storing from accepting: the application object holds
    // the item while AllowContinue stays false and the dialog stays open.
    modal.openPanelAnswers.append({missing});
    dialog.btnLocateManually()->click();
    EXPECT_EQ(located(), FolderItem(missing));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.AllowContinue());

    // Cancelling and then quitting ends with Quit.
    dialog.btnKeepOpen()->click();
    EXPECT_TRUE(dialog.AskedQuit());
    EXPECT_FALSE(dialog.AllowContinue());
}

TEST_F(LocateKRAXTest, TheOpenPanelStartsBesideAnInstalledGame)
{
    // The Applications folder in the home is among the folders the lookup searches. The panel is
    // to start in the folder that holds the bundle, not in the bundle itself.
    const QString applications = QDir(homePath()).filePath("Applications");
    makeGameBundle(applications, kGameId);
    wndLocateKRAX dialog;
    dialog.show();
    dialog.btnLocateManually()->click();
    ASSERT_EQ(modal.openRequests.size(), 1);
    EXPECT_EQ(modal.openRequests.first().startFolder, applications);
    EXPECT_EQ(located(), std::nullopt) << "nothing is taken without the user's choice";
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(LocateKRAXTest, TheLookupTakesTheFirstFolderWhoseBundleIsTheGame)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString other = root.filePath("other");
    const QString empty = root.filePath("empty");
    const QString first = root.filePath("first");
    const QString second = root.filePath("second");
    makeGameBundle(other, "com.example.NotTheGame");
    ASSERT_TRUE(QDir().mkpath(empty));
    // This identifier differs from the game's in its capitals only and still counts as the game,
    // so the comparison must ignore case.
    makeGameBundle(first, "COM.QUILLON.krax");
    makeGameBundle(second, kGameId);
    // A file of the bundle's name is no bundle.
    const QString file = root.filePath("file");
    ASSERT_TRUE(QDir().mkpath(file));
    krax::test::touch(file + "/KRAX.app");

    // Three folders without the game stand before two that have it. The result shows both that
    // misses are passed over and that the order of the list decides between two matches.
    EXPECT_EQ(GameBundleLookup::FindGame({other, empty, file, first, second}),
              FolderItem(first + "/KRAX.app"));
    // Without a match the result is nullopt; the bundle of the right name but another identifier
    // in "other" is not offered as a substitute.
    EXPECT_EQ(GameBundleLookup::FindGame({other, empty, file}), std::nullopt);
}

// Where the lookup finds the game, for the desktop entries installed. The
// game lies in "games", a bundle of another program in "other", and the
// shared data folder "share", which is also a search folder, may hold a game
// of its own.
TEST_F(LocateKRAXTest, TheLookupAsksTheDesktopEntriesFirstThenTheFolders)
{
    // One desktop file to be written before the lookup runs. Its name may hold a subfolder, as in
    // vendor/krax.desktop, which the loop below creates.
    struct Entry
    {
        QString folder; // "user" or "system"
        QString file;
        QString body; // after "[Desktop Entry]"; "@" stands for the temporary root
    };
    struct Case
    {
        const char* name;
        QList<Entry> entries;
        // Puts a game where the plain folder search finds it. With it, a result of "share" shows
        // that the entry was rejected and the search went on, and a result of "games" shows that
        // the entry came first.
        bool gameInShare;
        QString expected; // "games", "share" or empty for none
    };
    // The lines every entry of type Application begins with; a case adds its own after them.
    const QString app = "Type=Application\nName=KRAX\n";
    // In the first case the quotes and the field code %U are not part of the program's path. The
    // path lies inside games/KRAX.app, so that bundle is the result although "share" holds a game
    // too. By contrast, games/KRAX.app/../krax only passes through the bundle's name and ends
    // outside it, which gives nothing.
    const QList<Case> cases{
        {"the program inside the game, quoted, with a field code",
         {{"system", "krax.desktop", app + "Exec=\"@/games/KRAX.app/Contents/MacOS/KRAX\" %U\n"}},
         true,
         "games"},
        {"a launcher given the game's program",
         {{"user", "krax.desktop", app + "Exec=env LANG=C \"@/games/KRAX.app/Contents/MacOS/KRAX\"\n"}},
         false,
         "games"},
        {"the working folder inside the game",
         {{"system", "krax.desktop", app + "Exec=./KRAX\nPath=@/games/KRAX.app/Contents/MacOS\n"}},
         false,
         "games"},
        {"the bundle itself as the working folder",
         {{"system", "krax.desktop", app + "Exec=krax\nPath=@/games/KRAX.app\n"}},
         false,
         "games"},
        {"an entry in a subfolder",
         {{"system", "vendor/krax.desktop", app + "Exec=\"@/games/KRAX.app/Contents/MacOS/KRAX\"\n"}},
         false,
         "games"},
        {"a bundle of another program",
         {{"system", "other.desktop", app + "Exec=\"@/other/KRAX.app/Contents/MacOS/KRAX\"\n"}},
         true,
         "share"},
        {"a relative program",
         {{"system", "krax.desktop", app + "Exec=games/KRAX.app/Contents/MacOS/KRAX\n"}},
         true,
         "share"},
        {"a path that leaves the bundle",
         {{"system", "krax.desktop", app + "Exec=\"@/games/KRAX.app/../krax\"\n"}},
         false,
         ""},
        {"an unterminated quote",
         {{"system", "krax.desktop", app + "Exec=\"@/games/KRAX.app/Contents/MacOS/KRAX\n"}},
         true,
         "share"},
        {"no Exec line", {{"system", "krax.desktop", app}}, false, ""},
        {"an entry that is no application",
         {{"system", "krax.desktop", "Type=Link\nExec=\"@/games/KRAX.app/Contents/MacOS/KRAX\"\n"}},
         false,
         ""},
        {"a hidden entry",
         {{"system", "krax.desktop", app + "Hidden=true\nExec=\"@/games/KRAX.app/Contents/MacOS/KRAX\"\n"}},
         true,
         "share"},
        {"the user's entry hides the system's of that id",
         {{"user", "krax.desktop", app + "Hidden=true\n"},
          {"system", "krax.desktop", app + "Exec=\"@/games/KRAX.app/Contents/MacOS/KRAX\"\n"}},
         false,
         ""},
        {"a later entry after one that does not point at the game",
         {{"system", "a.desktop", app + "Exec=\"@/other/KRAX.app/Contents/MacOS/KRAX\"\n"},
          {"system", "b.desktop", app + "Exec=\"@/games/KRAX.app/Contents/MacOS/KRAX\"\n"}},
         true,
         "games"},
        {"no entries", {}, true, "share"},
        {"nothing installed", {}, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets a root of its own, so bundles and entries of one case cannot be found by
        // the next.
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        makeGameBundle(root.filePath("games"), kGameId);
        makeGameBundle(root.filePath("other"), "com.example.Other");
        if (c.gameInShare)
            makeGameBundle(root.filePath("share"), kGameId);
        // Both variables have to stay set until FindGame has run, so they are named locals of the
        // loop body; an unnamed temporary would be gone at the end of its own statement.
        const krax::test::ScopedVariable dataHome("XDG_DATA_HOME", QFile::encodeName(root.filePath("user")));
        const krax::test::ScopedVariable dataDirs("XDG_DATA_DIRS", QFile::encodeName(root.filePath("share")));
        for (const Entry& entry : c.entries) {
            const QString folder =
                root.filePath(entry.folder == "user" ? "user/applications" : "share/applications");
            const QString path = QDir(folder).filePath(entry.file);
            // The folder is made from the path of the file, not from the applications folder, so
            // that an entry's own subfolder exists before the file is opened.
            ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // The root's path is known only now, so "@" is filled in here and the paths that begin
            // with it become absolute. The file is closed when it leaves scope at the end of the
            // round, before the lookup reads it.
            file.write("[Desktop Entry]\n" + QString(entry.body).replace("@", root.path()).toUtf8());
        }

        // Without an argument the lookup gathers the desktop entries and the search folders
        // itself, unlike the test above, which hands it the folders.
        const std::optional<FolderItem> found = GameBundleLookup::FindGame();
        if (c.expected.isEmpty())
            EXPECT_EQ(found, std::nullopt) << pathOf(found);
        else
            EXPECT_EQ(found, FolderItem(root.filePath(c.expected + "/KRAX.app"))) << pathOf(found);
    }
}

TEST_F(LocateKRAXTest, TheLookupSearchesTheApplicationFoldersAndTheDataFolders)
{
    // These three folders lead the list whatever the variable holds. The comparisons below are
    // between whole lists, so the order counts too.
    const QStringList applicationFolders{QDir(homePath()).filePath("Applications"), "/Applications", "/opt"};
    // The variable is changed for the length of one call: the list is built before the local
    // object goes out of scope. A nullopt stands for a variable that is not set at all.
    const auto searchedWith = [](std::optional<QByteArray> dataDirs) {
        const krax::test::ScopedVariable variable("XDG_DATA_DIRS", std::move(dataDirs));
        return GameBundleLookup::SearchFolders();
    };

    // Four parts go in and two come out, /srv/share and /usr/share; the last one also loses its
    // trailing slash.
    const QStringList given = searchedWith("/srv/share:relative/share::/usr/share/");
    const QStringList unset = searchedWith(std::nullopt);

    EXPECT_EQ(given, applicationFolders + QStringList({"/srv/share", "/usr/share"}))
        << "relative and empty entries are ignored";
    // With the variable unset, the two default folders of the XDG base directory specification
    // take its place.
    EXPECT_EQ(unset, applicationFolders + QStringList({"/usr/local/share", "/usr/share"}));
}

} // namespace
