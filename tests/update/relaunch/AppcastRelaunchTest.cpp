/*
 * Shows three windows, runs the updater's relaunch hook and checks how far the closing gets: the
 * window at the back closes, the middle one refuses, and the front one stays open because the
 * closing stops there.
 */
#include "platform/AppcastUpdater.h"
#include "platform/WindowRegistry.h"
#include "update/SparkleTVX.h"
#include "windows/WindowTVX.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A window whose user cancels the save question.
class RefusingWindow : public krax::windows::WindowTVX
{
protected:
    bool CancelClose(bool) override { return true; }
};

TEST(AppcastRelaunch, NeverClosesPastAWindowThatRefusesSoItsWorkIsKept)
{
    // Shown from the back to the front: the relaunch asks the backmost first.
    auto back = std::make_unique<krax::windows::WindowTVX>();
    auto refusing = std::make_unique<RefusingWindow>();
    auto front = std::make_unique<krax::windows::WindowTVX>();
    for (krax::windows::WindowTVX* window :
         {back.get(), static_cast<krax::windows::WindowTVX*>(refusing.get()), front.get()})
        window->Show(true);
    const QList<QWidget*> listed = krax::platform::WindowRegistry::instance().windows();
    // The registry lists the frontmost window first, the reverse of the order of showing. The
    // expectations below rest on this order, so the test stops here if it does not hold.
    ASSERT_EQ(listed.first(), front.get());
    ASSERT_EQ(listed.last(), back.get());

    krax::update::SparkleTVX sparkle(krax::platform::AppcastFramework::current());
    sparkle.updaterWillRelaunchApplication();

    EXPECT_TRUE(back->ClosedForSureTVX());
    EXPECT_FALSE(refusing->ClosedForSureTVX());
    EXPECT_TRUE(refusing->isVisible());
    EXPECT_FALSE(front->ClosedForSureTVX());
    EXPECT_TRUE(front->isVisible());
}

} // namespace
