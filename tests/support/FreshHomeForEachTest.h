#pragma once

#include "TempHome.h"

#include <gtest/gtest.h>

#include <memory>

namespace krax::test {

// Gives every test a home of its own, whether it runs alone in its process or
// among all the others of its program: the home is made before the test's
// fixture and removed after it, so what one test writes never reaches the next.
class FreshHomeForEachTest : public ::testing::EmptyTestEventListener
{
public:
    void OnTestStart(const ::testing::TestInfo& test) override;
    void OnTestEnd(const ::testing::TestInfo& test) override;

private:
    std::unique_ptr<TempHome> m_home;
};

} // namespace krax::test
