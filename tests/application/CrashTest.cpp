#include "ApplicationTest.h"
#include "StandardErrorCapture.h"
#include "platform/MemoryHeadroom.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScopeGuard>
#include <QThread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <exception>
#include <functional>
#include <new>
#include <stdexcept>
#include <thread>
#include <utility>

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

// An object whose handler of user events fails the first time as the test
// says, and then handles them.
class ScriptedHandler : public QObject
{
public:
    explicit ScriptedHandler(std::function<void()> failure)
        : m_failure(std::move(failure))
    {}

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::User && m_failure)
            std::exchange(m_failure, nullptr)();
        return QObject::event(event);
    }

private:
    std::function<void()> m_failure;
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
    const struct
    {
        const char* what;
        qint64 left;
        bool roomForTheBox;
    } headrooms[] = {
        {"room for a message box", App::kMessageMemory, true},
        {"no room for a message box", App::kMessageMemory - 1, false},
        // Measured under Xvfb, the box took 3.8 MiB; with less than twice
        // that left, the program does not risk it.
        {"a little more than the box was measured to take", 5 * (qint64(1) << 20), false},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        for (const auto& headroom : headrooms) {
            SCOPED_TRACE(headroom.what);
            const bool roomForTheBox = headroom.roomForTheBox;
            using ::testing::AllOf;
            using ::testing::HasSubstr;
            using ::testing::Not;
            const ::testing::Matcher<const std::string&> box =
                roomForTheBox ? ::testing::Matcher<const std::string&>(HasSubstr(shown))
                              : ::testing::Matcher<const std::string&>(Not(HasSubstr("shown:")));
            EXPECT_EXIT(
                {
                    const qint64 left = headroom.left;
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

// An error that escapes an event handler on a worker thread, memory running
// out among them, costs that event's task alone: it is logged, nothing is
// shown (a window can only be built on the GUI thread), the crash reporter
// is not called, and the program and the worker thread go on.
TEST_F(CrashTest, AnErrorEscapingAnEventHandlerOfAWorkerThreadIsLoggedAndTheProgramGoesOn)
{
    const struct
    {
        const char* what;
        std::function<void()> failure;
        std::string logged;
    } cases[] = {
        {"memory ran out", [] { throw std::bad_alloc(); },
         "krax-daror-editor: A task of the worker thread \"Worker\" was given up, as it ran out of memory; "
         "the "
         "program goes on.\n"},
        {"an error", [] { throw std::runtime_error("the handler failed"); },
         "krax-daror-editor: A task of the worker thread \"Worker\" was given up, as it failed: the handler "
         "failed; the program goes on.\n"},
    };
    // Room for a message box, which must not be shown all the same.
    krax::platform::MemoryHeadroom::install([] { return krax::platform::MemoryHeadroom::Headroom(); });
    const auto restore = qScopeGuard([] { krax::platform::MemoryHeadroom::install({}); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QThread worker;
        worker.setObjectName(QStringLiteral("Worker"));
        ScriptedHandler target(c.failure);
        target.moveToThread(&worker);
        worker.start();
        const qsizetype widgets = QApplication::allWidgets().size();

        const QByteArray log = krax::test::captureStandardError([&] {
            QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
            // Once the worker takes this, it has handled the event before it.
            QMetaObject::invokeMethod(
                &target, [] {}, Qt::BlockingQueuedConnection);
        });
        EXPECT_EQ(log.toStdString(), c.logged);
        EXPECT_TRUE(messages.isEmpty());
        EXPECT_EQ(QApplication::allWidgets().size(), widgets) << "a window was built off the GUI thread";

        // The worker handles its next event.
        std::atomic<bool> handled = false;
        QMetaObject::invokeMethod(
            &target, [&handled] { handled = true; }, Qt::BlockingQueuedConnection);
        EXPECT_TRUE(handled);
        // Back to this thread, where it goes.
        QThread* const here = QThread::currentThread();
        QMetaObject::invokeMethod(
            &target, [&target, here] { target.moveToThread(here); }, Qt::BlockingQueuedConnection);
        worker.quit();
        worker.wait();
    }
}

// Off the GUI thread the handlers of an error that ends the process build no
// window, where on the GUI thread a box or the crash reporter would show it:
// memory that ran out is logged alone, any other error logged and left in a
// crash file for the next start to offer. The process ends with status 1.
TEST_F(CrashTest, AnErrorEndingTheProcessOffTheGuiThreadIsLoggedWithoutAWindow)
{
    const struct
    {
        const char* what;
        void (*fail)();
        std::string logged;
    } cases[] = {
        {"memory ran out", [] { throw std::bad_alloc(); },
         "krax-daror-editor: KRAX Daror Editor ran out of memory and must quit. Please free some memory and "
         "try "
         "again."},
        {"an error", [] { throw std::runtime_error("the worker failed"); },
         "krax-daror-editor: Unhandled error (RuntimeException): the worker failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EXIT(
            {
                krax::platform::MemoryHeadroom::install(
                    [] { return krax::platform::MemoryHeadroom::Headroom(); });
                modal.dialogHandler = [](QDialog&) {
                    std::fprintf(stderr, "a box was built on %s\n",
                                 QThread::currentThread() == qApp->thread() ? "the GUI thread"
                                                                            : "a worker thread");
                    std::fflush(stderr);
                    return int(QDialog::Accepted);
                };
                App::InstallTerminateHandler();
                std::thread([&c] {
                    try {
                        c.fail();
                    } catch (...) {
                        std::terminate();
                    }
                }).join();
                std::fprintf(stderr, "the program went on\n");
                std::exit(0);
            },
            ::testing::ExitedWithCode(1),
            ::testing::AllOf(::testing::HasSubstr(c.logged),
                             ::testing::Not(::testing::HasSubstr("a box was built")),
                             ::testing::Not(::testing::HasSubstr("crash reported"))));
    }
}
