/*
 * Checks which windows receive the application's one menu tree: a document window has its bar as
 * soon as show() returns, while plain main windows, dialogs and tool windows get none.
 */
#include "ApplicationTest.h"
#include "app/WindowMenuBar.h"
#include "app/menuMain.h"

#include <QMainWindow>

#include <gtest/gtest.h>

namespace {

using MenuBarAttachTest = krax::test::ApplicationTest;

// The menu tree the window shows, or null when it shows none.
const krax::app::menuMain* shownTree(const QMainWindow& window)
{
    // The cast gives null for a missing menu widget and for one of another class alike, so tests
    // that expect no bar check menuWidget() itself.
    const auto* bar = qobject_cast<const krax::app::WindowMenuBar*>(window.menuWidget());
    return bar ? bar->Source() : nullptr;
}

} // namespace

TEST_F(MenuBarAttachTest, EveryDocumentWindowShowsTheMenuTreeWhenItIsShown)
{
    krax::test::DocumentWindow document("Document");
    krax::test::DocumentWindow utility("Utility");
    // Set before show(), because that is when the bar is attached.
    utility.SetIncludeInWindowMenu(false);
    QMainWindow plain;
    EXPECT_EQ(shownTree(document), nullptr) << "not before it is shown";

    document.show();
    utility.show();
    plain.show();

    EXPECT_EQ(shownTree(document), &application().MenuBar());
    EXPECT_EQ(utility.menuWidget(), nullptr) << "a window kept out of the Window menu is no document";
    EXPECT_EQ(plain.menuWidget(), nullptr) << "not a window of the program's own";
    const QWidget* bar = document.menuWidget();
    document.hide();
    document.show();
    EXPECT_EQ(document.menuWidget(), bar) << "shown again, it keeps its bar";
}

TEST_F(MenuBarAttachTest, DialogsAndWindowsInsideOthersShowNoMenuBar)
{
    // Neither has a parent, so the window type alone sets these two apart from an ordinary main
    // window.
    QMainWindow dialog(nullptr, Qt::Dialog);
    QMainWindow tool(nullptr, Qt::Tool);
    QWidget holder;
    // Owned and deleted by holder.
    auto* inner = new QMainWindow(&holder);

    dialog.show();
    tool.show();
    holder.show();

    EXPECT_EQ(dialog.menuWidget(), nullptr);
    EXPECT_EQ(tool.menuWidget(), nullptr);
    EXPECT_EQ(inner->menuWidget(), nullptr);
}
