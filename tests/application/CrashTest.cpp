#include "ApplicationTest.h"

#include <QCoreApplication>
#include <QEvent>

#include <gtest/gtest.h>

#include <exception>
#include <stdexcept>

using krax::app::App;

namespace {

using CrashTest = krax::test::ApplicationTest;

// An object whose handler of user events fails.
class FailingHandler : public QObject
{
protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::User)
            throw std::runtime_error("the handler failed");
        return QObject::event(event);
    }
};

} // namespace

TEST_F(CrashTest, AnErrorEscapingAnEventHandlerIsReportedAndEndsTheProcessWithStatusOne)
{
    EXPECT_EXIT(
        {
            FailingHandler target;
            QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
            QCoreApplication::sendPostedEvents(&target);
            std::fprintf(stderr, "the program went on\n");
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), "crash reported: RuntimeException: the handler failed");
}

TEST_F(CrashTest, AnErrorThatEndsTheProcessIsReportedFirst)
{
    EXPECT_EXIT(
        {
            App::InstallTerminateHandler();
            try {
                throw std::logic_error("nobody caught this");
            } catch (...) {
                std::terminate();
            }
        },
        ::testing::ExitedWithCode(1), "crash reported: RuntimeException: nobody caught this");
    EXPECT_EXIT(
        {
            App::InstallTerminateHandler();
            std::terminate();
        },
        ::testing::ExitedWithCode(1), "crash reported: Terminate: none");
}
