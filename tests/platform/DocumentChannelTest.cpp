#include "platform/DocumentChannel.h"

#include "PumpUntil.h"
#include "ScopedVariable.h"
#include "WithoutRootPowers.h"
#include "platform/AppIdentity.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <optional>
#include <thread>

using krax::platform::DocumentChannel;
using krax::test::pumpUntil;
using krax::test::ScopedVariable;

namespace {

// A later launch runs in a process of its own and blocks until it has an
// answer; here it runs on a thread while this one serves the listener.
bool forwardWhileServing(const QStringList& paths)
{
    std::atomic<bool> finished = false;
    bool acknowledged = false;
    std::thread launch([&] {
        acknowledged = DocumentChannel::Forward(paths);
        finished = true;
    });
    pumpUntil([&] { return finished.load(); });
    launch.join();
    return acknowledged;
}

QStringList arrived(const QSignalSpy& spy, qsizetype index)
{
    return spy.at(index).at(0).toStringList();
}

// What a program that ended without closing its socket leaves behind: a
// socket file on which nobody listens.
void leaveDeadSocketAt(const QString& path)
{
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(descriptor, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(path);
    ASSERT_LT(static_cast<size_t>(encoded.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, encoded.constData(), encoded.size());
    ASSERT_EQ(::bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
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

} // namespace

TEST(DocumentChannelTest, ForwardedDocumentsArriveInOrderOncePerLaunch)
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
        ASSERT_EQ(spy.count(), 1);
        EXPECT_EQ(arrived(spy, 0), paths);
    }
}

// The running program may ask the user something before it opens what
// arrived (a modal question runs its own event loop); the launch must have
// its answer meanwhile, or it gives up and starts a second copy.
TEST(DocumentChannelTest, TheLaunchIsAnsweredBeforeTheReceiverIsDone)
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
        acknowledged = DocumentChannel::Forward({QStringLiteral("/asks/first.daror")});
        launchFinished = true;
    });
    pumpUntil([&] { return launchFinished.load(); });
    launch.join();

    EXPECT_TRUE(acknowledged);
    EXPECT_TRUE(receiverSawTheAnswer);
    EXPECT_EQ(received, QStringList{QStringLiteral("/asks/first.daror")});
}

TEST(DocumentChannelTest, TheSocketIsInTheRuntimeFolderAndOnlyForItsUser)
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

TEST(DocumentChannelTest, OnlyOneProgramListensAtATime)
{
    auto first = std::make_unique<DocumentChannel>();
    ASSERT_TRUE(first->Listen());
    QSignalSpy spy(first.get(), &DocumentChannel::documentsArrived);

    DocumentChannel second;
    EXPECT_FALSE(second.Listen()) << "another program answers on the socket";
    ASSERT_TRUE(forwardWhileServing({QStringLiteral("/still/the/first")}))
        << "the refused listener left the running one's socket alone";
    EXPECT_EQ(spy.count(), 1);

    // When the running program ends, its socket goes with it.
    first.reset();
    EXPECT_FALSE(QFile::exists(DocumentChannel::ServerName()));
    EXPECT_TRUE(second.Listen());
}

TEST(DocumentChannelTest, ASocketLeftBehindIsTakenOver)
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
        ASSERT_EQ(spy.count(), 1);
        EXPECT_EQ(arrived(spy, 0), QStringList{QStringLiteral("/after/the/crash")});
    }
}

TEST(DocumentChannelTest, WithoutARunningProgramForwardingFails)
{
    ASSERT_FALSE(QFile::exists(DocumentChannel::ServerName()));
    EXPECT_FALSE(DocumentChannel::Forward({QStringLiteral("/a/document")}));
    EXPECT_FALSE(DocumentChannel::Forward({}));
}

TEST(DocumentChannelTest, ABadMessageIsDroppedUnansweredAndTheListenerCarriesOn)
{
    DocumentChannel channel;
    ASSERT_TRUE(channel.Listen());
    QSignalSpy spy(&channel, &DocumentChannel::documentsArrived);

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
        {"a body over the limit", messageOf({}, 1, 1024 * 1024 + 1), false},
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
        client.connectToServer(DocumentChannel::ServerName());
        ASSERT_TRUE(client.waitForConnected(5000));
        client.write(c.message);
        ASSERT_TRUE(pumpUntil([&] { return client.state() == QLocalSocket::UnconnectedState; }))
            << "the listener ends the connection";
        EXPECT_EQ(client.readAll().size(), c.accepted ? 1 : 0) << "acknowledged only when accepted";
        EXPECT_EQ(spy.count(), c.accepted ? 1 : 0);
    }

    // A client that stops halfway and leaves is forgotten.
    {
        QLocalSocket client;
        client.connectToServer(DocumentChannel::ServerName());
        ASSERT_TRUE(client.waitForConnected(5000));
        client.write(messageOf(good).left(15));
        ASSERT_TRUE(client.waitForBytesWritten(5000));
        client.disconnectFromServer();
    }

    spy.clear();
    ASSERT_TRUE(forwardWhileServing({QStringLiteral("/next/good/launch")}));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(arrived(spy, 0), QStringList{QStringLiteral("/next/good/launch")});
}

TEST(DocumentChannelTest, ADocumentFromAnotherUserIsNotRead)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can connect as another user";

    // A runtime folder that the other user may pass through, and a socket
    // whose mode lets them in: only the peer check is left to stop them.
    QTemporaryDir runtime(QDir::tempPath() + QStringLiteral("/krax-runtime-XXXXXX"));
    ASSERT_TRUE(runtime.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(runtime.path()).constData(), 0711), 0);
    const ScopedVariable runtimeVariable("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));

    DocumentChannel channel;
    ASSERT_TRUE(channel.Listen());
    QSignalSpy spy(&channel, &DocumentChannel::documentsArrived);
    const QByteArray socketPath = QFile::encodeName(DocumentChannel::ServerName());
    ASSERT_EQ(::chmod(socketPath.constData(), 0777), 0);

    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    ASSERT_LT(static_cast<size_t>(socketPath.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, socketPath.constData(), socketPath.size());
    const QByteArray request = messageOf(bodyOf({QStringLiteral("/home/victim/secret.daror")}));

    // The child makes only system calls: the process has threads.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setgid(krax::test::kNoGroup) != 0 || ::setuid(krax::test::kNobody) != 0)
            ::_exit(10);
        const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::connect(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            ::_exit(11);
        [[maybe_unused]] const ssize_t sent =
            ::send(descriptor, request.constData(), request.size(), MSG_NOSIGNAL);
        char answer = 0;
        ::_exit(::read(descriptor, &answer, 1) == 1 ? 12 : 0);
    }
    int status = 0;
    ASSERT_TRUE(pumpUntil([&] { return ::waitpid(child, &status, WNOHANG) == child; }));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: could not become nobody, 11: could not connect, 12: answered";
    EXPECT_EQ(spy.count(), 0);

    ASSERT_TRUE(forwardWhileServing({QStringLiteral("/mine")})) << "its own user is still served";
    EXPECT_EQ(spy.count(), 1);
}

TEST(DocumentChannelTest, WithoutARuntimeFolderOnlyAPrivateFolderOfOursServes)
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
