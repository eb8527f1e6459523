#include "platform/ExitNow.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

// Death tests re-run the test program for the child, so that the child starts
// single-threaded with an application object of its own.
class ExitNowDeathTest : public ::testing::Test
{
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(ExitNowDeathTest, BufferedOutputIsWrittenAndNoExitHandlerRuns)
{
    using ::testing::AllOf;
    using ::testing::HasSubstr;
    using ::testing::Not;
    EXPECT_EXIT(
        {
            // Standard output joins standard error, which the test reads. With
            // no line end the text stays in the buffer until someone flushes it.
            ::dup2(STDERR_FILENO, STDOUT_FILENO);
            std::fputs("written to standard output", stdout);
            std::atexit([] { std::fputs("an exit handler ran", stderr); });
            krax::platform::ExitNow(3);
        },
        ::testing::ExitedWithCode(3),
        AllOf(HasSubstr("written to standard output"), Not(HasSubstr("an exit handler ran"))));
}
