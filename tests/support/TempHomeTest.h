#pragma once

#include "TempHome.h"

#include <gtest/gtest.h>

namespace krax::test {

// Base fixture for tests that touch the user's files: each test gets a fresh home.
class TempHomeTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_home.isValid()) << "could not create a temporary home"; }

    QString homePath() const { return m_home.path(); }

private:
    TempHome m_home;
};

} // namespace krax::test
