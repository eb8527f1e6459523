#include "FreshHomeForEachTest.h"
#include "TempHome.h"
#include "TestRunStatus.h"
#include "app/App.h"

#include <gtest/gtest.h>

// As the usual test main, but the application object is the program's own:
// it makes the menu tree and its router, holds the located game, and its
// notify() is the one that sends escaped exceptions to the crash reporter.
int main(int argc, char* argv[])
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    // A death test runs its statement in a fresh copy of this program, not
    // in a fork of a process that already runs Qt's threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    krax::test::TempHome processHome;
    // Google Test owns its listeners and deletes them at exit.
    ::testing::UnitTest::GetInstance()->listeners().Append(new krax::test::FreshHomeForEachTest);
    krax::app::App application(argc, argv);
    return krax::test::runAllTests();
}
