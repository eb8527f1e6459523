/*
 * Checks the message box from its text to its closing: how a message is split into heading and
 * body, how the two are laid out, and which window frame the arguments select. Modal boxes run
 * through ScriptedModalSeam, whose dialogHandler stands in for the user, inspects the hosted
 * window and presses its button. Modeless boxes never reach that handler, so they are looked up
 * among the top-level widgets or the parent's children. A closed modeless box is deleted later, so
 * those tests flush the deferred deletions before they look again.
 */
#include "QtPrinters.h"
#include "ScriptedModalSeam.h"
#include "app/MsgBoxTVX.h"
#include "app/ccMsgBox.h"
#include "app/wndMsgBox.h"
#include "graphics/ApplicationIconCanvas.h"
#include "graphics/ExtensionRectControl.h"
#include "windows/ModalWindowHost.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using krax::app::ccMsgBox;
using krax::app::MsgBoxTVX;
using krax::app::wndMsgBox;
using krax::test::ScriptedModalSeam;
using krax::windows::ModalWindowHost;

namespace {

// What a message box showed while it ran, read from its window.
struct Shown
{
    // The fields are filled while the box is open, so the tests can compare them after the call
    // has returned.
    wndMsgBox::Frame frame{};
    Qt::WindowModality modality{};
    QWidget* dialogParent = nullptr;
    Qt::WindowFlags dialogFlags;
    QSize dialogMinimum;
    QSize dialogMaximum;
    bool headerShown = false;
    bool headerBold = false;
    QString heading;
    QString body;
    QRect header;
    QRect description;
    QRect button;
    QSize window;
    // Best heights measured on the labels themselves, so the layout checks do not depend on the
    // font of the machine.
    int measuredHeader = 0;
    int measuredDescription = 0;
    // Starts at the value the tests do not expect, as closedByOk does, so a handler that never
    // filled this in cannot pass.
    bool listedInWindowMenu = true;
    bool closedByOk = false;
};

// Answers the box as the user would, by pressing "OK", after noting what it shows.
Shown runModalBox(ScriptedModalSeam& modal, const QString& message, bool asSheet = false,
                  krax::windows::WindowTVX* parent = nullptr)
{
    Shown shown;
    modal.dialogHandler = [&shown](QDialog& dialog) {
        auto* host = qobject_cast<ModalWindowHost*>(&dialog);
        auto* window = host ? qobject_cast<wndMsgBox*>(host->HostedWindow()) : nullptr;
        // With no message box in the dialog the remaining fields keep their defaults, and the
        // caller's expectations fail on those.
        if (!window)
            return int(QDialog::Rejected);
        const ccMsgBox& panel = window->ctnMsgBox();
        using krax::graphics::ExtensionRectControl::GetBestHeightTVX;
        shown.frame = window->WindowFrame();
        shown.modality = dialog.windowModality();
        shown.dialogParent = dialog.parentWidget();
        shown.dialogFlags = dialog.windowFlags();
        shown.dialogMinimum = dialog.minimumSize();
        shown.dialogMaximum = dialog.maximumSize();
        // isHidden() tells whether the label itself was hidden, whereas isVisible() would also
        // depend on its parents being shown.
        shown.headerShown = !panel.lblHeader()->isHidden();
        shown.headerBold = panel.lblHeader()->font().bold();
        shown.heading = panel.lblHeader()->text();
        shown.body = panel.lblDescription()->text();
        shown.header = panel.lblHeader()->geometry();
        shown.description = panel.lblDescription()->geometry();
        shown.button = panel.btnDismiss()->geometry();
        shown.window = window->size();
        shown.measuredHeader = GetBestHeightTVX(*panel.lblHeader());
        shown.measuredDescription = GetBestHeightTVX(*panel.lblDescription());
        shown.listedInWindowMenu = window->IncludeInWindowMenu();
        // The click has to come after all the readings above, since it closes the box.
        panel.btnDismiss()->click();
        shown.closedByOk = window->ClosedForSureTVX();
        // Hands back the result that the click left in the dialog rather than one made up here.
        return dialog.result();
    };
    // The third argument makes the box modal, which is what sends it through the seam's handler.
    MsgBoxTVX(message, false, true, asSheet, parent);
    return shown;
}

QList<wndMsgBox*> openMessageBoxes()
{
    QList<wndMsgBox*> boxes;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // Hidden boxes are passed over, because a closed one can stay among the top-level widgets
        // until its deferred deletion is carried out.
        if (auto* box = qobject_cast<wndMsgBox*>(widget); box && box->isVisible())
            boxes.append(box);
    }
    return boxes;
}

} // namespace

TEST(MsgBoxTest, TheTextIsSplitAtItsFirstBlankLineWhateverTheLineEnds)
{
    struct Case
    {
        const char* message;
        // When set, each apostrophe becomes a double quote, in the heading and the body alike.
        bool apostrophesToQuotes;
        const char* heading;
        const char* body;
    };
    // Line ends are unified before the split. In "Head\r\n\rBody" the pair "\r\n" is one line end
    // and the lone "\r" a second, which makes the blank line. "\n\r" counts as two line ends, so
    // "line\n\rBody" splits there, while the single "\r\n" before "line" stays in the heading as
    // "\n".
    const Case cases[] = {
        {"Could not save.\n\nCheck the disk.\nThen try again.", false, "Could not save.",
         "Check the disk.\nThen try again."},
        {"A headline\nover two lines", false, "A headline\nover two lines", ""},
        {"\n\nNo heading here.", false, "", "No heading here."},
        {"", false, "", ""},
        {"Head\r\n\r\nBody", false, "Head", "Body"},
        {"Head\r\rBody", false, "Head", "Body"},
        {"Head\n\nBody", false, "Head", "Body"},
        {"Head\r\n\rBody", false, "Head", "Body"},
        {"Head\r\nline\n\rBody\r\nmore", false, "Head\nline", "Body\nmore"},
        // The split takes the first two line ends; nothing is trimmed.
        {"Head\n\n\nBody", false, "Head", "\nBody"},
        {"Head\n\nOne\n\nTwo", false, "Head", "One\n\nTwo"},
        {"It's gone.\n\nDon't worry.", true, "It\"s gone.", "Don\"t worry."},
        {"It's gone.\n\nDon't worry.", false, "It's gone.", "Don't worry."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // The split expects prepared text, so the two functions are called in this order.
        const krax::app::MessageParts parts = krax::app::SplitMessage(
            krax::app::PrepareMessageText(QString::fromUtf8(c.message), c.apostrophesToQuotes));
        EXPECT_EQ(parts.heading, QString::fromUtf8(c.heading));
        EXPECT_EQ(parts.body, QString::fromUtf8(c.body));
    }
}

// The positions are checked as a chain, each from the one above: heading, explanation, button,
// then the window's height. A change in one label's height therefore moves everything below it.
TEST(MsgBoxTest, AHeadlineAndAdviceAreLaidOutBelowEachOther)
{
    ScriptedModalSeam modal;
    const Shown shown =
        runModalBox(modal, "The file could not be read.\n\nCheck that it exists.\nThen try again.");

    EXPECT_EQ(shown.frame, wndMsgBox::Frame::MovableModal);
    EXPECT_EQ(shown.modality, Qt::ApplicationModal);
    EXPECT_TRUE(shown.headerShown);
    EXPECT_TRUE(shown.headerBold);
    EXPECT_EQ(shown.heading, "The file could not be read.");
    EXPECT_EQ(shown.body, "Check that it exists.\nThen try again.");
    EXPECT_EQ(shown.header.topLeft(), QPoint(104, 15));
    EXPECT_EQ(shown.header.height(), shown.measuredHeader);
    // The heading starts at 15, and a gap of 8 separates it from the explanation.
    EXPECT_EQ(shown.description.top(), 15 + shown.header.height() + 8);
    EXPECT_EQ(shown.description.height(), shown.measuredDescription);
    // QRect::bottom() is top + height - 1, so the added 1 gives the first row below the text, and
    // 12 is the gap to the button. The button never rises above 91: an explanation that ends at
    // row 60 would give 61 + 12 = 73, and 91 is used instead.
    EXPECT_EQ(shown.button.top(), std::max(shown.description.bottom() + 1 + 12, 91));
    EXPECT_EQ(shown.button, QRect(371, shown.button.top(), 80, 20));
    // The button's height of 20 and a margin of 20 below it. Across, 371 + 80 leaves 24 of the
    // width of 475.
    EXPECT_EQ(shown.window, QSize(475, shown.button.top() + 20 + 20));
    EXPECT_FALSE(shown.listedInWindowMenu);
    EXPECT_TRUE(shown.closedByOk);
    // The dialog it runs in has no close box and cannot be resized either.
    EXPECT_FALSE(shown.dialogFlags.testFlag(Qt::WindowCloseButtonHint));
    // Equal minimum and maximum sizes are what fix the dialog's size.
    EXPECT_EQ(shown.dialogMinimum, shown.window);
    EXPECT_EQ(shown.dialogMaximum, shown.window);
}

TEST(MsgBoxTest, WithoutAHeadingTheExplanationMovesUpAndTheIconSetsTheSmallestHeight)
{
    ScriptedModalSeam modal;
    struct Case
    {
        const char* message;
        const char* body;
    };
    // Neither message has a heading: the first is empty altogether, the second begins with the
    // blank line. One short line of advice is not enough to push the button below its smallest
    // position, so both give the same window.
    for (const Case& c : {Case{"", ""}, Case{"\n\nJust advice.", "Just advice."}}) {
        SCOPED_TRACE(c.message);
        const Shown shown = runModalBox(modal, QString::fromUtf8(c.message));
        EXPECT_FALSE(shown.headerShown);
        EXPECT_EQ(shown.body, QString::fromUtf8(c.body));
        EXPECT_EQ(shown.description.top(), 15);
        EXPECT_EQ(shown.button.top(), 91);
        // The smallest height: the button at 91, its height of 20 and the margin of 20 make 131.
        EXPECT_EQ(shown.window, QSize(475, 131));
    }
}

TEST(MsgBoxTest, ALongExplanationMakesTheWindowTallerThanTheIcon)
{
    ScriptedModalSeam modal;
    QString advice;
    // Enough lines to take the text past the point where the button's smallest position decides
    // the height.
    for (int i = 0; i < 12; ++i)
        advice += QStringLiteral("This line of advice is one of many.\n");
    const Shown shown = runModalBox(modal, QStringLiteral("Heading\n\n") + advice);

    EXPECT_GT(shown.window.height(), 131);
    // The 52 is the gap of 12 above the button, its height of 20 and the margin of 20 below it.
    EXPECT_EQ(shown.window.height(), shown.description.top() + shown.description.height() + 52);
}

TEST(MsgBoxTest, AModalSheetNeedsAParentElseTheMovableModalWindowIsUsed)
{
    ScriptedModalSeam modal;
    // A sheet is asked for, but without a parent the request falls back to the movable modal
    // frame.
    EXPECT_EQ(runModalBox(modal, "Without a parent", true).frame, wndMsgBox::Frame::MovableModal);

    // Any WindowTVX would do as a parent; a message box window is simply one that is at hand.
    wndMsgBox parent(wndMsgBox::Frame::Document);
    parent.show();
    const Shown sheet = runModalBox(modal, "With a parent", true, &parent);
    EXPECT_EQ(sheet.frame, wndMsgBox::Frame::Sheet);
    EXPECT_EQ(sheet.modality, Qt::WindowModal);
    EXPECT_EQ(sheet.dialogParent, &parent);
    EXPECT_TRUE(sheet.closedByOk);
    // Both calls went through the seam, so the fallback runs modally just as the sheet does.
    EXPECT_EQ(modal.dialogClasses.size(), 2);
}

TEST(MsgBoxTest, ReturnPressesOkAndEscapeDoesNothing)
{
    ScriptedModalSeam modal;
    // These start false, so the test fails if the handler is never run.
    bool openAfterEscape = false;
    bool closedAfterReturn = false;
    bool isDefault = false;
    modal.dialogHandler = [&](QDialog& dialog) {
        auto* window = qobject_cast<wndMsgBox*>(qobject_cast<ModalWindowHost*>(&dialog)->HostedWindow());
        QPushButton* ok = window->ctnMsgBox().btnDismiss();
        isDefault = ok->isDefault();
        QTest::keyClick(ok, Qt::Key_Escape);
        // Read between the two key presses, because Return closes the window and would hide what
        // Escape had done.
        openAfterEscape = !window->ClosedForSureTVX();
        QTest::keyClick(ok, Qt::Key_Return);
        closedAfterReturn = window->ClosedForSureTVX();
        return dialog.result();
    };
    // Called with the message alone, the box runs modally; otherwise the handler above would not
    // be reached.
    MsgBoxTVX("Heading\n\nBody");

    EXPECT_TRUE(isDefault);
    EXPECT_TRUE(openAfterEscape) << "there is no cancel button";
    EXPECT_TRUE(closedAfterReturn);
}

TEST(MsgBoxTest, AModelessBoxIsADocumentWindowThatOutlivesTheCall)
{
    ScriptedModalSeam modal;
    MsgBoxTVX("Saved.\n\nThe levels are in place.", false, false, false, nullptr);

    EXPECT_TRUE(modal.dialogClasses.isEmpty()) << "nothing ran modally";
    const QList<wndMsgBox*> boxes = openMessageBoxes();
    // Has to stop the test when it fails, since first() must not be called on an empty list.
    ASSERT_EQ(boxes.size(), 1);
    // QPointer becomes null when the box is destroyed, which is how the end of the test can tell.
    QPointer<wndMsgBox> box = boxes.first();
    EXPECT_EQ(box->WindowFrame(), wndMsgBox::Frame::Document);
    EXPECT_TRUE(box->HasCloseBoxTVX());
    EXPECT_FALSE(box->HasMinimizeBoxTVX());
    EXPECT_FALSE(box->HasMaximizeBoxTVX());
    EXPECT_FALSE(box->ResizeableTVX());
    EXPECT_EQ(box->ctnMsgBox().lblHeader()->text(), "Saved.");

    // Return in the document window presses "OK" as well; the box is then destroyed.
    QTest::keyClick(box->ctnMsgBox().btnDismiss(), Qt::Key_Return);
    // No event loop runs in the test, so a deletion put off with deleteLater() takes effect only
    // when its event is sent by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(box.isNull());
}

TEST(MsgBoxTest, AModelessSheetIsShownOnItsParentAndTheCallReturnsAtOnce)
{
    ScriptedModalSeam modal;
    // Made on the heap so that the test can delete the parent while its sheet is still open.
    QPointer<wndMsgBox> parent = new wndMsgBox(wndMsgBox::Frame::Document);
    parent->show();
    MsgBoxTVX("On the parent", false, false, true, parent);

    EXPECT_TRUE(modal.dialogClasses.isEmpty());
    // The sheet is a direct QObject child of its parent, so it is found there and is deleted with
    // it.
    auto* sheet = parent->findChild<wndMsgBox*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->WindowFrame(), wndMsgBox::Frame::Sheet);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->ctnMsgBox().lblHeader()->text(), "On the parent");

    delete parent.data(); // takes its sheet along
}

TEST(MsgBoxTest, EveryCallMakesANewBox)
{
    ScriptedModalSeam modal;
    MsgBoxTVX("One", false, false);
    MsgBoxTVX("Two", false, false);
    QList<wndMsgBox*> boxes = openMessageBoxes();
    EXPECT_EQ(boxes.size(), 2);
    // The boxes outlive the calls that made them, so they are closed here and flushed below; left
    // open they would turn up in the lists of later tests.
    for (wndMsgBox* box : boxes)
        box->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(openMessageBoxes().isEmpty());
}
