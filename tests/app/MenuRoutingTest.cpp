/*
 * Checks how MenuRouter passes a command along: the item's own handler first, then the focused
 * control, the front window and the application, stopping at the first that returns true. The
 * scripted participants log each question before answering, so the log shows both who was asked
 * and where the chain ended. The remaining tests cover triggering through QAction, items that
 * share one name and differ by index, and plain Qt editors that are no command targets themselves.
 */
#include "MenuTestSupport.h"

#include <QLineEdit>

#include <optional>

using krax::app::MenuRouter;
using krax::graphics::ExtensionMenu::kIndexProperty;
using krax::test::CallLog;
using krax::test::MenuTest;
using krax::test::ScriptedTarget;
using krax::test::TargetControl;
using krax::test::TargetWindow;

namespace {

TEST_F(MenuTest, ACommandGoesToOwnHandlerControlWindowApplicationUntilOneAnswers)
{
    struct Case
    {
        // Whether each participant answers true; an own handler that is unset is not asked.
        std::optional<bool> own;
        // False means that the participant is asked and declines, not that it is absent.
        bool control, window, application;
        QStringList asked;
        bool handled;
    };
    // In the first row all four would answer, yet only "own" is logged because the first true ends
    // the chain. In the fourth row three decline, so four names are logged and the command still
    // counts as handled.
    const std::vector<Case> cases = {
        {true, true, true, true, {"own"}, true},
        {false, true, true, true, {"own", "control:FileSave"}, true},
        {std::nullopt, false, true, true, {"control:FileSave", "window:FileSave"}, true},
        {false, false, false, true, {"own", "control:FileSave", "window:FileSave", "app:FileSave"}, true},
        {std::nullopt, false, false, false, {"control:FileSave", "window:FileSave", "app:FileSave"}, false},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(i);
        CallLog log;
        ScriptedTarget application("app", log);
        TargetWindow window(log);
        TargetControl control(window, log);
        control.setFocus();
        router->SetApplicationTarget(&application);
        QAction& save = *item("FileSave");
        save.setEnabled(true);
        // The item outlives each turn of the loop. Without this reset the third case, which has no
        // own handler, would still run the one set by the second.
        MenuRouter::SetItemHandler(save, {});
        if (c.own) {
            MenuRouter::SetItemHandler(save, [&log, answer = *c.own] {
                log.calls << "own";
                return answer;
            });
        }
        if (c.control)
            control.answers = {"FileSave"};
        if (c.window)
            window.answers = {"FileSave"};
        if (c.application)
            application.answers = {"FileSave"};

        EXPECT_EQ(router->Route(save), c.handled);
        EXPECT_EQ(log.calls, c.asked);
        // The router outlives this turn's application object, so the pointer is withdrawn before
        // the object goes out of scope.
        router->SetApplicationTarget(nullptr);
    }
}

TEST_F(MenuTest, ChoosingAnItemRoutesItsCommandOnlyWhileItIsEnabled)
{
    CallLog log;
    ScriptedTarget application("app", log);
    application.answers = {"FileDarorEditor"};
    router->SetApplicationTarget(&application);
    QAction& newSet = *item("FileDarorEditor");

    // QAction::trigger() does nothing on an item that was explicitly disabled, so the command
    // never reaches the router.
    newSet.setEnabled(false);
    newSet.trigger();
    EXPECT_TRUE(log.calls.isEmpty());

    newSet.setEnabled(true);
    newSet.trigger();
    EXPECT_EQ(log.calls, QStringList({"app:FileDarorEditor"}));
}

// Members of an item array share one object name, so the name passed along cannot tell them apart;
// a handler has to read the index from RoutedItem().
TEST_F(MenuTest, TheHandlerOfAnItemArrayReadsTheChosenMembersIndex)
{
    CallLog log;
    ScriptedTarget application("app", log);
    router->SetApplicationTarget(&application);
    application.answers = {"windowArray"};
    for (int i = 0; i < 2; ++i) {
        auto member = std::make_unique<QAction>("Untitled");
        member->setObjectName("windowArray");
        menus->InstallClone(std::move(member))->setEnabled(true);
    }
    // Left unset until the handler runs, so a handler that was never called differs from one that
    // read index 0.
    std::optional<int> seen;
    QAction& second = *menus->FindItem("windowArray", 2);
    MenuRouter::SetItemHandler(second, [&] {
        // Returning false lets the command go on to the application, which is asked by the shared
        // name. RoutedItem() is set only during routing and is null again afterwards.
        seen = router->RoutedItem()->property(kIndexProperty).toInt();
        return false;
    });

    second.trigger();

    EXPECT_EQ(seen, 2);
    EXPECT_EQ(log.calls, QStringList({"app:windowArray"}));
    EXPECT_EQ(router->RoutedItem(), nullptr);
}

// A QLineEdit is no MenuCommandTarget, yet the router carries out the standard editing commands on
// it while it has focus.
TEST_F(MenuTest, QtsOwnTextEditorsGetTheStandardEditing)
{
    CallLog log;
    TargetWindow window(log);
    auto* field = new QLineEdit("some text", &window);
    field->show();
    field->setFocus();

    EXPECT_TRUE(router->Route(*item("EditSelectAll")));
    EXPECT_EQ(field->selectedText(), "some text");
    EXPECT_TRUE(router->Route(*item("EditClear")));
    EXPECT_EQ(field->text(), "");
    EXPECT_TRUE(router->Route(*item("EditUndo")));
    EXPECT_EQ(field->text(), "some text");

    // Read-only text takes the command and stays as it is.
    field->setReadOnly(true);
    // Everything is selected first so that a cut would have text to remove if the read-only state
    // did not prevent it.
    field->selectAll();
    EXPECT_TRUE(router->Route(*item("EditCut")));
    EXPECT_EQ(field->text(), "some text");

    // The window hears only of the commands the editor does not take.
    EXPECT_FALSE(router->Route(*item("FileSave")));
    // The log covers the whole test, so a single entry proves that none of the editing commands
    // above went on to the window.
    EXPECT_EQ(log.calls, QStringList({"window:FileSave"}));
}

} // namespace
