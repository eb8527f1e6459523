#include "TempHome.h"

#include <QApplication>

#include <gtest/gtest.h>

// Every test program runs headless, with a home of its own for the whole
// process, so that nothing a test writes reaches the real user's files even
// when the test does not use TempHomeTest.
int main(int argc, char* argv[])
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    krax::test::TempHome processHome;
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
