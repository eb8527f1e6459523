/*
 * Raises each of three session signals in the test process itself and checks that it comes back
 * once, through the Qt event loop, as a quit request carrying the signal's number.
 */
#include "platform/QuitSignalWatcher.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

class QuitSignalWatcherTest : public ::testing::TestWithParam<int>
{};

TEST_P(QuitSignalWatcherTest, ASignalFromTheSessionArrivesOnTheEventLoop)
{
    // Must exist before the raise: by default each of these signals ends the process.
    krax::platform::QuitSignalWatcher watcher;
    QSignalSpy spy(&watcher, &krax::platform::QuitSignalWatcher::quitRequested);

    ASSERT_EQ(std::raise(GetParam()), 0);
    // The process is still alive: the handler only queued the request.
    ASSERT_TRUE(spy.wait(30000));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(SessionSignals, QuitSignalWatcherTest, ::testing::Values(SIGTERM, SIGINT, SIGHUP));
