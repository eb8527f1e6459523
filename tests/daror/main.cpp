#include "TempHome.h"
#include "app/App.h"

#include <gtest/gtest.h>

// The level-editing code reads the located game from the application object,
// so these tests run with the program's own one, headless and with a home of
// their own for the whole process.
int main(int argc, char* argv[])
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    krax::test::TempHome processHome;
    krax::app::App application(argc, argv);
    return RUN_ALL_TESTS();
}
