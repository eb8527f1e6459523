#include "platform/DocumentChannel.h"

#include "OpenTempFolder.h"
#include "ProcessFigures.h"
#include "PumpUntil.h"
#include "ScopedVariable.h"
#include "StandardErrorCapture.h"
#include "WithoutRootPowers.h"
#include "platform/AppIdentity.h"
#include "platform/DocumentChannelMessage.h"
#include "platform/DocumentListener.h"
#include "platform/LocalSocketPath.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <optional>
#include <thread>
#include <vector>

using krax::platform::DocumentChannel;
using krax::platform::LocalSocketPath;
namespace DocumentChannelMessage = krax::platform::DocumentChannelMessage;
using krax::test::pumpUntil;
using krax::test::ScopedVariable;

namespace {

// The limit on a wait for the listener, or for an answer, that must come: it
// only keeps a broken build from hanging, far beyond what a loaded machine
// takes. A launch is given it in place of its own few seconds where the
// answer is what is tested, not how soon it came.
constexpr int kChannelHangLimitMs = 30000;

// A later launch runs in a process of its own and blocks until it has an
// answer; here it runs on a thread while this one serves the listener.
bool forwardWhileServing(const QStringList& paths)
{
    std::atomic<bool> finished = false;
    bool acknowledged = false;
    std::thread launch([&] {
        acknowledged = DocumentChannel::Forward(paths, kChannelHangLimitMs);
        finished = true;
    });
    pumpUntil([&] { return finished.load(); });
    launch.join();
    return acknowledged;
}

// The running program hears of a launch from its event loop, once the
// launch has had its answer.
bool arrivals(const QSignalSpy& spy, qsizetype count)
{
    return pumpUntil([&] { return spy.count() >= count; });
}

QStringList arrived(const QSignalSpy& spy, qsizetype index)
{
    return spy.at(index).at(0).toStringList();
}

// The address of the socket at the path given: reached through a short path
// to its folder, as the program reaches it, which the LocalSocketPath holds
// open while the address is used. None when even that is too long.
std::optional<sockaddr_un> socketAddress(const LocalSocketPath& path)
{
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(path.path());
    if (encoded.isEmpty())
        return std::nullopt;
    if (static_cast<size_t>(encoded.size()) >= sizeof address.sun_path)
        return std::nullopt;
    std::memcpy(address.sun_path, encoded.constData(), encoded.size());
    return address;
}

// What a later launch does, in system calls only, for a child forked from
// this process (which has threads): 0 when the program answered it, else the
// step that failed.
enum LaunchResult
{
    Answered,
    NoSocket,
    NotConnected,
    NotSent,
    NotAnswered
};

LaunchResult launchBySystemCalls(const sockaddr_un& address, const QByteArray& request)
{
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (descriptor < 0)
        return NoSocket;
    if (::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return NotConnected;
    if (::send(descriptor, request.constData(), request.size(), MSG_NOSIGNAL) != request.size())
        return NotSent;
    pollfd answer = {descriptor, POLLIN, 0};
    char byte = 0;
    if (::poll(&answer, 1, kChannelHangLimitMs) != 1 || ::read(descriptor, &byte, 1) != 1 || byte != 'K')
        return NotAnswered;
    return Answered;
}

// A forked child, killed should the test end before it has.
class Child
{
public:
    explicit Child(pid_t pid)
        : m_pid(pid)
    {}
    ~Child()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // Serves the event loop until the child has ended; its exit code, or -1
    // when it was killed. The wait outlasts the child's own for an answer.
    int exitCode()
    {
        int status = 0;
        if (!pumpUntil([&] { return ::waitpid(m_pid, &status, WNOHANG) == m_pid; },
                       std::chrono::milliseconds(2 * kChannelHangLimitMs)))
            return -1;
        m_pid = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t m_pid;
};

// Lets the calling child open as many descriptors as the system allows it.
void raiseDescriptorLimitToHard()
{
    rlimit limit = {};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

// Lowers this process's limit on open descriptors while it lives.
class ScopedDescriptorLimit
{
public:
    explicit ScopedDescriptorLimit(rlim_t limit)
    {
        ::getrlimit(RLIMIT_NOFILE, &m_saved);
        rlimit lowered = m_saved;
        lowered.rlim_cur = std::min(limit, m_saved.rlim_cur);
        ::setrlimit(RLIMIT_NOFILE, &lowered);
    }
    ~ScopedDescriptorLimit() { ::setrlimit(RLIMIT_NOFILE, &m_saved); }
    ScopedDescriptorLimit(const ScopedDescriptorLimit&) = delete;
    ScopedDescriptorLimit& operator=(const ScopedDescriptorLimit&) = delete;

private:
    rlimit m_saved = {};
};

struct OpenDescriptors
{
    int count = 0;
    int highest = -1;
};

OpenDescriptors openDescriptors()
{
    OpenDescriptors open;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        ++open.count;
        open.highest = std::max(open.highest, std::stoi(entry.path().filename().string()));
    }
    return open;
}

// What a program that ended without closing its socket leaves behind: a
// socket file on which nobody listens.
void leaveDeadSocketAt(const QString& path)
{
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(descriptor, 0);
    const LocalSocketPath shortPath(path);
    std::optional<sockaddr_un> address = socketAddress(shortPath);
    ASSERT_TRUE(address);
    ASSERT_EQ(::bind(descriptor, reinterpret_cast<sockaddr*>(&*address), sizeof *address), 0);
    ::close(descriptor);
}

void leavePlainFileAt(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("left over");
}

// Raw messages, built by hand so that each bad one differs from a good one
// in a single respect.
constexpr quint32 kMagic = 0x4B524458;

QByteArray bodyOf(const QStringList& paths)
{
    QByteArray body;
    QDataStream stream(&body, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_6_0);
    stream << static_cast<quint32>(paths.size());
    for (const QString& path : paths)
        stream << path;
    return body;
}

QByteArray messageOf(const QByteArray& body, quint32 version = 1, std::optional<quint32> claimedSize = {})
{
    QByteArray message;
    QDataStream stream(&message, QIODevice::WriteOnly);
    stream << kMagic << version << claimedSize.value_or(static_cast<quint32>(body.size()));
    return message + body;
}

QByteArray rawWords(std::initializer_list<quint32> words)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    for (const quint32 word : words)
        stream << word;
    return bytes;
}

// Run in a process of its own: the limits stay there. Every thread it makes
// takes a stack of 1 GiB, for which the address space has no room.
[[noreturn]] void listenWhileThreadsAreRefused()
{
    // Ends the process that waits for ever for its listener's thread.
    ::alarm(60);
    pthread_attr_t large;
    ::pthread_attr_init(&large);
    ::pthread_attr_setstacksize(&large, std::size_t(1) << 30);
    ::pthread_setattr_default_np(&large);
    ::pthread_attr_destroy(&large);
    if (!krax::test::limitAddressSpaceTo(qint64(256) << 20))
        ::_exit(2);
    DocumentChannel channel;
    const bool listening = channel.Listen();
    std::fprintf(stderr, listening ? "listening\n" : "runs on its own\n");
    ::_exit(listening ? 3 : 0);
}

// A folder below `base` too deep for a socket address to name the socket
// in it, each folder on the way with the permissions given; empty where one
// cannot be made. Where the runtime folder is one, the program, and a test
// that reaches the socket itself, must reach it through a LocalSocketPath,
// as where a home or a build lies deep: the socket reached by its plain
// path fails there on every machine, whatever its temporary folder.
QString folderTooDeepForAnAddress(const QString& base, QFile::Permissions permissions)
{
    QString folder = base;
    for (int level = 0; level < 2; ++level) {
        folder += QLatin1Char('/') + QString(60, QLatin1Char('d'));
        if (!QDir().mkdir(folder) || !QFile::setPermissions(folder, permissions))
            return {};
    }
    return folder;
}

// Each test of the channel runs with such a runtime folder; a test that
// names a runtime folder of its own sets it over this one.
class DocumentChannelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString deep = folderTooDeepForAnAddress(
            qEnvironmentVariable("XDG_RUNTIME_DIR"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ASSERT_FALSE(deep.isEmpty());
        m_runtime.emplace("XDG_RUNTIME_DIR", QFile::encodeName(deep));
        ASSERT_GT(static_cast<size_t>(QFile::encodeName(DocumentChannel::ServerName()).size()),
                  sizeof(sockaddr_un::sun_path));
    }

private:
    std::optional<ScopedVariable> m_runtime;
};

} // namespace

TEST_F(DocumentChannelTest, ForwardedDocumentsArriveInOrderOncePerLaunch)
{
    DocumentChannel channel;
    ASSERT_TRUE(channel.Listen());
    QSignalSpy spy(&channel, &DocumentChannel::documentsArrived);

    const QList<QStringList> launches = {
        {QStringLiteral("/games/KRAX.app"), QStringLiteral("/home/ann/Level 2.daror"),
         QStringLiteral("/tmp/two\nlines.daror"), QStringLiteral("/home/jörg/Wüste ✓ 砂漠.daror")},
        {}, // launched again without documents
        {QStringLiteral("/only/one")},
    };
    for (const QStringList& paths : launches) {
        spy.clear();
        ASSERT_TRUE(forwardWhileServing(paths)) << paths.join(u'|').toStdString();
        ASSERT_TRUE(arrivals(spy, 1));
        ASSERT_EQ(spy.count(), 1);
        EXPECT_EQ(arrived(spy, 0), paths);
    }
}

// A launch answered just as the program begins to end has its documents
// handed on as the channel closes, never left to an event loop that will not
// run again; one whose documents the event loop had is not handed on twice.
TEST_F(DocumentChannelTest, ALaunchAnsweredAsTheChannelClosesIsHandedOnNotDropped)
{
    for (const bool eventLoopRuns : {false, true}) {
        SCOPED_TRACE(eventLoopRuns ? "the event loop had the launch" : "the program ended first");
        DocumentChannel channel;
        ASSERT_TRUE(channel.Listen());
        QSignalSpy spy(&channel, &DocumentChannel::documentsArrived);
        QList<QStringList> unopened;
        int handedOn = 0;
        channel.SetUnopened([&](const QList<QStringList>& launches) {
            unopened = launches;
            ++handedOn;
        });

        const QStringList first = {QStringLiteral("/home/ann/Level 2.daror")};
        const QStringList second = {QStringLiteral("/home/ann/Level 3.daror"), QStringLiteral("/b.daror")};
        // The listener answers on its own thread: the launches have their
        // answer though the event loop does not run.
        for (const QStringList& paths : {first, second}) {
            bool acknowledged = false;
            std::thread launch([&] { acknowledged = DocumentChannel::Forward(paths, kChannelHangLimitMs); });
            launch.join();
            ASSERT_TRUE(acknowledged);
        }
        if (eventLoopRuns) {
            ASSERT_TRUE(arrivals(spy, 2));
        }
        channel.Close();

        // Seen as Close returns: the event loop of a program that ends does
        // not run again to deliver anything later.
        if (eventLoopRuns) {
            EXPECT_EQ(handedOn, 0);
            ASSERT_EQ(spy.count(), 2);
            EXPECT_EQ(arrived(spy, 0), first);
            EXPECT_EQ(arrived(spy, 1), second);
        } else {
            EXPECT_EQ(handedOn, 1);
            EXPECT_EQ(unopened, (QList<QStringList>{first, second}));
            EXPECT_EQ(spy.count(), 0);
        }
        // Nor is anything handed on again should it run.
        QCoreApplication::processEvents();
        EXPECT_EQ(handedOn, eventLoopRuns ? 0 : 1);
        EXPECT_EQ(spy.count(), eventLoopRuns ? 2 : 0) << "handed on twice";
    }
}

// A launch may name as many files as its command line holds; the list
// arrives whole, and the program decides how much of it to open. A list
// beyond what a message holds is refused by the launch itself, which then
// runs on its own.
TEST_F(DocumentChannelTest, ALaunchNamingTwentyThousandFilesArrivesWhole)
{
    DocumentChannel channel;
    ASSERT_TRUE(channel.Listen());
    QSignalSpy spy(&channel, &DocumentChannel::documentsArrived);
    const auto launchOf = [](const QString& folder) {
        QStringList paths;
        for (int index = 0; index < 20000; ++index)
            paths.append(folder + QStringLiteral("/Level Set %1.plist").arg(index, 5, 10, QLatin1Char('0')));
        return paths;
    };

    const QStringList paths = launchOf(QStringLiteral("/home/someone/Documents/KRAX Levels"));
    ASSERT_TRUE(forwardWhileServing(paths));
    ASSERT_TRUE(arrivals(spy, 1));
    EXPECT_EQ(arrived(spy, 0), paths);

    spy.clear();
    const QStringList tooLong = launchOf(QStringLiteral("/home/someone/") + QString(200, u'x'));
    ASSERT_GT(DocumentChannelMessage::encode(tooLong).size(), DocumentChannelMessage::kMaxSize);
    EXPECT_FALSE(DocumentChannel::Forward(tooLong));
    ASSERT_TRUE(forwardWhileServing({QStringLiteral("/next/launch")}));
    ASSERT_TRUE(arrivals(spy, 1));
    EXPECT_EQ(arrived(spy, 0), QStringList{QStringLiteral("/next/launch")})
        << "nothing came of the refused one";
}

// The running program may ask the user something before it opens what
// arrived (a modal question runs its own event loop); the launch must have
// its answer meanwhile, or it gives up and starts a second copy.
TEST_F(DocumentChannelTest, TheLaunchIsAnsweredBeforeTheReceiverIsDone)
{
    DocumentChannel channel;
    ASSERT_TRUE(channel.Listen());
    std::atomic<bool> launchFinished = false;
    bool receiverSawTheAnswer = false;
    QStringList received;
    QObject::connect(&channel, &DocumentChannel::documentsArrived, [&](const QStringList& paths) {
        received = paths;
        // The question stays up until the launch has ended.
        receiverSawTheAnswer = pumpUntil([&] { return launchFinished.load(); });
    });

    bool acknowledged = false;
    std::thread launch([&] {
        acknowledged = DocumentChannel::Forward({QStringLiteral("/asks/first.daror")}, kChannelHangLimitMs);
        launchFinished = true;
    });
    pumpUntil([&] { return launchFinished.load() && !received.isEmpty(); });
    launch.join();

    EXPECT_TRUE(acknowledged);
    EXPECT_TRUE(receiverSawTheAnswer);
    EXPECT_EQ(received, QStringList{QStringLiteral("/asks/first.daror")});
}

TEST_F(DocumentChannelTest, TheSocketIsInTheRuntimeFolderAndOnlyForItsUser)
{
    const QString name = DocumentChannel::ServerName();
    EXPECT_EQ(name, qEnvironmentVariable("XDG_RUNTIME_DIR") + QLatin1Char('/') +
                        krax::platform::AppIdentity::bundleIdentifier() + QStringLiteral(".documents"));

    DocumentChannel channel;
    ASSERT_TRUE(channel.Listen());
    struct stat info = {};
    ASSERT_EQ(::lstat(QFile::encodeName(name).constData(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_mode & 077, 0u) << "group and others have no access";
}

// A runtime folder deep in a home or a build leaves the socket's full path
// longer than a socket address holds: the program listens there all the
// same, a later launch finds it, and the socket is as private as ever. The
// folder's descriptor, which reaches it, goes with the channel.
//
// The folders are reached through a descriptor of the temporary folder
// (/proc/self/fd/<n>), a path of a few characters whatever TMPDIR is, so that
// a path of each length is made below it: a TMPDIR of any depth leaves room
// for a path that just fits an address.
TEST_F(DocumentChannelTest, ARuntimeFolderOfAnyLengthServes)
{
    const QString socketName =
        QLatin1Char('/') + krax::platform::AppIdentity::bundleIdentifier() + QStringLiteral(".documents");
    // The longest path Qt puts in a socket address: 108 bytes, less a NUL
    // at either end.
    constexpr qsizetype kLongestAddress = sizeof(sockaddr_un::sun_path) - 2;
    const struct
    {
        const char* what;
        qsizetype folderLength;
    } cases[] = {
        {"the socket's path just fits an address", kLongestAddress - socketName.size()},
        {"one byte too long for an address", kLongestAddress + 1 - socketName.size()},
        {"a runtime folder of 200 characters", 200},
    };
    QTemporaryDir base(QDir::tempPath() + QStringLiteral("/krax-run-XXXXXX"));
    ASSERT_TRUE(base.isValid());
    const int baseDescriptor =
        ::open(QFile::encodeName(base.path()).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(baseDescriptor, 0) << std::strerror(errno);
    const auto closeBase = qScopeGuard([baseDescriptor] { ::close(baseDescriptor); });
    const QString shortBase = QStringLiteral("/proc/self/fd/%1").arg(baseDescriptor);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Folders of at most 50 characters, down to the length asked for.
        QString folder = shortBase;
        ASSERT_LT(folder.size() + 2, c.folderLength) << "the descriptor's path leaves no room";
        while (folder.size() < c.folderLength)
            folder += QLatin1Char('/') +
                      QString(std::min<qsizetype>(49, c.folderLength - folder.size() - 1), QLatin1Char('r'));
        ASSERT_EQ(folder.size(), c.folderLength);
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const ScopedVariable runtimeVariable("XDG_RUNTIME_DIR", QFile::encodeName(folder));
        const QString name = DocumentChannel::ServerName();
        EXPECT_EQ(name, folder + socketName);
        const int descriptorsBefore = openDescriptors().count;
        {
            DocumentChannel channel;
            ASSERT_TRUE(channel.Listen());
            QSignalSpy spy(&channel, &DocumentChannel::documentsArrived);
            struct stat info = {};
            ASSERT_EQ(::lstat(QFile::encodeName(name).constData(), &info), 0);
            EXPECT_TRUE(S_ISSOCK(info.st_mode));
            EXPECT_EQ(info.st_mode & 077, 0u) << "group and others have no access";

            DocumentChannel second;
            EXPECT_FALSE(second.Listen()) << "another program answers on the socket";
            ASSERT_TRUE(forwardWhileServing({QStringLiteral("/home/ann/Level 2.daror")}));
            ASSERT_TRUE(arrivals(spy, 1));
            EXPECT_EQ(arrived(spy, 0), QStringList{QStringLiteral("/home/ann/Level 2.daror")});
        }
        EXPECT_FALSE(QFile::exists(name)) << "the socket goes as the program ends";
        EXPECT_EQ(openDescriptors().count, descriptorsBefore);
    }
}

TEST_F(DocumentChannelTest, OnlyOneProgramListensAtATime)
{
    auto first = std::make_unique<DocumentChannel>();
    ASSERT_TRUE(first->Listen());
    QSignalSpy spy(first.get(), &DocumentChannel::documentsArrived);

    DocumentChannel second;
    EXPECT_FALSE(second.Listen()) << "another program answers on the socket";
    ASSERT_TRUE(forwardWhileServing({QStringLiteral("/still/the/first")}))
        << "the refused listener left the running one's socket alone";
    EXPECT_TRUE(arrivals(spy, 1));

    // When the running program ends, its socket goes with it.
    first.reset();
    EXPECT_FALSE(QFile::exists(DocumentChannel::ServerName()));
    EXPECT_TRUE(second.Listen());
}

TEST_F(DocumentChannelTest, ASocketLeftBehindIsTakenOver)
{
    const struct
    {
        const char* what;
        void (*leave)(const QString&);
    } leftovers[] = {
        {"a socket nobody listens on", leaveDeadSocketAt},
        {"a plain file", leavePlainFileAt},
    };
    for (const auto& leftover : leftovers) {
        SCOPED_TRACE(leftover.what);
        leftover.leave(DocumentChannel::ServerName());
        ASSERT_TRUE(QFile::exists(DocumentChannel::ServerName()));
        EXPECT_FALSE(DocumentChannel::Forward({QStringLiteral("/nobody/reads/this")}))
            << "nobody is there to acknowledge";

        DocumentChannel channel;
        ASSERT_TRUE(channel.Listen());
        QSignalSpy spy(&channel, &DocumentChannel::documentsArrived);
        ASSERT_TRUE(forwardWhileServing({QStringLiteral("/after/the/crash")}));
        ASSERT_TRUE(arrivals(spy, 1));
        EXPECT_EQ(arrived(spy, 0), QStringList{QStringLiteral("/after/the/crash")});
    }
}

TEST_F(DocumentChannelTest, WithoutARunningProgramForwardingFails)
{
    ASSERT_FALSE(QFile::exists(DocumentChannel::ServerName()));
    EXPECT_FALSE(DocumentChannel::Forward({QStringLiteral("/a/document")}));
    EXPECT_FALSE(DocumentChannel::Forward({}));
}

TEST_F(DocumentChannelTest, ABadMessageIsDroppedUnansweredAndTheListenerCarriesOn)
{
    DocumentChannel channel;
    ASSERT_TRUE(channel.Listen());
    QSignalSpy spy(&channel, &DocumentChannel::documentsArrived);
    const LocalSocketPath socketPath(DocumentChannel::ServerName());

    const QByteArray good = bodyOf({QStringLiteral("/a"), QStringLiteral("/b")});
    const struct
    {
        const char* what;
        QByteArray message;
        bool accepted;
    } cases[] = {
        {"a well-formed message (the builder is right)", messageOf(good), true},
        {"not ours at all", "GET / HTTP/1.0\r\n\r\n", false},
        {"another format version", messageOf(good, 2), false},
        {"a body over the limit", messageOf({}, 1, DocumentChannelMessage::kMaxBodySize + 1), false},
        {"the largest body size", messageOf({}, 1, 0xFFFFFFFF), false},
        {"more entries than the body holds", messageOf(rawWords({0x10000000})), false},
        {"a path running past the body", messageOf(rawWords({1, 64, 0x002F0061})), false},
        {"a relative path", messageOf(bodyOf({QStringLiteral("/a"), QStringLiteral("b/c")})), false},
        {"an empty path", messageOf(bodyOf({QString()})), false},
        {"a resource path", messageOf(bodyOf({QStringLiteral(":/icons/app.png")})), false},
        {"a path with a NUL", messageOf(bodyOf({QStringLiteral("/tmp/a") + QChar(0) + QStringLiteral("b")})),
         false},
        {"bytes after the list", messageOf(good + "xx"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        spy.clear();
        QLocalSocket client;
        client.connectToServer(socketPath.path());
        ASSERT_TRUE(client.waitForConnected(kChannelHangLimitMs));
        client.write(c.message);
        ASSERT_TRUE(pumpUntil([&] { return client.state() == QLocalSocket::UnconnectedState; }))
            << "the listener ends the connection";
        EXPECT_EQ(client.readAll().size(), c.accepted ? 1 : 0) << "acknowledged only when accepted";
        if (c.accepted) {
            EXPECT_TRUE(arrivals(spy, 1));
        }
        EXPECT_EQ(spy.count(), c.accepted ? 1 : 0);
    }

    // A client that stops halfway and leaves is forgotten.
    {
        QLocalSocket client;
        client.connectToServer(socketPath.path());
        ASSERT_TRUE(client.waitForConnected(kChannelHangLimitMs));
        client.write(messageOf(good).left(15));
        ASSERT_TRUE(client.waitForBytesWritten(kChannelHangLimitMs));
        client.disconnectFromServer();
    }

    spy.clear();
    ASSERT_TRUE(forwardWhileServing({QStringLiteral("/next/good/launch")}));
    ASSERT_TRUE(arrivals(spy, 1));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(arrived(spy, 0), QStringList{QStringLiteral("/next/good/launch")});
}

// A handler of the listener that fails, here as the list it hands on runs
// out of memory on the listener's thread, takes only its own launch with it:
// the failure is logged, the thread serves on, and the next launch is
// answered and arrives.
TEST_F(DocumentChannelTest, AHandlerThatRunsOutOfMemoryTakesOnlyItsOwnLaunch)
{
    using krax::platform::DocumentListener;
    QThread thread;
    auto* listener = new DocumentListener;
    listener->moveToThread(&thread);
    QObject::connect(&thread, &QThread::finished, listener, &QObject::deleteLater);
    std::atomic<int> handedOn = 0;
    QObject::connect(
        listener, &DocumentListener::documentsArrived, listener,
        [&handedOn](const QStringList&) {
            if (handedOn++ == 0)
                throw std::bad_alloc();
        },
        Qt::DirectConnection);
    QObject receiver;
    QList<QStringList> received;
    QObject::connect(listener, &DocumentListener::documentsArrived, &receiver,
                     [&received](const QStringList& paths) { received.append(paths); });
    thread.start();
    const auto stop = qScopeGuard([&] {
        QMetaObject::invokeMethod(
            listener, [listener] { listener->close(); }, Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
    });
    bool listening = false;
    QMetaObject::invokeMethod(
        listener, [&] { listening = listener->listen(DocumentChannel::ServerName()); },
        Qt::BlockingQueuedConnection);
    ASSERT_TRUE(listening);

    const QByteArray log = krax::test::captureStandardError([&] {
        EXPECT_TRUE(forwardWhileServing({QStringLiteral("/lost/to/the/shortage")}))
            << "answered before it was handed on";
        ASSERT_TRUE(pumpUntil([&] { return handedOn.load() == 1; }));
        // Once the thread takes this, it has done with the launch.
        QMetaObject::invokeMethod(
            listener, [] {}, Qt::BlockingQueuedConnection);
    });
    EXPECT_EQ(log.toStdString(),
              "krax-daror-editor: A task of the worker thread \"DocumentChannel\" was given "
              "up, as it ran out of memory; the program goes on.\n");

    ASSERT_TRUE(forwardWhileServing({QStringLiteral("/next/launch")}));
    ASSERT_TRUE(pumpUntil([&] { return !received.isEmpty(); }));
    EXPECT_EQ(received, QList<QStringList>{{QStringLiteral("/next/launch")}});
}

TEST_F(DocumentChannelTest, ADocumentFromAnotherUserIsNotRead)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can connect as another user";

    // A runtime folder that the other user may pass through, and a socket
    // whose mode lets them in: only the peer check is left to stop them.
    const krax::test::OpenTempFolder runtime(QStringLiteral("krax-runtime"));
    ASSERT_TRUE(runtime.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(runtime.path()).constData(), 0711), 0);
    const QString deep =
        folderTooDeepForAnAddress(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                      QFile::ExeGroup | QFile::ExeOther);
    ASSERT_FALSE(deep.isEmpty());
    const ScopedVariable runtimeVariable("XDG_RUNTIME_DIR", QFile::encodeName(deep));

    DocumentChannel channel;
    ASSERT_TRUE(channel.Listen());
    QSignalSpy spy(&channel, &DocumentChannel::documentsArrived);
    const QByteArray socketPath = QFile::encodeName(DocumentChannel::ServerName());
    ASSERT_EQ(::chmod(socketPath.constData(), 0777), 0);

    // The child, once another user, reaches the socket as the program
    // would: through the descriptor of its folder, which it inherits.
    const LocalSocketPath shortPath(DocumentChannel::ServerName());
    std::optional<sockaddr_un> address = socketAddress(shortPath);
    ASSERT_TRUE(address);
    const QByteArray request = messageOf(bodyOf({QStringLiteral("/home/victim/secret.daror")}));

    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (::setgid(krax::test::kNoGroup) != 0 || ::setuid(krax::test::kNobody) != 0)
            ::_exit(10);
        switch (launchBySystemCalls(*address, request)) {
        case Answered:
            ::_exit(12);
        case NoSocket:
        case NotConnected:
            ::_exit(11);
        default:
            ::_exit(0);
        }
    }
    Child child(pid);
    EXPECT_EQ(child.exitCode(), 0) << "10: could not become nobody, 11: could not connect, 12: answered";
    EXPECT_EQ(spy.count(), 0);

    ASSERT_TRUE(forwardWhileServing({QStringLiteral("/mine")})) << "its own user is still served";
    EXPECT_TRUE(arrivals(spy, 1));
    EXPECT_EQ(arrived(spy, 0), QStringList{QStringLiteral("/mine")});
}

TEST_F(DocumentChannelTest, WithoutARuntimeFolderOnlyAPrivateFolderOfOursServes)
{
    const bool root = ::geteuid() == 0;
    const struct
    {
        const char* what;
        void (*prepare)(const QString& folder);
        bool usable;
    } cases[] = {
        {"made when missing", [](const QString&) {}, true},
        {"ours and private already",
         [](const QString& folder) {
             QDir().mkdir(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
         },
         true},
        {"a symbolic link to a private folder",
         [](const QString& folder) {
             QDir().mkdir(folder + QStringLiteral(".real"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
             QFile::link(folder + QStringLiteral(".real"), folder);
         },
         false},
        {"open to others",
         [](const QString& folder) {
             QDir().mkdir(folder);
             ::chmod(QFile::encodeName(folder).constData(), 0755);
         },
         false},
        {"a plain file", [](const QString& folder) { leavePlainFileAt(folder); }, false},
        {"someone else's",
         [](const QString& folder) {
             QDir().mkdir(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
             [[maybe_unused]] const int changed =
                 ::chown(QFile::encodeName(folder).constData(), krax::test::kNobody, krax::test::kNoGroup);
         },
         false},
    };
    const QList<std::optional<QByteArray>> runtimeValues = {std::nullopt,
                                                            QByteArray("/no/such/runtime/folder")};

    for (const auto& c : cases) {
        if (!root && std::strcmp(c.what, "someone else's") == 0)
            continue;
        for (const std::optional<QByteArray>& runtimeValue : runtimeValues) {
            SCOPED_TRACE(std::string(c.what) + ", XDG_RUNTIME_DIR " +
                         runtimeValue.value_or("unset").toStdString());
            QTemporaryDir temp(QDir::tempPath() + QStringLiteral("/krax-tmp-XXXXXX"));
            ASSERT_TRUE(temp.isValid());
            const ScopedVariable tempVariable("TMPDIR", QFile::encodeName(temp.path()));
            const ScopedVariable runtimeVariable("XDG_RUNTIME_DIR", runtimeValue);
            const QString folder =
                temp.path() + QStringLiteral("/krax-daror-editor-") + QString::number(::getuid());
            c.prepare(folder);

            const QString name = DocumentChannel::ServerName();
            DocumentChannel channel;
            if (!c.usable) {
                EXPECT_EQ(name, QString());
                EXPECT_FALSE(channel.Listen());
                EXPECT_FALSE(DocumentChannel::Forward({}));
                continue;
            }
            EXPECT_EQ(name, folder + QLatin1Char('/') + krax::platform::AppIdentity::bundleIdentifier() +
                                QStringLiteral(".documents"));
            struct stat info = {};
            ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &info), 0);
            EXPECT_TRUE(S_ISDIR(info.st_mode));
            EXPECT_EQ(info.st_mode & 07777, 0700u);
            EXPECT_EQ(info.st_uid, ::getuid());
            EXPECT_TRUE(channel.Listen());
        }
    }
}

// Opening many documents keeps the program's event loop from running for a
// long while; a launch made meanwhile must still have its answer, or it
// gives up and starts a second copy of the program.
TEST_F(DocumentChannelTest, ALaterLaunchIsAnsweredWhileTheProgramIsBusyWithAnEarlierOne)
{
    DocumentChannel channel;
    ASSERT_TRUE(channel.Listen());
    QList<QStringList> received;
    std::optional<bool> laterAcknowledged;
    QObject::connect(&channel, &DocumentChannel::documentsArrived, [&](const QStringList& paths) {
        received.append(paths);
        if (received.size() != 1)
            return;
        // Busy, without any event handling, until the later launch has ended.
        std::thread later([&] {
            laterAcknowledged = DocumentChannel::Forward({QStringLiteral("/later")}, kChannelHangLimitMs);
        });
        later.join();
    });

    ASSERT_TRUE(forwardWhileServing({QStringLiteral("/earlier/one"), QStringLiteral("/earlier/two")}));
    ASSERT_TRUE(pumpUntil([&] { return received.size() >= 2; }));
    EXPECT_EQ(laterAcknowledged, true);
    EXPECT_EQ(received, (QList<QStringList>{{QStringLiteral("/earlier/one"), QStringLiteral("/earlier/two")},
                                            {QStringLiteral("/later")}}));
}

TEST_F(DocumentChannelTest, ConnectionsThatDeliverNoMessageAreDropped)
{
    DocumentChannel channel;
    ASSERT_TRUE(channel.Listen());
    QSignalSpy spy(&channel, &DocumentChannel::documentsArrived);
    const LocalSocketPath socketPath(DocumentChannel::ServerName());

    const QByteArray message = messageOf(bodyOf({QStringLiteral("/never/finished")}));
    const struct
    {
        const char* what;
        QByteArray sent;
    } cases[] = {
        {"says nothing", {}},
        {"stops inside the header", message.left(5)},
        {"stops inside the body", message.chopped(1)},
    };
    // All at once: the program does not wait for one before it drops the next.
    std::vector<std::unique_ptr<QLocalSocket>> clients;
    for (const auto& c : cases) {
        auto client = std::make_unique<QLocalSocket>();
        client->connectToServer(socketPath.path());
        ASSERT_TRUE(client->waitForConnected(kChannelHangLimitMs)) << c.what;
        if (!c.sent.isEmpty()) {
            client->write(c.sent);
            ASSERT_TRUE(client->waitForBytesWritten(kChannelHangLimitMs)) << c.what;
        }
        clients.push_back(std::move(client));
    }
    for (size_t i = 0; i < clients.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        QLocalSocket& client = *clients[i];
        EXPECT_TRUE(pumpUntil([&] { return client.state() == QLocalSocket::UnconnectedState; }))
            << "dropped within a few seconds";
        EXPECT_EQ(client.readAll().size(), 0) << "not answered";
    }
    EXPECT_EQ(spy.count(), 0);
    ASSERT_TRUE(forwardWhileServing({QStringLiteral("/a/launch/after/them")}));
    ASSERT_TRUE(arrivals(spy, 1));
}

// Clients that connect and say nothing, more of them than a program may
// usually have descriptors (1,024): the program holds only a few at once,
// and once they have gone the next launch is answered as before.
TEST_F(DocumentChannelTest, ALaterLaunchIsAnsweredAfterManyIdleConnectionsCameAndWent)
{
    constexpr int kIdleClients = 1100;
    const ScopedDescriptorLimit limit(1024);
    DocumentChannel channel;
    ASSERT_TRUE(channel.Listen());
    QSignalSpy spy(&channel, &DocumentChannel::documentsArrived);
    const LocalSocketPath socketPath(DocumentChannel::ServerName());
    const std::optional<sockaddr_un> address = socketAddress(socketPath);
    ASSERT_TRUE(address);

    // The child says through one pipe that all its clients are connected
    // (or, by closing it early, that it failed), and ends them when the
    // other one is closed.
    int connected[2] = {};
    int release[2] = {};
    ASSERT_EQ(::pipe2(connected, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(release, O_CLOEXEC), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::close(connected[0]);
        ::close(release[1]);
        // The idle clients are another program's, with descriptors of its own.
        raiseDescriptorLimitToHard();
        for (int i = 0; i < kIdleClients; ++i) {
            const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (descriptor < 0)
                ::_exit(NoSocket);
            if (::connect(descriptor, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0)
                ::_exit(NotConnected);
        }
        char go = 0;
        if (::write(connected[1], "c", 1) != 1 || ::read(release[0], &go, 1) != 0)
            ::_exit(NotSent);
        ::_exit(0);
    }
    Child child(pid);
    ::close(connected[1]);
    ::close(release[0]);

    pollfd ready = {connected[0], POLLIN, 0};
    ASSERT_TRUE(pumpUntil([&] { return ::poll(&ready, 1, 0) == 1; }));
    const int held = openDescriptors().count;
    ::close(release[1]);
    ::close(connected[0]);
    EXPECT_EQ(child.exitCode(), 0) << NoSocket << ": no socket, " << NotConnected << ": not connected";
    EXPECT_LT(held, 64 + krax::platform::DocumentListener::kMaxConnections)
        << "only so many connections are held at once";

    ASSERT_TRUE(forwardWhileServing({QStringLiteral("/after/the/idle/clients")}));
    ASSERT_TRUE(arrivals(spy, 1));
    EXPECT_EQ(arrived(spy, 0), QStringList{QStringLiteral("/after/the/idle/clients")});
}

// Whatever used up the program's descriptors, the listener goes on: each
// launch is answered while none is left, and all are once some are free.
TEST_F(DocumentChannelTest, LaunchesAreAnsweredWhileTheProgramHasNoDescriptorsLeft)
{
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizers' own memory checks open descriptors, and report valid
    // objects as broken when none is left.
    GTEST_SKIP() << "needs every descriptor of the process, which the sanitizers share";
#endif
    DocumentChannel channel;
    ASSERT_TRUE(channel.Listen());
    QSignalSpy spy(&channel, &DocumentChannel::documentsArrived);
    const LocalSocketPath socketPath(DocumentChannel::ServerName());
    const std::optional<sockaddr_un> address = socketAddress(socketPath);
    ASSERT_TRUE(address);
    const QStringList launches = {QStringLiteral("/first/while/full"), QStringLiteral("/second/while/full")};
    std::vector<QByteArray> requests;
    for (const QString& path : launches)
        requests.push_back(messageOf(bodyOf({path})));

    {
        const ScopedDescriptorLimit limit(openDescriptors().highest + 16);
        std::vector<int> fillers;
        for (int descriptor; (descriptor = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
            fillers.push_back(descriptor);
        const int openError = errno;
        for (const QByteArray& request : requests) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                raiseDescriptorLimitToHard();
                ::_exit(launchBySystemCalls(*address, request));
            }
            Child child(pid);
            EXPECT_EQ(child.exitCode(), Answered);
        }
        for (const int descriptor : fillers)
            ::close(descriptor);
        ASSERT_EQ(openError, EMFILE) << "the descriptors were used up";
    }
    ASSERT_TRUE(arrivals(spy, 2));
    EXPECT_EQ(arrived(spy, 0), QStringList{launches[0]});
    EXPECT_EQ(arrived(spy, 1), QStringList{launches[1]});

    ASSERT_TRUE(forwardWhileServing({QStringLiteral("/with/descriptors/again")}));
    ASSERT_TRUE(arrivals(spy, 3));
}

// Where the system refuses the listener its thread, the program runs on its
// own at once, rather than wait for ever for the thread to answer.
TEST_F(DocumentChannelTest, WithoutAThreadForTheListenerTheProgramRunsOnItsOwn)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer cannot run under an address-space limit";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(listenWhileThreadsAreRefused(), ::testing::ExitedWithCode(0), "runs on its own");
}
