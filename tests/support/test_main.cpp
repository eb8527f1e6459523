#include "FreshHomeForEachTest.h"
#include "TempHome.h"
#include "TestRunStatus.h"

#include <QApplication>

#include <gtest/gtest.h>

// Every test program runs headless, with a home of its own for the whole
// process and one for each test within it, so that nothing a test writes
// reaches the real user's files or the next test, even when the test does not
// use TempHomeTest.
int main(int argc, char* argv[])
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    krax::test::TempHome processHome;
    // Google Test owns its listeners and deletes them at exit.
    ::testing::UnitTest::GetInstance()->listeners().Append(new krax::test::FreshHomeForEachTest);
    QApplication application(argc, argv);
    return krax::test::runAllTests();
}
