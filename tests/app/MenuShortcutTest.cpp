#include "MenuTestSupport.h"

#include <QApplication>
#include <QTest>

using krax::test::CallLog;
using krax::test::MenuTest;
using krax::test::TargetControl;
using krax::test::TargetWindow;

namespace {

// A shortcut acts on the enabling of the moment it is pressed, not on what
// the last opened menu showed.
TEST_F(MenuTest, AShortcutActsOnlyWhenTheUpdateBeforeItLeavesItsItemEnabled)
{
    CallLog log;
    TargetWindow window(log);
    menus->AttachTo(window);
    window.answers = {"FileSave"};
    QApplication::setActiveWindow(&window);
    ASSERT_EQ(QApplication::activeWindow(), &window);
    auto pressSave = [&] {
        log.calls.clear();
        QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
        return log.calls;
    };

    // Nobody enables Save.
    EXPECT_EQ(pressSave(), QStringList({"window.enable"}));

    // The window can save now; no menu has been opened since.
    window.enables = {"FileSave"};
    EXPECT_EQ(pressSave(), QStringList({"window.enable", "window:FileSave"}));

    // Save is still enabled from that update, but the window can no longer save.
    ASSERT_TRUE(item("FileSave")->isEnabled());
    window.enables.clear();
    EXPECT_EQ(pressSave(), QStringList({"window.enable"}));
    EXPECT_FALSE(item("FileSave")->isEnabled());

    QApplication::setActiveWindow(nullptr);
}

TEST_F(MenuTest, AKeyPressRunsTheMenuUpdateOnceHoweverDeepTheFocusedControl)
{
    CallLog log;
    TargetWindow window(log);
    menus->AttachTo(window);
    QWidget panel(&window);
    panel.show();
    TargetControl control(panel, log);
    QApplication::setActiveWindow(&window);
    control.setFocus();
    ASSERT_EQ(QApplication::focusWidget(), &control);

    // Neither the control nor its parents take the key, so it passes each of them.
    QTest::keyClick(&control, Qt::Key_S, Qt::ControlModifier);

    EXPECT_EQ(log.calls, QStringList({"window.enable", "control.enable"}));
    QApplication::setActiveWindow(nullptr);
}

} // namespace
