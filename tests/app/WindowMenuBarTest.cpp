/*
 * Checks that one menu tree can serve many windows, each with a menu bar of its own. AttachTo
 * gives a window a bar whose plain items are the tree's own actions, while menus and submenus are
 * copies that must follow every change to the tree. The tests compare a text listing of the tree
 * with that of each bar, so order, visibility and enabling are covered together. They also cover
 * opening a copied menu, and windows and trees that disappear before the other.
 */
#include "app/WindowMenuBar.h"

#include "MenuTestSupport.h"

#include <QMenu>
#include <QSignalSpy>
#include <QTest>

using krax::app::WindowMenuBar;
using krax::test::CallLog;
using krax::test::MenuTest;
using krax::test::ScriptedTarget;

namespace {

// The captions of the items a menu shows, its submenus' items indented below their own.
QStringList shownTree(const QWidget& container, const QString& indent = {})
{
    QStringList lines;
    for (const QAction* action : container.actions()) {
        // An example line is "  ViewHideShowToolbar (off)": two blanks for one level down, the
        // object name, then the state.
        lines << indent + action->objectName() + (action->isVisible() ? "" : " (hidden)") +
                     (action->isEnabled() ? "" : " (off)");
        if (const QMenu* submenu = action->menu())
            lines << shownTree(*submenu, indent + "  ");
    }
    return lines;
}

// Finds the window's own copy by object name. The name must belong to a menu, because its menu
// pointer is used without a check.
QMenu& shownMenu(const QMainWindow& window, const QString& name)
{
    for (QAction* action : window.menuBar()->actions()) {
        if (action->objectName() == name)
            return *action->menu();
    }
    throw std::runtime_error("no such menu");
}

// The windows belong to the derived class, so they are destroyed before the base class and the
// menu tree it holds.
class WindowMenuBarTest : public MenuTest
{
protected:
    QMainWindow first;
    QMainWindow second;
};

TEST_F(WindowMenuBarTest, EveryWindowShowsTheSameItemsInMenusOfItsOwn)
{
    menus->AttachTo(first);
    menus->AttachTo(second);

    EXPECT_EQ(shownTree(*first.menuBar()), shownTree(*menus));
    EXPECT_EQ(shownTree(*second.menuBar()), shownTree(*menus));
    for (const char* name : {"FileMenu", "EditMenu", "ViewMenu", "WindowMenu", "HelpMenu"}) {
        QMenu& mine = shownMenu(first, name);
        QMenu& theirs = shownMenu(second, name);
        EXPECT_NE(&mine, &theirs) << name;
        EXPECT_NE(&mine, item(name)->menu()) << name;
    }
    // The plain items are the tree's own; a submenu is a copy holding them.
    QMenu& edit = shownMenu(first, "EditMenu");
    EXPECT_EQ(edit.actions().constFirst(), item("EditUndo"));
    // Position 8, the ninth action, is where the Speech submenu sits in the Edit menu.
    QMenu* speech = edit.actions().at(8)->menu();
    ASSERT_NE(speech, nullptr);
    EXPECT_NE(speech, item("EditSpeech")->menu());
    EXPECT_EQ(speech->actions().constFirst(), item("SpeechStartSpeaking"));

    // Attaching again keeps the bar the window has.
    QMenuBar* bar = first.menuBar();
    EXPECT_EQ(&menus->AttachTo(first), bar);
}

TEST_F(WindowMenuBarTest, ChangesToTheTreeReachEveryWindowAtOnce)
{
    menus->AttachTo(first);
    // A window that had a menu bar of its own gets the program's in its place.
    second.menuBar()->addMenu("Private");
    menus->AttachTo(second);

    // Captions, enabling and visibility of a menu's own item.
    item("ViewMenu")->setEnabled(false);
    item("EditSpeech")->setVisible(false);
    item("HelpMenu")->setText("Assistance");
    // An item array grows, an item is removed, a menu is appended.
    auto member = std::make_unique<QAction>("Level Set");
    member->setObjectName("windowArray");
    menus->InstallClone(std::move(member));
    menus->RemoveItem(*item("HelpCheckForUpdates"));
    QMenu* apps = new QMenu("Apps", menus.get());
    apps->menuAction()->setObjectName("AppsMenu");
    apps->addAction("Tool")->setObjectName("AppsTool");
    menus->addMenu(apps);
    // Inserted at the front after the menu was already added, so the copies have to follow later
    // insertions and their position, not just appended items.
    apps->insertAction(apps->actions().constFirst(), new QAction(apps));
    apps->actions().constFirst()->setObjectName("AppsFirst");

    EXPECT_EQ(shownTree(*first.menuBar()), shownTree(*menus));
    EXPECT_EQ(shownTree(*second.menuBar()), shownTree(*menus));
    // Help is the fifth menu, hence index 4, and Apps follows it as the last.
    EXPECT_EQ(first.menuBar()->actions().at(4)->text(), "Assistance");
    EXPECT_EQ(second.menuBar()->actions().constLast()->text(), "Apps");
    EXPECT_TRUE(shownTree(*first.menuBar()).contains("  ViewHideShowToolbar (off)"));
}

TEST_F(WindowMenuBarTest, OpeningAMenuInAnyWindowRunsTheMenuUpdate)
{
    CallLog log;
    ScriptedTarget application("app", log);
    application.enables = {"FileDarorEditor"};
    router->SetApplicationTarget(&application);
    menus->AttachTo(first);
    menus->AttachTo(second);
    first.show();
    second.show();
    // Listens to the tree's own File menu, which is never opened itself; opening a window's copy
    // has to be passed on to it.
    QSignalSpy treeMenuOpened(item("FileMenu")->menu(), &QMenu::aboutToShow);

    QMenu& file = shownMenu(second, "FileMenu");
    file.popup(second.mapToGlobal(QPoint(0, 0)));
    file.close();

    // One opening causes one enabling pass, although two windows are attached. FileSave is not in
    // the target's list and therefore ends up disabled.
    EXPECT_EQ(log.calls, QStringList({"app.enable"}));
    EXPECT_TRUE(item("FileDarorEditor")->isEnabled());
    EXPECT_FALSE(item("FileSave")->isEnabled());
    EXPECT_EQ(treeMenuOpened.count(), 1);
}

TEST_F(WindowMenuBarTest, AWindowOutlivingTheTreeKeepsAnEmptyBar)
{
    WindowMenuBar& bar = menus->AttachTo(first);
    {
        // Attached and destroyed inside this block, so the tree has to forget the window before
        // its next change.
        QMainWindow gone;
        menus->AttachTo(gone);
    }
    menus->RemoveItem(*item("FileSave")); // no window left behind to hear of it

    router.reset();
    menus.reset();

    // The window still owns the bar, so the reference stays usable; with its tree gone it has no
    // source and no items.
    EXPECT_EQ(bar.Source(), nullptr);
    EXPECT_TRUE(first.menuBar()->actions().isEmpty());
}

} // namespace
