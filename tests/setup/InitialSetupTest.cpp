/*
 * Drives the first-run assistant, its consent sheet and its quit question without a user. The
 * fixture stands in for the user: sheetAnswers and questionAnswers hold the buttons to press,
 * while sheetScript, questionScript and assistantScript run checks while the dialog in question is
 * up, so they have to be set before the click that opens it. The fixture also records the
 * questions asked and the sheets shown, and storedInFile() shows what has reached the preferences
 * file. Some tests use a bare window; others go through RunInitialSetupAssistant() to check its
 * return value too.
 */
#include "QtPrinters.h"
#include "ScopedTranslations.h"
#include "SetupAssistantFixture.h"
#include "app/ProgramPictures.h"
#include "controls/text/HTMLViewerTVX.h"
#include "controls/text/TextAreaUndo.h"
#include "graphics/CanvasTVX.h"
#include "setup/InitialSetupAssistant.h"

#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace CorePreferences = krax::foundation::CorePreferences;
namespace ProgramPictures = krax::app::ProgramPictures;
using krax::setup::InitialSetupAssistant;
using krax::setup::wndInitialSetup;

namespace {

using InitialSetupTest = krax::test::SetupAssistantTest;

// What the window shows on one pane.
struct PaneLook
{
    bool pageShown;
    int page; // of the page panel, when shown
    // True when the release notes view lies inside the panel; otherwise it is parked outside the
    // window.
    bool notesInPlace;
    bool backShown;
    bool forwardDefault;
};

// Indexed by pane number. Pane 1 shows the release notes instead of the page panel, so pages 0, 1
// and 2 belong to panes 0, 2 and 3; the page given for pane 1 is not looked at.
constexpr PaneLook kPanes[] = {
    {true, 0, false, false, false},
    {false, 0, true, true, false},
    {true, 1, false, true, false},
    {true, 2, false, true, true},
};

// Compares all controls that depend on the pane with its row in kPanes. The pane must be 0 to 3,
// as it is used as an index without a check. A failed assertion leaves only this helper, not the
// test.
void expectPane(const wndInitialSetup& window, qint32 pane)
{
    SCOPED_TRACE("pane " + std::to_string(pane));
    const PaneLook& look = kPanes[pane];
    ASSERT_EQ(window.CurrentIndex(), pane);
    // The window is not shown in these tests, so isVisible() would be false for every control.
    // isVisibleTo() tells whether the control would appear if the window did.
    EXPECT_EQ(window.panMain()->isVisibleTo(&window), look.pageShown);
    if (look.pageShown) {
        EXPECT_EQ(window.panMain()->currentIndex(), look.page);
    }
    const QRect windowArea(0, 0, wndInitialSetup::kWidth, wndInitialSetup::kHeight);
    if (look.notesInPlace) {
        EXPECT_EQ(window.htmlPage()->geometry(), QRect(181, 37, 418, 331));
    } else {
        EXPECT_FALSE(windowArea.intersects(window.htmlPage()->geometry()))
            << "the release notes are in sight";
    }
    EXPECT_FALSE(window.htmlPage()->isHidden()) << "the view is moved, never hidden";
    EXPECT_EQ(window.btnBack()->isVisibleTo(&window), look.backShown);
    EXPECT_EQ(window.btnBack()->text(), "Go Back");
    EXPECT_TRUE(window.btnBack()->isEnabled());
    EXPECT_TRUE(window.btnForward()->isVisibleTo(&window));
    EXPECT_TRUE(window.btnForward()->isEnabled());
    EXPECT_EQ(window.btnForward()->text(), "Continue");
    EXPECT_EQ(window.btnForward()->isDefault(), look.forwardDefault);
    for (qint32 step = 0; step < 4; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        // Labels are enabled up to and including the current step. On pane 2, steps 0 to 2 are
        // enabled and step 3 is not; the marks read finished, finished, active, not finished.
        EXPECT_EQ(window.StepLabel(step)->isEnabled(), step <= pane);
        const auto& mark = window.StepMark(step)->BackdropTVX();
        ASSERT_TRUE(mark.has_value());
        const auto expected = step < pane    ? ProgramPictures::picSetupFinished()
                              : step == pane ? ProgramPictures::picSetupActive()
                                             : ProgramPictures::picSetupFinishedNot();
        EXPECT_EQ(mark->Pic, expected);
    }
}

} // namespace

// Looks at the window twice: as constructed, with the design's placeholder texts, and after
// ConfigureControls(), which fills in the real ones and selects pane 0. The other tests that build
// the window themselves call ConfigureControls() first for that reason.
TEST_F(InitialSetupTest, BuiltHiddenWithTheDesignTextsAndConfiguredForTheIntroduction)
{
    wndInitialSetup window;
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), "First Time Setup");
    EXPECT_EQ(window.size(), QSize(621, 418));
    EXPECT_FALSE(window.ResizeableTVX());
    EXPECT_TRUE(window.HasCloseBoxTVX());
    EXPECT_FALSE(window.HasMinimizeBoxTVX());
    EXPECT_FALSE(window.HasMaximizeBoxTVX());
    // The window is 418 high, so a view starting at y = 427 lies wholly below its bottom edge. It
    // is not hidden, just out of sight.
    EXPECT_EQ(window.htmlPage()->geometry(), QRect(0, 427, 418, 331));
    EXPECT_TRUE(window.btnBack()->isHidden());
    EXPECT_EQ(window.lblApplicationName()->text(), "APPLICATION NAME");
    // The ^0 is a placeholder; after ConfigureControls() the program's short version stands in its
    // place.
    EXPECT_EQ(window.lblAppVersion()->text(), "Version ^0");
    EXPECT_EQ(window.lblSmallInfo(0), nullptr) << "the only member has the index 4";
    ASSERT_NE(window.lblSmallInfo(4), nullptr);
    ASSERT_NE(window.lblBigInfo(1), nullptr);
    EXPECT_TRUE(window.txtSLA()->isReadOnly());
    EXPECT_TRUE(window.txtSLA()->toPlainText().contains("License Agreement")) << "the licence is shown";

    window.ConfigureControls();
    EXPECT_EQ(window.windowTitle(), "KRAX Daror Editor Setup");
    EXPECT_TRUE(window.isWindowModified());
    EXPECT_EQ(window.lblApplicationName()->text(), "KRAX Daror Editor");
    EXPECT_EQ(window.lblAppVersion()->text(), "Version " + krax::platform::AppIdentity::shortVersion());
    ASSERT_TRUE(window.GetWindowFileTVX().has_value());
    expectPane(window, 0);
}

TEST_F(InitialSetupTest, ContinueAndGoBackWalkThePanesInOrder)
{
    // One answer is enough: the sheet opens only on the step from pane 2 to pane 3.
    sheetAnswers = {SheetAnswer::Agree};
    wndInitialSetup window;
    window.ConfigureControls();
    for (qint32 pane = 1; pane <= 3; ++pane) {
        window.btnForward()->click();
        expectPane(window, pane);
    }
    EXPECT_EQ(sheetsShown, 1);
    for (qint32 pane = 2; pane >= 0; --pane) {
        window.btnBack()->click();
        expectPane(window, pane);
    }
    // Go Back is hidden on pane 0, yet click() still works on a hidden button, so the handler
    // itself has to stop at the first pane.
    window.btnBack()->click();
    expectPane(window, 0);

    // Consent is asked for once per window.
    for (qint32 pane = 1; pane <= 3; ++pane)
        window.btnForward()->click();
    // No second answer was provided. The window remembers the consent, so the second walk passes
    // pane 2 without another sheet.
    expectPane(window, 3);
    EXPECT_EQ(sheetsShown, 1);
    EXPECT_FALSE(storedInFile("CompletedInitialSetup").has_value()) << "walking the panes completes nothing";
}

TEST_F(InitialSetupTest, ThePaneNumberOutsideTheStepsChangesNoControl)
{
    wndInitialSetup window;
    window.ConfigureControls();
    // A valid pane first, so there is a known state to compare with. The number 7 is stored as the
    // current index, but the notes view stays where pane 1 put it.
    window.ChangePane(1);
    window.ChangePane(7);
    EXPECT_EQ(window.CurrentIndex(), 7);
    EXPECT_EQ(window.htmlPage()->geometry(), QRect(181, 37, 418, 331));
    // With an index outside the steps both buttons must do nothing, neither counting on from 7 nor
    // falling back to a valid pane.
    window.btnForward()->click();
    window.btnBack()->click();
    EXPECT_EQ(window.CurrentIndex(), 7);
}

TEST_F(InitialSetupTest, TheReleaseNotesPaneShowsTheProgramsNotesEachTime)
{
    wndInitialSetup window;
    window.ConfigureControls();
    window.btnForward()->click();
    EXPECT_TRUE(window.htmlPage()->toPlainText().contains("Release Notes") ||
                window.htmlPage()->documentTitle().contains("Release Notes"));
    EXPECT_FALSE(window.htmlPage()->toPlainText().contains("unavailable"));
    // Emptied by hand, so that text found after going to pane 2 and back can only come from a new
    // load.
    window.htmlPage()->clear();
    window.btnForward()->click();
    window.btnBack()->click();
    EXPECT_FALSE(window.htmlPage()->toPlainText().isEmpty()) << "coming back loads the notes again";
}

namespace {

// The sheet has no close box: its buttons and the assistant's own closing
// are its only ways out. The window manager's close (Alt+F4) reaches the
// dialog that runs the sheet and is refused, choosing nothing.
void tryToCloseFromOutside(krax::setup::wndAgreementConfirm& sheet)
{
    QWidget& frame = *sheet.window();
    // A widget gets its native window handle when it is first shown, so this must come before
    // windowHandle() is used.
    frame.show();
    ASSERT_NE(frame.windowHandle(), nullptr);
    frame.windowHandle()->close(); // as the window manager delivers it
    // The native close above is one route; closing the frame and then the sheet as widgets are two
    // more, and all three must be refused.
    frame.close();
    sheet.close();
    EXPECT_FALSE(sheet.ClosedForSureTVX()) << "closed from outside";
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_TRUE(frame.isVisible());
    // The assistant behind the sheet must be untouched as well: no consent recorded and not
    // closed.
    ASSERT_NE(sheet.wParent, nullptr);
    EXPECT_FALSE(sheet.wParent->HasAgreed);
    EXPECT_FALSE(sheet.wParent->ClosedForSureTVX());
}

} // namespace

// Runs the step from pane 2 once for each button, with both answers to the question that follows
// Disagree, and then tries Continue again to see whether the sheet returns.
TEST_F(InitialSetupTest, EachAnswerOfTheConsentSheet)
{
    struct Case
    {
        const char* name;
        QList<SheetAnswer> sheet;
        QStringList question;
        qint32 paneAfter;
        bool agreed;
        bool closed;
        // nullopt means the key is absent from the file, which is different from a stored false.
        std::optional<bool> completedStored;
    };
    // Disagree stores false whether the user then resumes or quits, while Read License and Agree
    // store nothing. Only Agree moves on to pane 3.
    const Case cases[] = {
        {"Read License", {SheetAnswer::ReadLicense}, {}, 2, false, false, std::nullopt},
        {"Agree", {SheetAnswer::Agree}, {}, 3, true, false, std::nullopt},
        {"Disagree, then Resume Setup", {SheetAnswer::Disagree}, {"Resume Setup"}, 2, false, false, false},
        {"Disagree, then Quit", {SheetAnswer::Disagree}, {"Quit"}, 2, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own home. The preferences are reset and loaded only after it exists,
        // so they are read from the new folder and nothing stored by the case before is carried
        // over. The window is declared later and so is destroyed before the home.
        krax::test::TempHome home;
        CorePreferences::internal::resetForTesting();
        CorePreferences::Load();
        sheetAnswers = c.sheet;
        questionAnswers = c.question;
        // These records belong to the fixture and add up over the whole test, so they are cleared
        // for each case.
        questions.clear();
        sheetsShown = 0;
        // Every close from outside is refused before the button is pressed.
        sheetScript = [this](krax::setup::wndAgreementConfirm& sheet) {
            tryToCloseFromOutside(sheet);
            EXPECT_TRUE(questions.isEmpty());
            EXPECT_FALSE(storedInFile("CompletedInitialSetup").has_value());
        };
        wndInitialSetup window;
        window.ConfigureControls();
        window.ChangePane(2);

        window.btnForward()->click();

        EXPECT_EQ(sheetsShown, 1);
        EXPECT_EQ(window.CurrentIndex(), c.paneAfter);
        EXPECT_EQ(window.HasAgreed, c.agreed);
        EXPECT_EQ(window.ClosedForSureTVX(), c.closed);
        EXPECT_EQ(questions.size(), c.question.size());
        EXPECT_EQ(storedInFile("CompletedInitialSetup"), c.completedStored);
        EXPECT_FALSE(storedInFile("HasAgreed").has_value()) << "consent is never stored";
        if (!c.closed) {
            // A sheet is never shown twice: the next Continue asks anew unless consent was given.
            sheetScript = nullptr;
            window.ChangePane(2);
            sheetAnswers = {SheetAnswer::ReadLicense};
            window.btnForward()->click();
            // After Agree the window goes straight on, so the count stays at 1. In the other cases
            // a second sheet appears, and Read License closes it without raising a question.
            EXPECT_EQ(sheetsShown, c.agreed ? 1 : 2);
        }
    }
}

TEST_F(InitialSetupTest, TheConsentSheetHasTwoSentencesAndNoDefaultOrCancelButton)
{
    // Starts as false and is set at the end of the script, so the test also fails if the script
    // does not run to its end.
    bool keysIgnored = false;
    sheetScript = [&](krax::setup::wndAgreementConfirm& sheet) {
        EXPECT_EQ(sheet.windowTitle(), "");
        EXPECT_EQ(sheet.size(), QSize(505, 178));
        // Shown, the sheet wears its frame on the dialog that runs it.
        const Qt::WindowFlags frame = sheet.window()->windowFlags();
        EXPECT_FALSE(frame.testFlag(Qt::WindowCloseButtonHint));
        EXPECT_FALSE(frame.testFlag(Qt::WindowMinimizeButtonHint));
        EXPECT_FALSE(frame.testFlag(Qt::WindowMaximizeButtonHint));
        EXPECT_EQ(sheet.window()->windowModality(), Qt::WindowModal);
        EXPECT_TRUE(sheet.lblBigInfo(0)->font().bold());
        EXPECT_FALSE(sheet.lblBigInfo(1)->font().bold());
        EXPECT_EQ(sheet.lblBigInfo(0)->text(),
                  "To continue the initial setup for this software you must agree to "
                  "the terms of the software license agreement.");
        EXPECT_EQ(sheet.lblBigInfo(1)->text(),
                  "Click agree to continue or click Disagree to cancel setup and quit the software.");
        const std::pair<QPushButton*, QRect> buttons[] = {
            {sheet.btnReadLicense(), QRect(20, 138, 119, 20)},
            {sheet.btnAgree(), QRect(390, 138, 95, 20)},
            {sheet.btnDisagree(), QRect(283, 138, 95, 20)},
        };
        // Inside a dialog a QPushButton is autoDefault unless told otherwise, and Return would
        // then press it. Both properties must be off for the key presses below to have no effect.
        for (const auto& [button, place] : buttons) {
            EXPECT_FALSE(button->isDefault());
            EXPECT_FALSE(button->autoDefault());
            EXPECT_EQ(button->geometry(), place);
        }
        EXPECT_EQ(sheet.btnReadLicense()->text(), "Read License");
        EXPECT_EQ(sheet.btnAgree()->text(), "Agree");
        EXPECT_EQ(sheet.btnDisagree()->text(), "Disagree");
        // Sends three keys to each button and to the sheet itself, 12 presses in all, because the
        // effect of a key may depend on which widget receives it.
        for (QWidget* focus : std::initializer_list<QWidget*>{sheet.btnReadLicense(), sheet.btnAgree(),
                                                              sheet.btnDisagree(), &sheet}) {
            for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
                QTest::keyClick(focus, key);
        }
        keysIgnored = !sheet.ClosedForSureTVX();
    };
    // Used after the script has run; it ends the sheet in a way that gives no consent and stores
    // nothing.
    sheetAnswers = {SheetAnswer::ReadLicense};
    wndInitialSetup window;
    window.ConfigureControls();
    window.ChangePane(2);
    window.btnForward()->click();

    EXPECT_TRUE(keysIgnored) << "Return or Escape closed the sheet";
    EXPECT_FALSE(window.HasAgreed);
    EXPECT_EQ(window.CurrentIndex(), 2);
    EXPECT_FALSE(storedInFile("CompletedInitialSetup").has_value());
}

// The sheet's texts are looked up under the window's name and the constant's,
// falling back to English where no translation holds them.
TEST_F(InitialSetupTest, TheConsentSheetsTextsComeFromTheTranslationsWhereTheyHoldThem)
{
    using krax::setup::wndAgreementConfirm;
    // Only two of the texts are translated, so the same sheet must mix German and English. The
    // object has to outlive the sheet below, which takes its button texts while the translations
    // are in force.
    const krax::test::ScopedTranslations translations({
        {"wndAgreementConfirm.kGUI_Agree", QStringLiteral("Zustimmen")},
        {"wndAgreementConfirm.kGUI_ReadLicense", QStringLiteral("Lizenz lesen")},
    });
    EXPECT_EQ(wndAgreementConfirm::kGUI_Agree(), "Zustimmen");
    EXPECT_EQ(wndAgreementConfirm::kGUI_ReadLicense(), "Lizenz lesen");
    EXPECT_EQ(wndAgreementConfirm::kGUI_Disagree(), "Disagree");
    EXPECT_EQ(wndAgreementConfirm::kGUI_ClickAgree(),
              "Click agree to continue or click Disagree to cancel setup and quit the software.");

    wndAgreementConfirm sheet;
    EXPECT_EQ(sheet.btnAgree()->text(), "Zustimmen");
    EXPECT_EQ(sheet.btnReadLicense()->text(), "Lizenz lesen");
    EXPECT_EQ(sheet.btnDisagree()->text(), "Disagree");
}

TEST_F(InitialSetupTest, FinishingTheAssistantCompletesSetup)
{
    sheetAnswers = {SheetAnswer::Agree};
    assistantScript = [](wndInitialSetup& window, krax::windows::ModalWindowHost&) {
        // Three presses lead from pane 0 to pane 3, the third by way of the consent sheet. The
        // fourth, on the last pane, finishes setup.
        for (int press = 0; press < 4; ++press)
            window.btnForward()->click();
    };
    EXPECT_TRUE(InitialSetupAssistant().RunInitialSetupAssistant());
    EXPECT_EQ(assistantRuns, 1);
    EXPECT_TRUE(questions.isEmpty()) << "finishing asks nothing";
    EXPECT_EQ(storedInFile("CompletedInitialSetup"), true);
}

TEST_F(InitialSetupTest, EveryWayOfClosingAsksAndQuitLeavesSetupNotCompleted)
{
    using Close = std::function<void(wndInitialSetup&, krax::windows::ModalWindowHost&)>;
    // Each way acts either on the host dialog around the window or on the window itself. The key
    // press goes to a button, so it has to travel up from the child to the dialog before it counts
    // as Escape.
    const std::pair<const char*, Close> ways[] = {
        {"the window manager", [](wndInitialSetup&, krax::windows::ModalWindowHost& host) { host.close(); }},
        {"Escape", [](wndInitialSetup&, krax::windows::ModalWindowHost& host) { host.reject(); }},
        {"Escape key",
         [](wndInitialSetup& window, krax::windows::ModalWindowHost&) {
             QTest::keyClick(window.btnForward(), Qt::Key_Escape);
         }},
        {"File > Close",
         [](wndInitialSetup& window, krax::windows::ModalWindowHost&) { window.MenuHandler("FileClose"); }},
        {"the program quitting",
         [](wndInitialSetup& window, krax::windows::ModalWindowHost&) { window.RequestClose(true); }},
    };
    for (const auto& [name, close] : ways) {
        SCOPED_TRACE(name);
        krax::test::TempHome home;
        CorePreferences::internal::resetForTesting();
        CorePreferences::Load();
        questions.clear();
        // Used in order: the first attempt to close is answered with Resume Setup, the second with
        // Quit, which gives the two questions counted below.
        questionAnswers = {"Resume Setup", "Quit"};
        bool resumed = false;
        // The explicit copy is needed because close is a structured binding, which a lambda cannot
        // portably capture by a plain [&].
        assistantScript = [&, close = close](wndInitialSetup& window, krax::windows::ModalWindowHost& host) {
            window.btnForward()->click();
            window.chkDebugEnabled()->setChecked(true); // stored at once, kept whatever follows
            close(window, host);
            // After Resume Setup the window must be open and still on pane 1, where the single
            // Continue had led.
            resumed = !window.ClosedForSureTVX() && window.CurrentIndex() == 1;
            close(window, host);
        };
        EXPECT_FALSE(InitialSetupAssistant().RunInitialSetupAssistant());
        EXPECT_TRUE(resumed) << "Resume Setup kept the window on its pane";
        ASSERT_EQ(questions.size(), 2);
        EXPECT_EQ(
            questions.first(),
            "If you cancel setup this software will exit.\nSetup will resume next time this software is "
            "launched.");
        // Quitting records that setup is not completed, but it does not take back the debug
        // setting made on the way.
        EXPECT_EQ(storedInFile("CompletedInitialSetup"), false);
        EXPECT_EQ(storedInFile("ShowDebugMenu"), true);
    }
}

TEST_F(InitialSetupTest, TheQuitQuestionHasQuitAsCancelAndResumeAsDefaultAndIsAskedOnce)
{
    int refusedWhileOpen = 0;
    questionScript = [&](QMessageBox& box) {
        EXPECT_EQ(box.icon(), QMessageBox::Critical);
        ASSERT_EQ(box.buttons().size(), 2);
        EXPECT_EQ(box.defaultButton()->text(), "Resume Setup");
        EXPECT_EQ(box.escapeButton()->text(), "Quit");
        EXPECT_EQ(box.windowModality(), Qt::WindowModal);
        auto* window = qobject_cast<wndInitialSetup*>(box.parentWidget());
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->OpenQuestion(), &box);
        // Asks to close again from inside the open question. The call must return false at once;
        // opening a second box here would nest the questions.
        if (!window->RequestClose(true))
            ++refusedWhileOpen;
    };
    questionAnswers = {"Quit"};
    wndInitialSetup window;
    window.ConfigureControls();
    // Returns true because the question was answered with Quit.
    EXPECT_TRUE(window.RequestClose(false));
    EXPECT_EQ(refusedWhileOpen, 1);
    EXPECT_EQ(questions.size(), 1) << "no second question while the first is open";
    // The pointer must be cleared once the box is gone, or it would refer to a destroyed object.
    EXPECT_EQ(window.OpenQuestion(), nullptr);
}

TEST_F(InitialSetupTest, ClosingTheAssistantClosesItsConsentSheetFirst)
{
    questionAnswers = {"Quit"};
    bool sheetClosed = false;
    sheetScript = [&](krax::setup::wndAgreementConfirm& sheet) {
        // The program quits while the sheet is up: the assistant closes it before it asks.
        questionScript = [&](QMessageBox&) { sheetClosed = sheet.ClosedForSureTVX(); };
        sheet.wParent->RequestClose(true);
    };
    wndInitialSetup window;
    window.ConfigureControls();
    window.ChangePane(2);
    window.btnForward()->click();
    EXPECT_TRUE(sheetClosed);
    EXPECT_TRUE(window.ClosedForSureTVX());
    EXPECT_EQ(storedInFile("CompletedInitialSetup"), false);
}

TEST_F(InitialSetupTest, TheCheckBoxesStoreAtOnceButNotWhileBeingFilled)
{
    // Stored before the window exists, so ConfigureControls() has a value to fill the box with
    // that differs from a box left unchecked.
    CorePreferences::SetPrefsValue("ShowDebugMenu", true, false);
    wndInitialSetup window;
    window.ConfigureControls();
    EXPECT_TRUE(window.chkDebugEnabled()->isChecked());
    EXPECT_TRUE(window.chkSUCheckAtStartup()->isChecked()) << "the default";
    // Setting a box from code emits the same toggled signal as a click. The key must still be
    // absent here, so the window has to ignore the signal while it fills its controls.
    EXPECT_FALSE(storedInFile("CheckUpdatesAtStartup").has_value()) << "filling the box stored it";

    // Unchecked first, since a box that is already checked emits no signal when it is checked
    // again. Going back to true must then be stored too, although true is also the default.
    window.chkSUCheckAtStartup()->setChecked(false);
    EXPECT_EQ(storedInFile("CheckUpdatesAtStartup"), false);
    window.chkSUCheckAtStartup()->setChecked(true);
    EXPECT_EQ(storedInFile("CheckUpdatesAtStartup"), true);
    window.chkDebugEnabled()->setChecked(false);
    EXPECT_EQ(storedInFile("ShowDebugMenu"), false);
}

TEST_F(InitialSetupTest, TheHelpLinkTurnsRedWhilePressedAndOpensOnRelease)
{
    wndInitialSetup window;
    window.ConfigureControls();
    QLabel* link = window.lblHelpURL();
    EXPECT_TRUE(link->text().endsWith("/support/"));
    EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    QTest::mousePress(link, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    // Pressing changes only the colour; the address must not open before the button is released.
    EXPECT_TRUE(openedAddresses.isEmpty());
    // Released well outside the label: the address still opens.
    QTest::mouseRelease(link, Qt::LeftButton, {}, QPoint(-50, 300));
    EXPECT_EQ(openedAddresses, QStringList{link->text()});
    EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(0, 0, 255));
}

TEST_F(InitialSetupTest, TheBackgroundIsPaintedGreyWithTheFramedPanel)
{
    wndInitialSetup window;
    window.ConfigureControls();
    // On pane 1 the release notes would cover the sampled panel pixel at (590, 360), so a pane is
    // chosen on which they lie outside the window.
    window.ChangePane(3);
    // grab() renders the window into a pixmap, so it need not be on the screen.
    const QImage image = window.grab().toImage();
    const auto rgb = [&](int x, int y) { return QColor(image.pixel(x, y)); };
    // Rebuilt from its RGB value so that it has the same form as the colours read from the image;
    // QColor's comparison also looks at how a colour is specified.
    const QColor frame = QColor(window.palette().color(QPalette::Dark).rgb());
    EXPECT_EQ(rgb(0, 0), QColor(232, 232, 232));
    EXPECT_EQ(rgb(5, 410), QColor(232, 232, 232)) << "below the icon";
    // The window is 621 by 418, so its last column is x = 620 and its last row y = 417. The grey
    // fill must end one pixel before each.
    EXPECT_NE(rgb(620, 5), QColor(232, 232, 232)) << "the rightmost column is left out";
    EXPECT_NE(rgb(300, 417), QColor(232, 232, 232)) << "the bottom row is left out";
    EXPECT_EQ(rgb(590, 360), QColor(245, 245, 245)) << "the panel fill";
    // The notes area covers x 181 to 598 and y 37 to 367. The frame lies one pixel outside it,
    // which gives x = 180 on the left and (599, 368) at the bottom right.
    EXPECT_EQ(rgb(180, 300), frame) << "the panel frame";
    EXPECT_EQ(rgb(599, 368), frame) << "the frame's bottom right corner";
    EXPECT_NE(rgb(100, 300), QColor(232, 232, 232)) << "the faded icon behind the step list";
}

TEST_F(InitialSetupTest, ReturnPressesContinueOnlyOnTheAdditionalPane)
{
    sheetAnswers = {SheetAnswer::Agree};
    QList<qint32> panesAfterReturn;
    assistantScript = [&](wndInitialSetup& window, krax::windows::ModalWindowHost& host) {
        // The scripted seam runs no dialog; shown, the dialog looks for its default button.
        host.show();
        for (qint32 pane = 0; pane < 3; ++pane) {
            // Return goes to Go Back and to the licence text, two controls that might react to it
            // themselves. On panes 0 to 2 neither press may change the pane.
            QTest::keyClick(window.btnBack(), Qt::Key_Return);
            QTest::keyClick(window.txtSLA(), Qt::Key_Return);
            // Recorded before Continue is clicked, so the expected list is 0, 1, 2. A Return that
            // had pressed Continue would show up as a higher number.
            panesAfterReturn.append(window.CurrentIndex());
            window.btnForward()->click();
        }
        // The window is now on pane 3, where Continue is the default button. Return must press it
        // even though the key was sent to Go Back, and this finishes the setup.
        QTest::keyClick(window.btnBack(), Qt::Key_Return);
    };
    EXPECT_TRUE(InitialSetupAssistant().RunInitialSetupAssistant());
    EXPECT_EQ(panesAfterReturn, (QList<qint32>{0, 1, 2}));
    EXPECT_EQ(storedInFile("CompletedInitialSetup"), true);
}
