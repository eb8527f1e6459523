/*
 * Holds a TempHome from each test's start event to its end event.
 */
#include "FreshHomeForEachTest.h"

namespace krax::test {

void FreshHomeForEachTest::OnTestStart(const ::testing::TestInfo&)
{
    m_home = std::make_unique<TempHome>();
}

void FreshHomeForEachTest::OnTestEnd(const ::testing::TestInfo&)
{
    m_home.reset();
}

} // namespace krax::test
