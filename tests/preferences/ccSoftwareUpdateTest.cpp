/*
 * Checks the software update settings panel on its own, outside the Preferences window.
 * LoadSettings fills it from the preferences file, and after that the ShowCheck calls move its
 * check area from idle to running and back to idle. The check area is compared as one line of
 * text, so a state that changes one widget and forgets another fails. The check box is followed
 * through to the file on disk, and the button through to the installed update services.
 */
#include "preferences/ccSoftwareUpdate.h"

#include "PreferencesTestSupport.h"
#include "ScopedApplicationFont.h"
#include "app/UpdateServices.h"
#include "foundation/util/ExtensionDate.h"
#include "foundation/values/Date.h"

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

using krax::platform::PlistValue;
using krax::preferences::ccSoftwareUpdate;

namespace {

// Notes the update checks the panel asks for.
class RecordingUpdateServices : public krax::app::UpdateServices
{
public:
    // Each recorder installs itself for its lifetime and takes itself out again, so no later test
    // reaches a destroyed one.
    RecordingUpdateServices() { Install(this); }
    ~RecordingUpdateServices() override { Install(nullptr); }

    // One entry for each call, in order, holding the manual flag, so one comparison covers both
    // how many checks were asked for and of which kind.
    QList<bool> checks;

    void StandardInitialize_ConfigureSU() override {}
    void ShowCheckForUpdates(bool manual) override { checks << manual; }
    bool HasAppcastUpdater() const override { return false; }
    void SetAppcastAutomaticChecks(bool) override {}
    void CreateWebNoticeChecker() override {}
    void CheckForWebNotices() override {}
};

using ccSoftwareUpdateTest = krax::test::PreferencesFileTest;

// The check area: what is shown, in one line for comparing.
QString checkArea(const ccSoftwareUpdate& panel)
{
    // isHidden is asked, not isVisible: most of these panels are never shown, and a child of an
    // unshown parent is never visible, though it is hidden only if told so.
    const QProgressBar& bar = *panel.progUpdates();
    // The first arg call fills %1 to %4 together and each later one takes the lowest number left,
    // so the calls must stay in the order value, maximum, button.
    return QStringLiteral("%1 | %2 %3 | bar %4 %5/%6 | button %7")
        .arg(panel.lblLastThisCheck()->text(), panel.lblLastChecked()->text(),
             panel.lblLastChecked()->isHidden() ? "hidden" : "shown", bar.isHidden() ? "hidden" : "shown")
        .arg(bar.value())
        .arg(bar.maximum())
        .arg(panel.btnUpdateCheck()->isEnabled() ? "enabled" : "disabled");
}

} // namespace

TEST_F(ccSoftwareUpdateTest, LoadingShowsTheStoredStateAndWritesNothing)
{
    {
        // Read before the panel exists, so a default written by the constructor or by LoadSettings
        // shows up as a difference.
        const QByteArray before = fileBytes();
        ccSoftwareUpdate panel;
        panel.LoadSettings();
        EXPECT_EQ(panel.lblDescription()->text(),
                  "Software Update checks for new and updated versions of KRAX Daror "
                  "Editor by requesting information from our website.");
        EXPECT_EQ(checkArea(panel),
                  "Not checked. | Last Checked: Never shown | bar hidden 0/100 | button enabled");
        EXPECT_TRUE(panel.chkSUCheckAtStartup()->isChecked());
        EXPECT_EQ(panel.chkSUCheckAtStartup()->text(), "Check for updates on launch");
        EXPECT_EQ(panel.btnUpdateCheck()->text(), "Check Now");
        EXPECT_EQ(panel.lblBigInfo(1)->text(), "Last check:");
        EXPECT_EQ(fileBytes(), before);
    }

    // A negative total, -259200 seconds, so the sign has to survive storing and loading as well.
    const double when = -86400.0 * 3;
    storeBefore("SoftwareUpdateLastMsg", PlistValue::string("You are up to date."));
    storeBefore("SoftwareUpdateLastCheck", PlistValue::real(when));
    storeBefore("CheckUpdatesAtStartup", PlistValue::boolean(false));
    ccSoftwareUpdate panel;
    panel.LoadSettings();
    // Built with the formatter, not spelled out, so the test holds whatever form the date takes.
    const QString date = krax::foundation::ExtensionDate::NiceDateTVX(
        krax::foundation::Date::fromTotalSeconds(when), true, true);
    EXPECT_EQ(checkArea(panel),
              "You are up to date. | Last Checked: " + date + " shown | bar hidden 0/100 | button enabled");
    EXPECT_FALSE(panel.chkSUCheckAtStartup()->isChecked());
}

TEST_F(ccSoftwareUpdateTest, TheCheckBoxWritesABooleanAtOnceAndCheckNowStartsAManualCheck)
{
    RecordingUpdateServices updates;
    ccSoftwareUpdate panel;
    panel.LoadSettings();
    // With nothing stored the box starts checked, so one click clears it and false is expected on
    // disk. The type is tested separately because a number could also read as false.
    panel.chkSUCheckAtStartup()->click();
    EXPECT_EQ(onDisk("CheckUpdatesAtStartup").type(), PLIST_BOOLEAN);
    EXPECT_FALSE(onDisk("CheckUpdatesAtStartup").toBool());
    // The update-available window sets it through the panel.
    panel.SetCheckAtStartup(true);
    EXPECT_TRUE(onDisk("CheckUpdatesAtStartup").toBool());

    panel.btnUpdateCheck()->click();
    // Exactly one check, and a manual one.
    EXPECT_EQ(updates.checks, QList<bool>{true});
    // The recorder only notes the call and nobody calls ShowCheckStarted, which is what disables
    // the button; the click alone leaves it enabled.
    EXPECT_TRUE(panel.btnUpdateCheck()->isEnabled());
}

TEST_F(ccSoftwareUpdateTest, TheCheckerMovesTheCheckAreaThroughItsStates)
{
    ccSoftwareUpdate panel;
    panel.LoadSettings();
    panel.ShowCheckStarted();
    EXPECT_EQ(checkArea(panel),
              "Checking... | Last Checked: Never hidden | bar shown 0/100 | button disabled");

    struct ProgressCase
    {
        qint64 received;
        qint64 expected;
        int value;
        int maximum;
    };
    // An unannounced size shows a busy bar; a reply larger than announced shows a full one.
    const QList<ProgressCase> progress{
        {10, 0, 0, 0},          {10, -1, 0, 0},         {333, 1000, 33, 100}, {335, 1000, 34, 100},
        {1000, 1000, 100, 100}, {5000, 1000, 100, 100}, {-5, 1000, 0, 100},
    };
    // All cases run on one panel, so the maximum must return from 0, Qt's busy bar, to 100. The
    // percentage is rounded to the nearest whole: 333 of 1000 is 33.3 and gives 33, 335 is 33.5
    // and gives 34. A negative count stops at 0.
    for (const ProgressCase& c : progress) {
        panel.ShowCheckProgress(c.received, c.expected);
        EXPECT_EQ(panel.progUpdates()->value(), c.value) << c.received << " of " << c.expected;
        EXPECT_EQ(panel.progUpdates()->maximum(), c.maximum) << c.received << " of " << c.expected;
        EXPECT_FALSE(panel.progUpdates()->isHidden());
    }

    // A failure brings back the old date label, still "Never", beneath the error text.
    panel.ShowCheckFailed("Error: Connection refused");
    EXPECT_EQ(checkArea(panel),
              "Error: Connection refused | Last Checked: Never shown | bar hidden 0/100 | button enabled");
    panel.ShowCheckStarted();
    // The second text replaces the whole label, so the "Last Checked:" prefix is gone unless the
    // caller passes it.
    panel.ShowCheckFinished("You are up to date.", "Dec 13, 2026 10:00 PM");
    EXPECT_EQ(checkArea(panel),
              "You are up to date. | Dec 13, 2026 10:00 PM shown | bar hidden 0/100 | button enabled");
}

TEST_F(ccSoftwareUpdateTest, EveryLabelShowsItsWholeTextAndCheckNowStaysCentred)
{
    for (const double scale : {1.0, 1.5}) {
        SCOPED_TRACE(scale);
        // Must come before the panel, so that the panel is laid out with the scaled font and
        // destroyed before the scope ends.
        const krax::test::ScopedApplicationFont font(scale);
        ccSoftwareUpdate panel;
        panel.LoadSettings();
        panel.show();
        krax::test::expectLabelsFit(panel, scale == 1.0);
        EXPECT_GE(panel.height(), ccSoftwareUpdate::kDesignHeight);
    }

    ccSoftwareUpdate panel;
    panel.show();
    // Going from 481 to 482 moves the button by one pixel and going to 480 leaves it, since half
    // of an odd remainder is rounded to a whole pixel.
    for (const auto& [width, left] : {std::pair{481, 185}, std::pair{482, 186}, std::pair{480, 185}}) {
        panel.resize(width, panel.height());
        EXPECT_EQ(panel.btnUpdateCheck()->x(), left) << width;
        // QRect::right is the last pixel inside, so width - 21 leaves a margin of 20: at 481 the
        // label ends at 460 and pixels 461 to 480 stay free.
        EXPECT_EQ(panel.lblDescription()->geometry().right(), width - 21) << width;
    }
}
