#pragma once

#include "ShardOfThisRunOnly.h"

#include <gtest/gtest.h>

namespace krax::test {

// The exit status of a run of a test program in which every test that ran
// was skipped. CTest is told a skip by this status alone (SKIP_RETURN_CODE,
// cmake/KraxTargets.cmake), never by what the run printed: a test that quotes
// the output of a child run in its failure message, a child that skipped
// among it, still fails. 77 is the status Automake's test drivers and the
// end-to-end scenarios give a skip too.
constexpr int kSkippedRunStatus = 77;

// Runs the tests the command line names and answers the program's exit
// status: Google Test's own, but kSkippedRunStatus where no test failed and
// none passed, each one that ran skipped.
inline int runAllTests()
{
    // Google Test owns its environments and deletes them at exit.
    ::testing::AddGlobalTestEnvironment(new ShardOfThisRunOnly);
    const int status = RUN_ALL_TESTS();
    const ::testing::UnitTest& run = *::testing::UnitTest::GetInstance();
    if (status == 0 && run.skipped_test_count() > 0 && run.successful_test_count() == 0)
        return kSkippedRunStatus;
    return status;
}

} // namespace krax::test
