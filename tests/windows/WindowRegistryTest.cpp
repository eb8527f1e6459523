/*
 * Tests the registry of open windows: its front-to-back order, when windows enter and leave it,
 * and the number handles that name them. The registry is one shared instance, so windows from
 * elsewhere in the test program may be listed too; the tests therefore look only at their own
 * windows or compare counts before and after. Order tests go through real activation with
 * showActive, while handle tests call enter, bringToFront and leave directly on plain widgets.
 */
#include "platform/WindowRegistry.h"

#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using krax::platform::WindowRegistry;
using krax::test::RecordingWindow;
using krax::test::settle;
using krax::test::showActive;

namespace {

// The registry's order of the given windows, front to back, as their titles.
QStringList orderOf(const QList<QWidget*>& ours)
{
    QStringList titles;
    // Walks the registry's list rather than the given one, so the result has the registry's order.
    // Given windows that are not listed are simply missing from the result.
    for (QWidget* window : WindowRegistry::instance().windows()) {
        if (ours.contains(window))
            titles << window->windowTitle();
    }
    return titles;
}

// The window is returned unshown and so is not yet listed; each test decides when it enters.
std::unique_ptr<RecordingWindow> titled(const QString& title)
{
    auto window = std::make_unique<RecordingWindow>();
    window->setWindowTitle(title);
    return window;
}

} // namespace

TEST(WindowRegistryTest, ListsWindowsFrontToBackByActivation)
{
    auto a = titled("A");
    auto b = titled("B");
    auto c = titled("C");
    const QList<QWidget*> ours{a.get(), b.get(), c.get()};

    ASSERT_TRUE(showActive(*a));
    ASSERT_TRUE(showActive(*b));
    ASSERT_TRUE(showActive(*c));
    EXPECT_EQ(orderOf(ours), (QStringList{"C", "B", "A"}));
    EXPECT_EQ(WindowRegistry::instance().frontmost(), c.get());

    ASSERT_TRUE(showActive(*a));
    // Only the activated window moves. C and B keep their order behind A.
    EXPECT_EQ(orderOf(ours), (QStringList{"A", "C", "B"}));
    ASSERT_TRUE(showActive(*b));
    EXPECT_EQ(orderOf(ours), (QStringList{"B", "A", "C"}));
}

TEST(WindowRegistryTest, AWindowEntersWhenShownAndStaysWhileHidden)
{
    auto a = titled("A");
    EXPECT_FALSE(WindowRegistry::instance().contains(a.get())) << "not before it is shown";
    a->show();
    EXPECT_TRUE(WindowRegistry::instance().contains(a.get()));

    a->hide();
    EXPECT_TRUE(WindowRegistry::instance().contains(a.get())) << "a hidden window is still open";
    // The window is still listed, so frontmost() has to pass over hidden windows instead of taking
    // the first entry.
    EXPECT_NE(WindowRegistry::instance().frontmost(), a.get()) << "but it is nobody's front window";
}

TEST(WindowRegistryTest, DropsWindowsThatCloseOrAreDestroyed)
{
    auto a = titled("A");
    auto b = titled("B");
    auto c = titled("C");
    const QList<QWidget*> ours{a.get(), b.get(), c.get()};
    for (QWidget* window : ours)
        ASSERT_TRUE(showActive(*window));

    b->close();
    EXPECT_EQ(orderOf(ours), (QStringList{"C", "A"}));

    // The bare address is kept only for comparison and is not followed after the window has gone.
    QWidget* const destroyed = c.get();
    c.reset();
    EXPECT_FALSE(WindowRegistry::instance().windows().contains(destroyed));
    EXPECT_EQ(orderOf(ours), QStringList{"A"});

    // Any window is held weakly: one destroyed without a word drops out too.
    auto plain = std::make_unique<QWidget>();
    // A plain QWidget has none of the window class's own reporting, so the list itself must notice
    // the destruction.
    WindowRegistry::instance().enter(*plain);
    ASSERT_TRUE(WindowRegistry::instance().contains(plain.get()));
    const qsizetype before = WindowRegistry::instance().count();
    plain.reset();
    // The count must drop too: an entry left behind as a null pointer would still be counted.
    EXPECT_EQ(WindowRegistry::instance().count(), before - 1);
    EXPECT_FALSE(WindowRegistry::instance().windows().contains(nullptr));

    // A close that the window refuses keeps it in the list.
    a->cancelClose = true;
    a->close();
    EXPECT_EQ(orderOf(ours), QStringList{"A"});
}

TEST(WindowRegistryTest, RaisingAllActivatesTheFrontmostShownWindow)
{
    auto a = titled("A");
    auto b = titled("B");
    auto hidden = titled("Hidden");
    const QList<QWidget*> ours{a.get(), b.get(), hidden.get()};
    ASSERT_TRUE(showActive(*a));
    ASSERT_TRUE(showActive(*b));
    // Activated last and then hidden, this window heads the list as Hidden, B, A when raiseAll
    // runs. The first shown one, B, must get the focus.
    ASSERT_TRUE(showActive(*hidden));
    hidden->hide();
    // Another program's window, as far as the list knows, has the focus.
    QWidget elsewhere;
    ASSERT_TRUE(showActive(elsewhere));
    ASSERT_FALSE(WindowRegistry::instance().contains(&elsewhere));

    WindowRegistry::instance().raiseAll();

    EXPECT_TRUE(krax::test::pumpUntil([&b] { return b->isActiveWindow(); }));
    EXPECT_FALSE(hidden->isVisible()) << "a hidden window stays hidden";
    // Activated, B moves in front of the hidden window; the shown ones keep their order.
    EXPECT_EQ(orderOf(ours), (QStringList{"B", "Hidden", "A"}));
}

TEST(WindowRegistryTest, AnIndexOutsideTheListFindsNothing)
{
    WindowRegistry& registry = WindowRegistry::instance();
    EXPECT_EQ(registry.window(-1), nullptr);
    // The count is the first index past the end, the last valid one being count() - 1.
    EXPECT_EQ(registry.window(registry.count()), nullptr);
}

TEST(WindowRegistryTest, EachWindowKeepsItsOwnHandleWhileItLives)
{
    WindowRegistry& registry = WindowRegistry::instance();
    auto a = std::make_unique<QWidget>();
    auto b = std::make_unique<QWidget>();
    EXPECT_EQ(registry.Handle(*a), 0) << "none before it is listed";

    registry.enter(*a);
    // Listing through bringToFront has to give a handle just as enter does.
    registry.bringToFront(*b);
    const qint32 handleA = registry.Handle(*a);
    const qint32 handleB = registry.Handle(*b);
    EXPECT_GT(handleA, 0);
    EXPECT_GT(handleB, 0);
    EXPECT_NE(handleA, handleB);
    EXPECT_EQ(registry.WindowWithHandle(handleA), a.get());
    EXPECT_EQ(registry.WindowWithHandle(handleB), b.get());

    registry.bringToFront(*a);
    EXPECT_EQ(registry.Handle(*a), handleA) << "moving to the front keeps it";

    registry.leave(*b);
    EXPECT_EQ(registry.WindowWithHandle(handleB), nullptr) << "a closed window is not found";
    // Leaving ends only the search by handle. The living widget keeps its number, which is why
    // entering again restores the same one.
    EXPECT_EQ(registry.Handle(*b), handleB);
    registry.enter(*b);
    EXPECT_EQ(registry.Handle(*b), handleB) << "shown again, it has the same";
    EXPECT_EQ(registry.WindowWithHandle(handleB), b.get());

    // Zero is what Handle returns for an unlisted window, so it must not lead to one. The last
    // value lies well above both handles given here.
    for (const qint32 unknown : {0, -1, -handleA, std::max(handleA, handleB) + 1000})
        EXPECT_EQ(registry.WindowWithHandle(unknown), nullptr) << unknown;
}

TEST(WindowRegistryTest, AHandleIsNeverGivenAgain)
{
    // Windows made and destroyed one after another tend to reuse the same
    // address; a handle must still name only the window it was given to.
    WindowRegistry& registry = WindowRegistry::instance();
    QList<qint32> given;
    for (int i = 0; i < 5; ++i) {
        auto window = std::make_unique<QWidget>();
        registry.enter(*window);
        const qint32 handle = registry.Handle(*window);
        EXPECT_FALSE(given.contains(handle)) << handle;
        // Remembers the handles of windows already destroyed, so that a repeated number is noticed
        // in a later round.
        given << handle;
        window.reset();
        EXPECT_EQ(registry.WindowWithHandle(handle), nullptr);
    }
    // This widget may well lie where an earlier one lay. A registry going by the address alone
    // would hand it the dead window's number.
    auto late = std::make_unique<QWidget>();
    EXPECT_EQ(registry.Handle(*late), 0) << "a new window at an old address has none yet";
}
