/*
 * Checks the layout of the two update windows when the program's menu bar takes its share of their
 * height. A table gives for each window how to make it, which buttons to measure and where its
 * icon belongs. One test shows each window with the menu bar attached and measures it at its
 * opening size, at its least size and enlarged. The distances are taken from the content widget,
 * not from the window, because the bar moves the content down.
 */
#include "MenuBarOnShow.h"
#include "UpdateTestSupport.h"
#include "app/CoreApplicationWindows.h"
#include "app/menuMain.h"
#include "update/wndUpdateAvailable.h"
#include "update/wndWebNotice.h"

#include <QMainWindow>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using krax::update::wndUpdateAvailable;
using krax::update::wndWebNotice;

namespace {

// A window with its bottom row of buttons and the top of its first control
// as laid out for the content below the menu bar.
struct WindowCase
{
    const char* name;
    std::function<krax::windows::WindowTVX*()> make;
    // The buttons whose distance from the content's lower edge is measured; their order does not
    // matter.
    std::function<QList<QPushButton*>(krax::windows::WindowTVX&)> bottomButtons;
    QPushButton* (*rightButton)(krax::windows::WindowTVX&);
    int iconTop;
    // Size of the content alone, without the menu bar.
    QSize designed;
};

QList<WindowCase> windowCases()
{
    return {
        {"update available", [] { return new wndUpdateAvailable(); },
         [](krax::windows::WindowTVX& window) {
             // The cast is unchecked: it holds because this row's make creates the same class. A
             // new row must keep its functions to one class.
             auto& offer = static_cast<wndUpdateAvailable&>(window);
             return QList<QPushButton*>{offer.btnIgnore(), offer.btnClose()};
         },
         [](krax::windows::WindowTVX& window) { return static_cast<wndUpdateAvailable&>(window).btnClose(); },
         15, QSize(wndUpdateAvailable::kDesignWidth, wndUpdateAvailable::kDesignHeight)},
        {"web notice", [] { return new wndWebNotice(); },
         [](krax::windows::WindowTVX& window) {
             auto& notice = static_cast<wndWebNotice&>(window);
             return QList<QPushButton*>{notice.btnIgnore(), notice.btnRemindMeLater(), notice.btnDone()};
         },
         [](krax::windows::WindowTVX& window) { return static_cast<wndWebNotice&>(window).btnDone(); }, 14,
         QSize(wndWebNotice::kDesignWidth, wndWebNotice::kDesignHeight)},
    };
}

using UpdateWindowLayoutTest = krax::test::UpdateTest;

} // namespace

TEST_F(UpdateWindowLayoutTest, TheBottomButtonsStandTwentyPointsAboveTheContentBelowTheMenuBar)
{
    // The program's menu bar, put into each document window as it is shown.
    krax::app::menuMain tree;
    const krax::test::MenuBarOnShow menuBars([&tree](QMainWindow& window) {
        if (krax::app::CoreApplication::IsDocumentWindow(window))
            tree.AttachTo(window);
    });
    for (const WindowCase& c : windowCases()) {
        SCOPED_TRACE(c.name);
        // The QPointer turns null when the window is deleted, which the last check of the round
        // relies on.
        QPointer<krax::windows::WindowTVX> window = c.make();
        window->Show(true);
        QCoreApplication::processEvents();
        const QWidget* bar = window->menuWidget();
        ASSERT_TRUE(bar && bar->isVisible() && bar->height() > 0) << "shown with the program's menu bar";
        const QWidget& content = *window->centralWidget();
        EXPECT_EQ(content.mapTo(window.data(), QPoint(0, 0)), QPoint(0, bar->height()));

        const auto expectPlaced = [&](const char* when) {
            SCOPED_TRACE(when);
            EXPECT_EQ(content.height(), window->height() - bar->height());
            EXPECT_EQ(window->findChild<QWidget*>("cvsAppIcon")->y(), c.iconTop);
            for (const QPushButton* button : c.bottomButtons(*window)) {
                // QRect's bottom() is the last row inside the button, hence the extra 1: in a
                // content 300 high, a button 20 high at y 260 has bottom 279, and 300 - 279 - 1 =
                // 20.
                EXPECT_EQ(content.height() - button->geometry().bottom() - 1, 20)
                    << button->objectName().toStdString() << " from the content's lower edge";
                EXPECT_EQ(button->height(), 20);
            }
            EXPECT_EQ(content.width() - c.rightButton(*window)->geometry().right() - 1, 20);
        };
        // At creation the content has the designed size (taller only where
        // the labels need more lines at the program's font).
        EXPECT_EQ(content.width(), c.designed.width());
        EXPECT_GE(content.height(), c.designed.height());
        // Allows for up to three more lines of label text, so a larger font does not fail the test
        // but a badly oversized window does.
        EXPECT_LE(content.height(), c.designed.height() + 3 * window->fontMetrics().height());
        expectPlaced("at the size the window opens with");

        window->resize(window->minimumSize());
        QCoreApplication::processEvents();
        EXPECT_EQ(content.size(), content.minimumSize()) << "the content keeps its least size below the bar";
        expectPlaced("at the window's least size");

        window->resize(window->size() + QSize(90, 60));
        QCoreApplication::processEvents();
        expectPlaced("enlarged");
        window->close();
        // processEvents alone does not carry out deferred deletions, so they are sent here; the
        // next round then starts without this window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window.isNull());
    }
}
