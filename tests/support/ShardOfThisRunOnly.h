#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

namespace krax::test {

// Keeps a run of a share of the program's tests (Google Test's shards, named
// in the environment) from passing its share on: once the share is chosen,
// before the first test, the variables that name it are taken out of the
// environment, so that a child a test starts of this program runs the tests
// it names, each of them, and not its own share of them.
class ShardOfThisRunOnly : public ::testing::Environment
{
public:
    void SetUp() override
    {
        for (const char* name : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_SHARD_STATUS_FILE"})
            ::unsetenv(name);
    }
};

} // namespace krax::test
