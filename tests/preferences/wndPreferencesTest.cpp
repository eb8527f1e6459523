#include "preferences/wndPreferences.h"

#include "preferences/PreferencesWindowStandIn.h"

#include <QPointer>
#include <QStackedWidget>

#include <gtest/gtest.h>

using krax::preferences::PreferencesWindowStandIn;
using krax::preferences::wndPreferences;

namespace {

TEST(wndPreferencesTest, ANewWindowIsHiddenAndHasThreePanesAndTheBlankPage)
{
    PreferencesWindowStandIn maker;
    QPointer<krax::app::PreferencesWindowBase> window = maker.NewPreferencesWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(window->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_EQ(window->PageCount(), 4);
    delete window.data();
}

TEST(wndPreferencesTest, ChangeTitleShowsThePaneAndNamesTheWindowAfterIt)
{
    wndPreferences window;
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    const QStringList names{"General", "Software Update", "Debug"};
    for (int pane = 2; pane >= 0; --pane) {
        window.ChangeTitle(pane, true, false);
        EXPECT_EQ(window.panMain()->currentIndex(), pane);
        EXPECT_EQ(window.windowTitle(), names.at(pane));
    }

    // Numbers that are no pane, the blank page's among them, change nothing.
    for (int notAPane : {-1, 3, 4}) {
        window.ChangeTitle(notAPane, false, false);
        EXPECT_EQ(window.panMain()->currentIndex(), 0) << notAPane;
        EXPECT_EQ(window.windowTitle(), "General") << notAPane;
    }
}

} // namespace
