#pragma once

#include "PreferencesTest.h"
#include "filerefs/SandboxTVXTesting.h"

namespace krax::test {

// Base fixture for tests that make, resolve or register bookmarks: the
// registry of resolved bookmarks, the latest failure and the preferences
// (whose debugging mode and search setting the resolution reads) are kept for
// the whole process, so each test starts with them as at program start, the
// preferences loaded, and leaves them so for the next, whatever the order the
// tests run in.
class SandboxStateTest : public PreferencesTest
{
protected:
    void SetUp() override
    {
        PreferencesTest::SetUp();
        filerefs::SandboxTVX::testing::ForgetBookmarks();
    }
    void TearDown() override
    {
        filerefs::SandboxTVX::testing::ForgetBookmarks();
        PreferencesTest::TearDown();
    }
};

} // namespace krax::test
