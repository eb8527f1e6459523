#include "ApplicationTest.h"
#include "platform/MemoryHeadroom.h"

#include <QCoreApplication>
#include <QEvent>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <exception>
#include <new>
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

// An object whose handler of user events runs out of memory.
class MemoryHungryHandler : public QObject
{
protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::User)
            throw std::bad_alloc();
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

// Memory that runs out is no fault of the program's to report, whichever way
// it ends the program: the user is told why it ends, in a message box where
// one fits and in the system log always, the crash reporter's window (which
// would need more memory than there is) is not shown, and the process ends
// with status 1.
TEST_F(CrashTest, MemoryThatRunsOutIsToldAndEndsTheProcessWithStatusOne)
{
    const std::string logged = "krax-daror-editor: KRAX Daror Editor ran out of memory and must quit. "
                               "Please free some memory and try again.";
    const std::string shown = "shown: KRAX Daror Editor ran out of memory and must quit.";
    const struct
    {
        const char* way;
        void (*end)();
    } ways[] = {
        {"an event handler",
         [] {
             MemoryHungryHandler target;
             QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
             QCoreApplication::sendPostedEvents(&target);
         }},
        {"std::terminate",
         [] {
             App::InstallTerminateHandler();
             try {
                 throw std::bad_alloc();
             } catch (...) {
                 std::terminate();
             }
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        for (const bool roomForTheBox : {true, false}) {
            SCOPED_TRACE(roomForTheBox ? "room for a message box" : "no room for a message box");
            using ::testing::AllOf;
            using ::testing::HasSubstr;
            using ::testing::Not;
            const ::testing::Matcher<const std::string&> box =
                roomForTheBox ? ::testing::Matcher<const std::string&>(HasSubstr(shown))
                              : ::testing::Matcher<const std::string&>(Not(HasSubstr("shown:")));
            EXPECT_EXIT(
                {
                    const qint64 left = roomForTheBox ? App::kMessageMemory : App::kMessageMemory - 1;
                    krax::platform::MemoryHeadroom::install([left] {
                        return krax::platform::MemoryHeadroom::Headroom{left, std::nullopt};
                    });
                    onMessage = [this] {
                        std::fprintf(stderr, "shown: %s\n", qPrintable(messages.last()));
                        std::fflush(stderr);
                    };
                    way.end();
                    std::fprintf(stderr, "the program went on\n");
                    std::exit(0);
                },
                ::testing::ExitedWithCode(1),
                AllOf(HasSubstr(logged), box, Not(HasSubstr("crash reported"))));
        }
    }
}
