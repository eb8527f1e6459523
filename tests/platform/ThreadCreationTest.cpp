#include "platform/ThreadCreation.h"

#include "ProcessFigures.h"

#include <QThread>

#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace ThreadCreation = krax::platform::ThreadCreation;

namespace {

// What the failure handler was called with, on the thread that set it.
thread_local QList<int> t_handled;

void noteHandled(int error)
{
    t_handled.append(error);
}

void* doNothing(void*)
{
    return nullptr;
}

// Makes a thread that does nothing, with a stack of this size, and answers
// pthread_create's answer; a thread that was made has ended again.
int makeThread(std::size_t stackSize)
{
    pthread_attr_t attributes;
    ::pthread_attr_init(&attributes);
    ::pthread_attr_setstacksize(&attributes, stackSize);
    pthread_t thread{};
    const int result = ::pthread_create(&thread, &attributes, doNothing, nullptr);
    ::pthread_attr_destroy(&attributes);
    if (result == 0)
        ::pthread_join(thread, nullptr);
    return result;
}

// No address space has room for a stack of a terabyte.
constexpr std::size_t kRefusedStackSize = std::size_t(1) << 40;

// Run in a process of its own: the limit stays there.
[[noreturn]] void startQThreadsUnderALimit()
{
    if (!krax::test::limitAddressSpaceTo(qint64(256) << 20))
        ::_exit(2);
    QByteArray seen;
    for (const uint stackSize : {uint(1) << 20, uint(1) << 30}) {
        QThread thread;
        thread.setStackSize(stackSize);
        thread.start();
        seen += ThreadCreation::WasMade(thread) ? "[made]" : "[refused]";
        thread.quit();
        thread.wait();
    }
    std::fprintf(stderr, "%s\n", seen.constData());
    std::fflush(stderr);
    ::_exit(0);
}

} // namespace

// A thread the system refuses is counted on the thread that asked for it,
// which learns of it through its handler before the asking call returns.
TEST(ThreadCreationTest, ARefusedThreadIsToldToTheThreadThatAskedForIt)
{
    const int before = ThreadCreation::FailuresOnThisThread();
    ThreadCreation::SetFailureHandlerOnThisThread(&noteHandled);
    t_handled.clear();

    EXPECT_EQ(makeThread(std::size_t(1) << 20), 0);
    EXPECT_EQ(ThreadCreation::FailuresOnThisThread(), before);
    EXPECT_TRUE(t_handled.isEmpty());

    const int refused = makeThread(kRefusedStackSize);
    EXPECT_NE(refused, 0);
    EXPECT_EQ(ThreadCreation::FailuresOnThisThread(), before + 1);
    EXPECT_EQ(t_handled, QList<int>{refused});

    // Another thread's refusal is its own.
    QThread* other = QThread::create([] { EXPECT_NE(makeThread(kRefusedStackSize), 0); });
    other->start();
    other->wait();
    delete other;
    EXPECT_EQ(ThreadCreation::FailuresOnThisThread(), before + 1);
    EXPECT_EQ(t_handled.size(), 1);

    // Without a handler the refusal is still counted.
    ThreadCreation::SetFailureHandlerOnThisThread(nullptr);
    EXPECT_NE(makeThread(kRefusedStackSize), 0);
    EXPECT_EQ(ThreadCreation::FailuresOnThisThread(), before + 2);
    EXPECT_EQ(t_handled.size(), 1);
}

// QThread only warns of a thread it was refused; whether it was made shows
// right after its start.
TEST(ThreadCreationTest, AQThreadTheSystemRefusedIsSeenNotToHaveBeenMade)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer cannot run under an address-space limit";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(startQThreadsUnderALimit(), ::testing::ExitedWithCode(0), "\\[made\\]\\[refused\\]");
}
