/*
 * Checks the unsupported-system warning: its layout, its two buttons, its keyboard behaviour and
 * what it leaves in the preferences. Most tests pass the window a callback that records the exit
 * status instead of ending the process, then call ShowModal with a scripted handler that plays the
 * user. Continue stores the check box and closes the window, while Quit only ends the process. One
 * last test lets the real exit happen in a child process.
 */
#include "QtPrinters.h"
#include "ScriptedModalSeam.h"
#include "TempHomeTest.h"
#include "app/wndSuggestUpgrade.h"
#include "foundation/preferences/CorePreferences.h"
#include "foundation/preferences/CorePreferencesInternal.h"
#include "platform/AppIdentity.h"
#include "windows/ModalWindowHost.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace CorePreferences = krax::foundation::CorePreferences;
using krax::app::wndSuggestUpgrade;
using krax::test::ScriptedModalSeam;

namespace {

const QString kKey = QStringLiteral("ShowUnsupportedWarning");

// A fresh home with the preferences loaded; the process's end is recorded, not carried out.
class SuggestUpgradeTest : public krax::test::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        CorePreferences::internal::resetForTesting();
        CorePreferences::Load();
    }
    // Drops the loaded preferences so that values set by one test are not seen by the next.
    void TearDown() override { CorePreferences::internal::resetForTesting(); }

    // Because the returned function comes back, code after a Quit click keeps running and can be
    // checked. It captures the fixture, so the window using it must not outlive the test.
    wndSuggestUpgrade::ExitProcess recordExit()
    {
        return [this](int status) { exitStatuses.append(status); };
    }

    // Whether the preference file holds the key at all.
    static bool stored()
    {
        // Asks for the raw key because GetPrefsBoolValue answers true even when nothing is stored.
        // This is how a default is told apart from a saved true.
        return !CorePreferences::AppGetKeyTVX(krax::platform::AppIdentity::bundleIdentifier(), kKey)
                    .isNothing();
    }

    QList<int> exitStatuses;
};

} // namespace

TEST_F(SuggestUpgradeTest, TheWindowOpensWithTheBoxUntickedAndNeitherButtonAsDefault)
{
    ASSERT_TRUE(CorePreferences::GetPrefsBoolValue(kKey)) << "the warning is on by default";
    wndSuggestUpgrade window(recordExit());

    EXPECT_EQ(window.windowTitle(), "Unsupported Operating System");
    EXPECT_EQ(window.size(), QSize(458, 188));
    EXPECT_FALSE(window.ResizeableTVX());
    EXPECT_FALSE(window.HasCloseBoxTVX());
    EXPECT_FALSE(window.HasMinimizeBoxTVX());
    EXPECT_FALSE(window.HasMaximizeBoxTVX());
    // The preference is on at this point, yet the box is unticked: it does not mirror the stored
    // value, so continuing without touching it turns the warning off.
    EXPECT_FALSE(window.chkTigerWarning()->isChecked()) << "whatever the preference holds";
    EXPECT_EQ(window.chkTigerWarning()->text(), "Continue to show this warning");
    // Both properties matter, since an auto-default button in a dialog can be pressed by Return
    // even when it was not made the default.
    for (QPushButton* button : {window.btnQuit(), window.btnSubmitReport()}) {
        EXPECT_FALSE(button->isDefault());
        EXPECT_FALSE(button->autoDefault());
    }
    EXPECT_EQ(window.btnQuit()->geometry(), QRect(96, 148, 69, 20));
    EXPECT_EQ(window.btnSubmitReport()->geometry(), QRect(348, 148, 90, 20));
    const auto* alert = window.findChild<QLabel*>("lblBigBoldInfo");
    ASSERT_TRUE(alert);
    EXPECT_TRUE(alert->font().bold());
}

TEST_F(SuggestUpgradeTest, ContinueClosesTheWindowAndStoresTheCheckBox)
{
    // The order makes each round change the value: the default true becomes false, then the stored
    // false becomes true again.
    for (const bool ticked : {false, true}) {
        SCOPED_TRACE(ticked ? "ticked" : "left as it opened");
        ScriptedModalSeam modal;
        wndSuggestUpgrade window(recordExit());
        modal.dialogHandler = [&](QDialog& dialog) {
            window.chkTigerWarning()->setChecked(ticked);
            window.btnSubmitReport()->click();
            return dialog.result();
        };
        window.ShowModal();

        EXPECT_TRUE(window.ClosedForSureTVX());
        EXPECT_TRUE(stored());
        EXPECT_EQ(CorePreferences::GetPrefsBoolValue(kKey), ticked);
        EXPECT_TRUE(exitStatuses.isEmpty());
    }
}

TEST_F(SuggestUpgradeTest, ShownModallyItKeepsItsFrameWithoutACloseBox)
{
    ScriptedModalSeam modal;
    wndSuggestUpgrade window(recordExit());
    Qt::WindowFlags flags;
    QSize minimum, maximum;
    modal.dialogHandler = [&](QDialog& dialog) {
        // Copied inside the handler, while the dialog is being shown. Equal minimum and maximum
        // sizes are what keep it from being resized.
        flags = dialog.windowFlags();
        minimum = dialog.minimumSize();
        maximum = dialog.maximumSize();
        window.btnSubmitReport()->click();
        return dialog.result();
    };
    window.ShowModal();

    EXPECT_FALSE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(minimum, QSize(458, 188));
    EXPECT_EQ(maximum, QSize(458, 188));
}

TEST_F(SuggestUpgradeTest, QuitEndsTheProcessWithStatusZeroAndLeavesThePreference)
{
    ScriptedModalSeam modal;
    wndSuggestUpgrade window(recordExit());
    modal.dialogHandler = [&](QDialog& dialog) {
        // Ticked first so that there is a choice to lose: if Quit saved the box, the key would
        // exist afterwards.
        window.chkTigerWarning()->setChecked(true);
        window.btnQuit()->click();
        return dialog.result();
    };
    window.ShowModal();

    EXPECT_EQ(exitStatuses, QList<int>{0});
    EXPECT_FALSE(window.ClosedForSureTVX()) << "the window does not close through the framework";
    EXPECT_FALSE(stored());
}

TEST_F(SuggestUpgradeTest, ReturnAndEscapePressNoButtonAndKeepTheWindowOpen)
{
    ScriptedModalSeam modal;
    wndSuggestUpgrade window(recordExit());
    bool stillOpen = false;
    modal.dialogHandler = [&](QDialog& dialog) {
        // Three keys on each of three widgets make nine presses, covering every control that could
        // react while it has the focus.
        for (QWidget* focus : std::initializer_list<QWidget*>{window.btnQuit(), window.btnSubmitReport(),
                                                              window.chkTigerWarning()}) {
            QTest::keyClick(focus, Qt::Key_Return);
            QTest::keyClick(focus, Qt::Key_Enter);
            QTest::keyClick(focus, Qt::Key_Escape);
        }
        // A result of 0 is both the initial value and that of a rejected dialog, so it only rules
        // out an accept; the window's own closed state is checked as well.
        stillOpen = !window.ClosedForSureTVX() && dialog.result() == 0;
        // Closes the window properly so that the modal call ends after the keys had no effect.
        window.btnSubmitReport()->click();
        return dialog.result();
    };
    window.ShowModal();

    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(exitStatuses.isEmpty());
}

TEST_F(SuggestUpgradeTest, TheRealQuitEndsTheProcessAtOnceWithStatusZero)
{
    // The threadsafe style starts the test program afresh for the child instead of only forking,
    // which avoids trouble with threads already running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The window is built without a callback, so its built-in exit is used. Should the click
    // return, the child ends with status 3 and the expected code 0 is not met.
    EXPECT_EXIT(
        {
            wndSuggestUpgrade window;
            window.btnQuit()->click();
            std::fprintf(stderr, "still running\n");
            std::_Exit(3);
        },
        ::testing::ExitedWithCode(0), "");
}
