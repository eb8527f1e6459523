#include "ApplicationTest.h"
#include "app/MenuRouter.h"
#include "app/menuMain.h"

#include <QAction>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

using krax::test::DocumentWindow;

namespace {

class QuitTest : public krax::test::ApplicationTest
{
protected:
    // Three document windows shown in order; the window list holds them
    // front to back, so the quit asks "First" first.
    void SetUp() override
    {
        ApplicationTest::SetUp();
        for (const char* title : {"First", "Second", "Third"}) {
            windows.push_back(std::make_unique<DocumentWindow>(title));
            windows.back()->show();
        }
    }
    void TearDown() override
    {
        windows.clear();
        ApplicationTest::TearDown();
    }

    DocumentWindow& window(int index) { return *windows.at(index); }

    // The Quit item of the menu tree, chosen as the user would.
    static bool chooseQuit()
    {
        QAction* quit = application().MenuBar().FindItem("FileQuit");
        return quitsWhile([quit] { application().Router().Route(*quit); });
    }

    std::vector<std::unique_ptr<DocumentWindow>> windows;
};

} // namespace

TEST_F(QuitTest, QuittingClosesEveryWindowAndSavesThePreferencesOnce)
{
    EXPECT_TRUE(chooseQuit());

    for (const auto& each : windows) {
        EXPECT_TRUE(each->ClosedForSureTVX()) << each->windowTitle().toStdString();
        EXPECT_EQ(each->closeQuestions, QList<bool>{true}) << "asked once, as part of quitting";
    }
    EXPECT_EQ(preferences.saves, 1);
}

// Closing a refusing window anyway, without asking again, would throw its
// changes away; its refusal cancels the quit instead.
TEST_F(QuitTest, AWindowThatRefusesToCloseCancelsTheQuitAndKeepsItsChanges)
{
    window(1).setWindowModified(true);

    EXPECT_FALSE(chooseQuit());

    EXPECT_TRUE(window(0).ClosedForSureTVX()) << "asked before the refusal, and agreed";
    EXPECT_FALSE(window(1).ClosedForSureTVX());
    EXPECT_TRUE(window(1).isVisible());
    EXPECT_TRUE(window(1).isWindowModified()) << "its changes are kept";
    EXPECT_EQ(window(1).closeQuestions, QList<bool>{true}) << "asked once only";
    EXPECT_FALSE(window(2).ClosedForSureTVX()) << "not asked after the refusal";
    EXPECT_TRUE(window(2).closeQuestions.isEmpty());
    // Every setting is written at once when it changes; the quit's own save
    // waits for the quit that goes through.
    EXPECT_EQ(preferences.saves, 0);

    // Once the user has dealt with the changes, the next quit goes through.
    window(1).setWindowModified(false);
    EXPECT_TRUE(chooseQuit());
    EXPECT_TRUE(window(1).ClosedForSureTVX());
    EXPECT_TRUE(window(2).ClosedForSureTVX());
    EXPECT_EQ(preferences.saves, 1);
}

// A window may close without its question when the session ends (nobody is
// there to answer it), but not for the Quit command.
TEST_F(QuitTest, WhileTheWindowsAreAskedASessionQuitIsToldApartFromTheQuitCommand)
{
    QSignalSpy sessionQuits(&application(), &krax::app::App::sessionQuitStarted);
    window(1).setWindowModified(true);
    EXPECT_FALSE(chooseQuit());
    EXPECT_EQ(window(0).sessionEndings, QList<bool>{false});
    EXPECT_EQ(window(1).sessionEndings, QList<bool>{false});
    EXPECT_EQ(sessionQuits.count(), 0);

    window(1).setWindowModified(false);
    EXPECT_TRUE(quitsWhile([] { application().QuitForSession(); }));
    EXPECT_EQ(sessionQuits.count(), 1) << "told before the windows are asked";

    EXPECT_EQ(window(1).sessionEndings, (QList<bool>{false, true}));
    EXPECT_EQ(window(2).sessionEndings, QList<bool>{true});
    EXPECT_EQ(window(2).closeQuestions, QList<bool>{true}) << "a quit as the Quit command's";
    EXPECT_FALSE(application().SessionEnding()) << "only while that quit runs";
    EXPECT_EQ(preferences.saves, 1);
}

TEST_F(QuitTest, AfterStartUpClosingTheLastShownWindowQuits)
{
    endStartUp();

    EXPECT_FALSE(quitsWhile([this] { window(0).close(); })) << "two windows are still shown";
    EXPECT_FALSE(quitsWhile([this] { window(1).close(); }));
    EXPECT_TRUE(quitsWhile([this] { window(2).close(); }));
    EXPECT_EQ(preferences.saves, 1);
}

TEST_F(QuitTest, DuringStartUpTheWindowsMayAllClose)
{
    EXPECT_FALSE(quitsWhile([this] {
        for (const auto& each : windows)
            each->close();
    }));
    EXPECT_EQ(preferences.saves, 0);
}

TEST_F(QuitTest, ARefusedQuitIsNotRepeatedByTheWindowsItClosed)
{
    endStartUp();
    // Asked last, after the two shown windows have closed for the quit.
    window(2).setWindowModified(true);
    window(2).hide();

    EXPECT_FALSE(chooseQuit());

    EXPECT_EQ(window(2).closeQuestions, QList<bool>{true}) << "the user is asked once";
    EXPECT_FALSE(window(2).ClosedForSureTVX());
}
