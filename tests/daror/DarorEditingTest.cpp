/*
 * Tests DarorEditing's answers to two questions: how the locate dialog ended, and whether a window
 * is an editor window that is ready for use. The fixture's scripted modal object plays the user in
 * the dialog, and the result left by closing it decides the outcome. The window check needs both
 * the editor class and a finished SetupWindow.
 */
#include "daror/DarorEditing.h"

#include "GameFixture.h"
#include "app/App.h"
#include "daror/wndDarorEditor.h"
#include "daror/wndLocateKRAX.h"
#include "windows/WindowTVX.h"

#include <QPushButton>

#include <gtest/gtest.h>

using krax::app::App;
using krax::daror::DarorEditing;
using krax::daror::wndLocateKRAX;
using krax::platform::FolderItem;
using krax::test::makeGameBundle;
using Outcome = krax::app::DarorEditingServices::LocateOutcome;

namespace {

class DarorEditingTest : public krax::test::NoGameLocatedTest
{
protected:
    DarorEditing editing;
};

TEST_F(DarorEditingTest, TheLocateOutcomeFollowsHowTheDialogClosed)
{
    const QString bundle = makeGameBundle(homePath(), "com.quillon.KRAX");
    struct Case
    {
        const char* name;
        std::function<void(wndLocateKRAX&)> user;
        Outcome expected;
    };
    const QList<Case> cases{
        {"located",
         [&](wndLocateKRAX& dialog) {
             // The panel's answer is queued first, since the click takes it at once.
             modal.openPanelAnswers.append({bundle});
             dialog.btnLocateManually()->click();
         },
         Outcome::Located},
        {"quit", [](wndLocateKRAX& dialog) { dialog.btnKeepOpen()->click(); }, Outcome::AskedQuit},
        {"cancelled, then closed otherwise",
         [](wndLocateKRAX& dialog) {
             // With nothing queued the panel is cancelled and the dialog remains, so done() has to
             // close it.
             dialog.btnLocateManually()->click();
             dialog.done(QDialog::Rejected);
         },
         Outcome::NotLocated},
    };
    for (const Case& c : cases) {
        modal.dialogHandler = [&](QDialog& dialog) {
            auto* locate = qobject_cast<wndLocateKRAX*>(&dialog);
            if (locate)
                c.user(*locate);
            return dialog.result();
        };
        EXPECT_EQ(editing.LocateKRAX(), c.expected) << c.name;
    }
    EXPECT_EQ(modal.dialogClasses, QStringList(3, "krax::daror::wndLocateKRAX"));
}

TEST_F(DarorEditingTest, OnlyAPreparedEditorWindowCounts)
{
    krax::windows::WindowTVX other;
    krax::daror::wndDarorEditor editor;
    // Qt must not delete this window on closing, as it lives on the stack.
    editor.setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_FALSE(editing.IsPreparedEditorWindow(other));
    EXPECT_FALSE(editing.IsPreparedEditorWindow(editor));
    editor.SetupWindow(std::nullopt, false);
    EXPECT_TRUE(editing.IsPreparedEditorWindow(editor));
}

} // namespace
