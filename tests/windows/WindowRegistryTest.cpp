#include "platform/WindowRegistry.h"

#include "WindowTestSupport.h"

#include <gtest/gtest.h>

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
    for (QWidget* window : WindowRegistry::instance().windows()) {
        if (ours.contains(window))
            titles << window->windowTitle();
    }
    return titles;
}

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

    QWidget* const destroyed = c.get();
    c.reset();
    EXPECT_FALSE(WindowRegistry::instance().windows().contains(destroyed));
    EXPECT_EQ(orderOf(ours), QStringList{"A"});

    // Any window is held weakly: one destroyed without a word drops out too.
    auto plain = std::make_unique<QWidget>();
    WindowRegistry::instance().enter(*plain);
    ASSERT_TRUE(WindowRegistry::instance().contains(plain.get()));
    const qsizetype before = WindowRegistry::instance().count();
    plain.reset();
    EXPECT_EQ(WindowRegistry::instance().count(), before - 1);
    EXPECT_FALSE(WindowRegistry::instance().windows().contains(nullptr));

    // A close that the window refuses keeps it in the list.
    a->cancelClose = true;
    a->close();
    EXPECT_EQ(orderOf(ours), QStringList{"A"});
}

TEST(WindowRegistryTest, AnIndexOutsideTheListFindsNothing)
{
    WindowRegistry& registry = WindowRegistry::instance();
    EXPECT_EQ(registry.window(-1), nullptr);
    EXPECT_EQ(registry.window(registry.count()), nullptr);
}
