/*
 * Checks the report form as it stands in its windows: label sizes, layout, tab order, what a
 * feature report or a crash shows, the refusal texts and saving. The tests set the form up through
 * its setters, let ConfigureControls bring the controls in line, and then read geometry and text
 * or click the buttons. For saving, ReportWindows supplies the answers of the save panel and
 * collects the messages, so no real dialog needs a user.
 */
#include "ReportWindows.h"
#include "ScopedTranslations.h"
#include "TempHomeTest.h"
#include "bugreport/BugReporter.h"
#include "bugreport/ccBugReporter.h"
#include "bugreport/wndBugReporter.h"
#include "bugreport/wndBugReporterInteractive.h"
#include "controls/text/TextAreaUndo.h"
#include "controls/text/TextFieldUndo.h"
#include "graphics/ExtensionRectControl.h"
#include "platform/AppIdentity.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>

#include <gtest/gtest.h>

namespace krax::test {
namespace {

using bugreport::ccBugReporter;

class FormTest : public TempHomeTest
{};

TEST_F(FormTest, EveryLabelFitsItsBoxAtTheProgramsFont)
{
    for (const int points : {10, 13, 16}) {
        QFont font = QApplication::font();
        const QFont saved = font;
        font.setPointSize(points);
        QApplication::setFont(font);
        bugreport::wndBugReporter window;
        ccBugReporter& form = window.myBugReporter();
        // The longest wording the openers give.
        form.lblShortHelp()->setText(
            "Please report this error so we can fix it in the future. Fill out the form "
            "below as completely as possible.");
        // The flag is set before ConfigureControls, which adapts the controls to it; the labels
        // are measured only after both.
        form.SetFromCrash(true);
        form.ConfigureControls();
        for (const QLabel* label : form.findChildren<QLabel*>()) {
            const QString what = label->objectName() + " at " + QString::number(points);
            EXPECT_GE(label->height(), graphics::ExtensionRectControl::GetBestHeightTVX(*label))
                << what.toStdString();
            // A wrapping label breaks its text into lines, so the length of the whole text says
            // nothing about its width; the height check above covers it.
            if (!label->wordWrap()) {
                EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width())
                    << what.toStdString();
            }
        }
        // Whatever the labels needed, the form fills the window and nothing left the form.
        EXPECT_EQ(window.centralWidget(), &form);
        // Only direct children are taken, because a widget's geometry is relative to its parent
        // and deeper ones would be measured from another origin.
        for (const QWidget* control :
             form.panMain()->widget(0)->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            EXPECT_LE(control->geometry().bottom(), form.height()) << control->objectName().toStdString();
        // The font belongs to the whole application, so without this the next turn and later tests
        // would start from the changed one.
        QApplication::setFont(saved);
    }
}

TEST_F(FormTest, TheFormPageIsLaidOutAsDesignedInTabOrder)
{
    // Made with new and not deleted here, because the window deletes itself once it is closed at
    // the end of the test.
    bugreport::wndBugReporterInteractive* window = new bugreport::wndBugReporterInteractive();
    ccBugReporter& form = window->myBugReporter();
    EXPECT_EQ(window->windowTitle(), "Report a Bug");
    EXPECT_EQ(form.width(), 523);
    // A lower bound, since the form may grow when its labels need more height.
    EXPECT_GE(form.height(), 499);
    EXPECT_EQ(form.panMain()->currentIndex(), ccBugReporter::FormPage);
    EXPECT_TRUE(form.chkIncludeProfile()->isChecked());
    EXPECT_FALSE(form.chkAlreadySubmitted()->isChecked());
    EXPECT_TRUE(form.btnSaveReport()->isHidden());
    EXPECT_FALSE(form.btnSubmitReport()->isDefault());
    EXPECT_FALSE(form.btnSubmitReport()->autoDefault());
    // The name ends at 96 + 341 = 437, and the ID starts 12 further on at 449 and ends at 503.
    EXPECT_EQ(form.txtNameOfFeature()->geometry(), QRect(96, 200, 341, 22));
    EXPECT_EQ(form.txtFeatureID()->geometry(), QRect(449, 200, 54, 22));
    EXPECT_TRUE(form.txtReproducing()->tabChangesFocus());

    QList<QWidget*> order;
    QWidget* first = form.txtName();
    QWidget* next = first;
    // The focus chain is a ring, so the walk ends when it is back at the name field.
    do {
        // isVisibleTo tells whether the widget would show if the form did, so the walk does not
        // need the window on screen. Hidden buttons such as Save are left out this way.
        if (next->isVisibleTo(&form) && next->focusPolicy() & Qt::TabFocus)
            order.append(next);
        next = next->nextInFocusChain();
    } while (next != first && order.size() < 20);
    const QList<QWidget*> expected{
        form.txtName(),         form.txtEMail(),        form.txtReproducing(),      form.txtNameOfFeature(),
        form.txtFeatureID(),    form.btnSubmitReport(), form.chkAlreadySubmitted(), form.chkIncludeProfile(),
        form.btnCloseQuitLeft()};
    // value() gives a null pointer past the end, so an order that is too short fails the
    // comparison and does not read out of range.
    for (qsizetype index = 0; index < expected.size(); ++index)
        EXPECT_EQ(order.value(index), expected[index]) << index;
    window->close();
}

TEST_F(FormTest, AFeatureReportShowsItsIdAndNameAndAGeneralOneHidesThem)
{
    bugreport::BugReporter reporter;
    reporter.ShowInteractiveBugReporter(false, -12, "Zoom");
    reporter.ShowInteractiveBugReporter(true, 0, QString());
    QList<bugreport::wndBugReporterInteractive*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // The visibility test leaves out windows that earlier tests closed but that have not been
        // deleted yet.
        if (auto* window = qobject_cast<bugreport::wndBugReporterInteractive*>(widget);
            window && window->isVisible())
            windows.append(window);
    }
    ASSERT_EQ(windows.size(), 2);
    // The list of top-level widgets promises no order, so the visible ID field tells which window
    // is the feature report.
    const bool featureFirst = !windows[0]->myBugReporter().txtFeatureID()->isHidden();
    const ccBugReporter& feature = windows[featureFirst ? 0 : 1]->myBugReporter();
    const ccBugReporter& general = windows[featureFirst ? 1 : 0]->myBugReporter();
    EXPECT_EQ(feature.txtFeatureID()->text(), "-12");
    EXPECT_EQ(feature.txtNameOfFeature()->text(), "Zoom");
    EXPECT_FALSE(feature.lblID()->isHidden());
    EXPECT_EQ(feature.txtNameOfFeature()->width(), 341);
    EXPECT_TRUE(general.txtFeatureID()->isHidden());
    EXPECT_TRUE(general.lblID()->isHidden());
    // With the ID hidden the name takes its room up to the same right edge: 503 - 96 = 407.
    EXPECT_EQ(general.txtNameOfFeature()->width(), 407);
    EXPECT_EQ(general.btnCloseQuitLeft()->text(), "Close");
    EXPECT_TRUE(windows[0]->HasCloseBoxTVX());

    // Close and Done close the window, which deletes itself.
    QPointer<bugreport::wndBugReporterInteractive> first = windows[0];
    first->myBugReporter().btnCloseQuitLeft()->click();
    // The click closes the window but its deletion comes later, so it can still be asked here.
    EXPECT_TRUE(first->ClosedForSureTVX());
    windows[1]->myBugReporter().btnCloseDone()->click();
    EXPECT_TRUE(windows[1]->ClosedForSureTVX());
}

TEST_F(FormTest, ConfigureControlsReplacesNameAndAddressEveryTime)
{
    ccBugReporter form;
    form.txtName()->setText("typed");
    form.txtEMail()->setText("typed@example.org");
    // Whatever the user typed in these two fields is lost by this call, so it belongs before the
    // form is handed over, not after.
    form.ConfigureControls();
    // This machine's account gives no address: the field is left empty for the user.
    EXPECT_EQ(form.txtEMail()->text(), "");
    // The name depends on the account that runs the test, so it can only be said what it is not.
    EXPECT_NE(form.txtName()->text(), "typed");
}

// The refusal messages are looked up under the form's name and the
// constant's; the English default is the heading, an empty line and the
// explanation.
TEST_F(FormTest, RefusalMessagesComeFromTheTranslationsWhereTheyHoldThem)
{
    // Just one key is given, so the other two messages have to fall back to English. Carriage
    // returns part the heading from the explanation.
    const ScopedTranslations translations({
        {"ccBugReporter.kLocal_BugReporterNeedsUnique", QStringLiteral("Nur einmal.\r\rDanke.")},
    });
    EXPECT_EQ(ccBugReporter::kLocal_BugReporterNeedsUnique(), "Nur einmal.\r\rDanke.");
    EXPECT_TRUE(ccBugReporter::kLocal_BugReporterNeedsEMail().startsWith(
        "Sorry, we cannot submit this report as you have not specified an e-mail address, and we need it to "
        "process this request.\r\rIf we cannot reproduce"));
    EXPECT_TRUE(
        ccBugReporter::kLocal_BugReporterNeedsDetails().endsWith("Every click and key press are important."));
}

TEST_F(FormTest, SaveReportWritesTheBasicReportAndTheCrashText)
{
    ReportWindows windows;
    const QString path = homePath() + "/saved.txt";
    // The answers are used up in order, one for each save panel: the path for the first click,
    // then nullopt, which stands for Cancel.
    windows.seam().savePanelAnswers.append(path);
    windows.seam().savePanelAnswers.append(std::nullopt);
    bugreport::wndBugReporter window;
    ccBugReporter& form = window.myBugReporter();
    // Save is offered for a crash only, so without the flag the button would stay hidden.
    form.SetFromCrash(true);
    form.SetTheCrashLog("crash line 1\ncrash line 2");
    form.ConfigureControls();
    ASSERT_FALSE(form.btnSaveReport()->isHidden());
    EXPECT_EQ(form.btnSaveReport()->geometry(), QRect(250, 459, 118, 20));
    EXPECT_FALSE(form.btnSaveReport()->geometry().intersects(form.btnCloseQuitLeft()->geometry()));
    EXPECT_FALSE(form.btnSaveReport()->geometry().intersects(form.btnSubmitReport()->geometry()));

    form.btnSaveReport()->click();
    ASSERT_EQ(windows.seam().saveRequests.size(), 1);
    EXPECT_EQ(windows.seam().saveRequests[0].suggestedName,
              "Crash log for KRAX Daror Editor (" + platform::AppIdentity::shortVersion() + ").txt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString saved = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(saved.startsWith("==> Basic Information <==\n"));
    // The crash text follows the basic information after one empty line and ends the file with no
    // line break added.
    EXPECT_TRUE(saved.endsWith("\n\ncrash line 1\ncrash line 2"));
    EXPECT_FALSE(saved.contains("==> Detailed Information <=="));

    // Cancelled: nothing is written, nothing shown.
    form.btnSaveReport()->click();
    // The second request shows that the panel did open and that the cancelling, not a dead button,
    // kept things as they were.
    EXPECT_EQ(windows.seam().saveRequests.size(), 2);
    EXPECT_TRUE(windows.messages.isEmpty());
    EXPECT_EQ(form.panMain()->currentIndex(), ccBugReporter::FormPage);

    // Saved again over the first report: replaced whole, nothing left beside it.
    windows.seam().savePanelAnswers.append(path);
    form.SetTheCrashLog("second");
    form.btnSaveReport()->click();
    // The earlier handle stands at the end of the old content; opening the path again reads what
    // the save has put there.
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(file.readAll()).endsWith("\n\nsecond"));
    // A temporary file left behind by the save would show up in this list.
    EXPECT_EQ(QDir(homePath()).entryList(QDir::Files), QStringList{"saved.txt"});

    // A place that cannot be written: the save says why, the form stays as it was.
    windows.seam().savePanelAnswers.append(homePath() + "/missing folder/saved.txt");
    form.btnSaveReport()->click();
    // The message may come through the message box or through the seam's plain messages; either
    // will do, but there must be exactly one.
    EXPECT_EQ(windows.messages.size() + windows.seam().plainMessages.size(), 1);
    EXPECT_EQ(form.panMain()->currentIndex(), ccBugReporter::FormPage);
}

} // namespace
} // namespace krax::test
