#include "daror/DarorEditingStandIn.h"

#include "GameFixture.h"
#include "StandardErrorCapture.h"
#include "app/App.h"
#include "app/ccMsgBox.h"
#include "app/wndMsgBox.h"
#include "daror/wndDarorEditor.h"
#include "daror/wndLocateKRAX.h"
#include "windows/ModalWindowHost.h"
#include "windows/WindowTVX.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using krax::app::App;
using krax::daror::DarorEditingStandIn;
using krax::daror::wndLocateKRAX;
using krax::platform::FolderItem;
using krax::test::makeGameBundle;
using Outcome = krax::app::DarorEditingServices::LocateOutcome;

namespace {

class DarorEditingStandInTest : public krax::test::NoGameLocatedTest
{
protected:
    DarorEditingStandIn editing;
};

TEST_F(DarorEditingStandInTest, TheLocateOutcomeFollowsHowTheDialogClosed)
{
    const QString bundle = makeGameBundle(homePath(), "com.quillon.KRAX");
    struct Case
    {
        const char* name;
        // What the user does while the dialog is open; it has to leave the dialog closed with a
        // result.
        std::function<void(wndLocateKRAX&)> user;
        Outcome expected;
    };
    const QList<Case> cases{
        {"located",
         [&](wndLocateKRAX& dialog) {
             // The answer has to be queued before the click, because the click opens the file
             // panel that takes it.
             modal.openPanelAnswers.append({bundle});
             dialog.btnLocateManually()->click();
         },
         Outcome::Located},
        {"quit", [](wndLocateKRAX& dialog) { dialog.btnKeepOpen()->click(); }, Outcome::AskedQuit},
        {"cancelled, then closed otherwise",
         [](wndLocateKRAX& dialog) {
             // No answer is queued for this click, so the file panel counts as cancelled and the
             // locate dialog stays open until done() closes it.
             dialog.btnLocateManually()->click();
             dialog.done(QDialog::Rejected);
         },
         Outcome::NotLocated},
    };
    for (const Case& c : cases) {
        // The handler is set anew for each case and holds the case by reference, so it is valid
        // just for that turn of the loop.
        modal.dialogHandler = [&](QDialog& dialog) {
            auto* locate = qobject_cast<wndLocateKRAX*>(&dialog);
            if (locate)
                c.user(*locate);
            // The user's action has already set the result; passing it on lets LocateKRAX see how
            // the dialog closed.
            return dialog.result();
        };
        EXPECT_EQ(editing.LocateKRAX(), c.expected) << c.name;
    }
    // Three cases gave exactly three dialogs, all of the locate class, so no extra message
    // appeared in between.
    EXPECT_EQ(modal.dialogClasses, QStringList(3, "krax::daror::wndLocateKRAX"));
}

TEST_F(DarorEditingStandInTest, AGameWithItsLevelsFilePassesTheSupportCheck)
{
    App::Instance()->SetKRAXApp(FolderItem(makeGameBundle(homePath(), "com.quillon.KRAX")));
    EXPECT_TRUE(editing.CreateKRAXSupport());
}

TEST_F(DarorEditingStandInTest, AGameWithoutItsLevelsFileFailsTheSupportCheck)
{
    // Two ways to fail: no game set at all, and a bundle made without a levels file.
    for (const std::optional<FolderItem>& game :
         {std::optional<FolderItem>(), std::optional(FolderItem(makeGameBundle(homePath(), "x", "")))}) {
        App::Instance()->SetKRAXApp(game);
        // The failure ends the program; inside a running event loop that is
        // only a request to the loop, so the test goes on.
        bool answer = true;
        // A zero timer fires once exec() below is running, so the call is made inside a live event
        // loop.
        QTimer::singleShot(0, [&] {
            // answer starts as true, so false after the loop shows both that the call returned and
            // what it returned.
            answer = editing.CreateKRAXSupport();
            // Ends the loop even if the service has made no request to quit; otherwise exec()
            // would not return.
            QCoreApplication::exit(0);
        });
        QCoreApplication::exec();
        EXPECT_FALSE(answer);
    }
}

// The user is told that nothing was replaced: the commands that restore or
// install levels show nothing of their own.
TEST_F(DarorEditingStandInTest, RestoringIsNotAvailableSaysSoAndTouchesNoFile)
{
    QStringList shown;
    modal.dialogHandler = [&shown](QDialog& dialog) {
        auto* host = qobject_cast<krax::windows::ModalWindowHost*>(&dialog);
        // The message box is a window inside a host dialog, so it is reached in two steps. A
        // dialog of another kind is rejected unrecorded and the count at the end comes out short.
        auto* box = host ? qobject_cast<krax::app::wndMsgBox*>(host->HostedWindow()) : nullptr;
        if (!box)
            return int(QDialog::Rejected);
        const krax::app::ccMsgBox& panel = box->ctnMsgBox();
        shown.append(panel.lblHeader()->text() + "\n\n" + panel.lblDescription()->text());
        panel.btnDismiss()->click();
        return dialog.result();
    };

    // The last argument is the text of the bundle's levels file, which is read back at the end to
    // show that it was not touched.
    const QString bundle = makeGameBundle(homePath(), "com.quillon.KRAX", "the game's own levels");
    App::Instance()->SetKRAXApp(FolderItem(bundle));
    const QString mine = QDir(homePath()).filePath("mine.plist");
    QFile file(mine);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("my levels");
    // Closing flushes the text, so the file is complete before it is offered as a source.
    file.close();

    // No source asks for the original levels back; a source asks for that file to be installed.
    for (const std::optional<FolderItem>& source :
         {std::optional<FolderItem>(), std::optional(FolderItem(mine))}) {
        const QByteArray log = krax::test::captureStandardError([&] { editing.RestoreKRAXLevels(source); });
        // One line break per call means one logged line per refusal.
        EXPECT_EQ(log.count('\n'), 1) << log.toStdString();
    }
    QFile levels(bundle + "/Contents/Resources/KRAX Levels.plist");
    ASSERT_TRUE(levels.open(QIODevice::ReadOnly));
    EXPECT_EQ(levels.readAll(), "the game's own levels");
    const QString notReplaced = "KRAX's levels were not replaced.\n\n"
                                "Installing and restoring levels is not available in this version of KRAX "
                                "Daror Editor.";
    EXPECT_EQ(shown, QStringList(2, notReplaced));
    // The notices came through the program's own message box and not as plain messages.
    EXPECT_TRUE(modal.plainMessages.isEmpty());
}

TEST_F(DarorEditingStandInTest, OnlyAPreparedEditorWindowCounts)
{
    krax::windows::WindowTVX other;
    krax::daror::wndDarorEditor editor;
    // The window lives on the stack, so Qt must not delete it on closing.
    editor.setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_FALSE(editing.IsPreparedEditorWindow(other));
    // The same window is asked before and after SetupWindow: the right class alone is not enough.
    EXPECT_FALSE(editing.IsPreparedEditorWindow(editor));
    editor.SetupWindow(std::nullopt, false);
    EXPECT_TRUE(editing.IsPreparedEditorWindow(editor));
}

} // namespace
