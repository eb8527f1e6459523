/*
 * Checks that controls anchored to a window's content keep their distance to its edges when a menu
 * bar takes room. One test adds the bar during the first show, where the window must grow by its
 * height; the other adds it to a window already shown, where the content must shrink instead. Both
 * measure a button anchored to the lower right corner.
 */
#include "windows/AnchoredContent.h"

#include "MenuBarOnShow.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

using krax::windows::AnchoredContent;
using krax::windows::ControlAnchors;

namespace {

// A window laid out for a content of 300 by 200 (at least 200 by 150), with
// a button 20 points from the content's right and lower edges.
struct DesignedWindow
{
    DesignedWindow()
    {
        auto* content = new QWidget(&window);
        window.setCentralWidget(content);
        button = new QPushButton("OK", content);
        // Leaves 300 - 200 - 80 = 20 to the right and 200 - 160 - 20 = 20 below.
        button->setGeometry(200, 160, 80, 20);
        layout = new AnchoredContent(window, *content, QSize(300, 200), QSize(200, 150));
        layout->Anchor(*button, ControlAnchors::Right | ControlAnchors::Bottom);
    }

    const QWidget& content() const { return *window.centralWidget(); }
    // The button's distances to the content's right and lower edges.
    QSize margins() const
    {
        // right() is the last pixel inside the button, here 200 + 80 - 1 = 279, so one more comes
        // off: 300 - 279 - 1 = 20.
        return {content().width() - button->geometry().right() - 1,
                content().height() - button->geometry().bottom() - 1};
    }

    QMainWindow window;
    QPushButton* button;
    AnchoredContent* layout;
};

void giveMenuBar(QMainWindow& window)
{
    auto* bar = new QMenuBar(&window);
    // A native bar would sit outside the window and take no height from it.
    bar->setNativeMenuBar(false);
    bar->addMenu("&File");
    window.setMenuBar(bar);
    // Qt shows children along with their parent, but one added to a visible parent stays hidden
    // until shown itself.
    if (window.isVisible())
        bar->show();
}

} // namespace

TEST(AnchoredContentTest, AMenuBarThatArrivesAtTheFirstShowAddsToTheWindowNotToTheContent)
{
    DesignedWindow designed;
    {
        const krax::test::MenuBarOnShow menuBars([](QMainWindow& window) { giveMenuBar(window); });
        designed.window.show();
    }
    QCoreApplication::processEvents();
    const int bar = designed.window.menuWidget()->height();
    ASSERT_GT(bar, 0);
    EXPECT_EQ(designed.content().size(), QSize(300, 200));
    EXPECT_EQ(designed.window.size(), QSize(300, 200 + bar));
    EXPECT_EQ(designed.margins(), QSize(20, 20));

    designed.window.resize(designed.window.minimumSize());
    QCoreApplication::processEvents();
    EXPECT_EQ(designed.content().size(), QSize(200, 150)) << "the least size leaves room for the bar";
    EXPECT_EQ(designed.margins(), QSize(20, 20));
}

TEST(AnchoredContentTest, TheControlsFollowTheContentWhenABarTakesItsRoomWithoutAResize)
{
    DesignedWindow designed;
    designed.window.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(designed.content().size(), QSize(300, 200));

    giveMenuBar(designed.window);
    QCoreApplication::processEvents();
    const int bar = designed.window.menuWidget()->height();
    ASSERT_GT(bar, 0);
    EXPECT_EQ(designed.window.size(), QSize(300, 200)) << "the window was not resized";
    // With a bar of 22 the content drops to 178, so the button has to move up although the window
    // kept its size.
    EXPECT_EQ(designed.content().height(), 200 - bar);
    EXPECT_EQ(designed.margins(), QSize(20, 20));
}
