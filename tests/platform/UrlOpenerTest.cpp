#include "platform/UrlOpener.h"

#include "PumpUntil.h"
#include "QtPrinters.h"
#include "RecordingUrlOpener.h"
#include "ScopedVariable.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string_view>
#include <utility>

namespace krax::test {
namespace {

// Addresses from outside are opened only when they are web pages.
TEST(UrlOpenerTest, OnlyHttpAndHttpsAddressesWithAHostAreWebAddresses)
{
    const struct
    {
        const char* address;
        bool web;
    } cases[] = {
        {"https://www.tarvio.example/ticket?id=7", true},
        {"http://127.0.0.1:8080/", true},
        {"HTTPS://WWW.TARVIO.EXAMPLE/", true},
        {"https:///no-host", false},
        {"http:", false},
        {"file:///etc/passwd", false},
        {"mailto:support@tarvio.example", false},
        {"javascript:alert(1)", false},
        {"smb://share/folder", false},
        {"/home/user/file.html", false},
        {"", false},
        {"http://exa mple.com/", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::UrlOpener::isWebAddress(QUrl(QString::fromUtf8(c.address), QUrl::StrictMode)),
                  c.web)
            << c.address;
}

// Plain http is allowed only to a server on this machine, decided from the
// host as written: numeric loopback or "localhost", never looked up.
TEST(UrlOpenerTest, PlainHttpIsSecureOnlyForAServerOnThisMachine)
{
    const struct
    {
        const char* host;
        bool thisMachine;
    } hosts[] = {
        {"127.0.0.1", true},
        {"127.1.2.3", true},
        {"::1", true},
        {"[::1]", true},
        {"localhost", true},
        {"LOCALHOST", true},
        {"LocalHost", true},
        {"localhost.", false},
        {"localhost.example.com", false},
        {"example.com", false},
        {"10.0.0.1", false},
        {"0.0.0.0", false},
        {"::", false},
        {"127.0.0.1.example.com", false},
        {"", false},
    };
    for (const auto& h : hosts) {
        const QString host = QString::fromUtf8(h.host);
        SCOPED_TRACE(h.host);
        EXPECT_EQ(platform::UrlOpener::isThisMachine(host), h.thisMachine);
        if (host.isEmpty())
            continue;
        const QString inUrl = host.contains(u':') && !host.startsWith(u'[') ? u'[' + host + u']' : host;
        EXPECT_EQ(
            platform::UrlOpener::isSecureWebAddress(QUrl(QStringLiteral("http://") + inUrl + ":8080/x")),
            h.thisMachine);
        EXPECT_EQ(platform::UrlOpener::isSecureWebAddress(QUrl(QStringLiteral("HTTP://") + inUrl + "/x")),
                  h.thisMachine);
        // Encrypted, any host will do.
        EXPECT_TRUE(platform::UrlOpener::isSecureWebAddress(QUrl(QStringLiteral("https://") + inUrl + "/x")));
        for (const char* scheme : {"ftp://", "file://", "ws://"})
            EXPECT_FALSE(
                platform::UrlOpener::isSecureWebAddress(QUrl(QString::fromLatin1(scheme) + inUrl + "/x")));
    }
    for (const char* other : {"", "https:", "https:///no-host", "file:///etc/passwd", "/usr/bin/xterm",
                              "localhost:8080", "mailto:support@localhost", "javascript:alert(1)"})
        EXPECT_FALSE(platform::UrlOpener::isSecureWebAddress(QUrl(QString::fromLatin1(other)))) << other;
}

// Counts the refusals told to one caller, and sees when open() has let go of
// the caller's callback: then the answer is in.
struct Refusals
{
    // The one callback to hand to open(); it alone keeps `pending` alive.
    std::function<void()> callback()
    {
        return [told = told, pending = std::exchange(pending, {})] { ++*told; };
    }
    bool answered() const { return watch.expired(); }
    bool waitForAnswer() const
    {
        return pumpUntil([this] { return answered(); });
    }

    std::shared_ptr<int> told = std::make_shared<int>(0);
    std::shared_ptr<char> pending = std::make_shared<char>();
    std::weak_ptr<char> watch = pending;
};

// Opens the address and waits for the answer; answers how often the refusal
// was told.
int refusalsOf(const QUrl& address)
{
    Refusals refusals;
    platform::UrlOpener::open(address, refusals.callback());
    EXPECT_TRUE(refusals.waitForAnswer()) << "no answer";
    return *refusals.told;
}

// An opener installed in the desktop's place answers at once, yet a refusal
// reaches the caller only from the event loop, as the desktop's would.
TEST(UrlOpenerTest, ARefusalIsToldOnceFromTheEventLoop)
{
    const QUrl page("https://www.tarvio.example/news");
    for (const bool taken : {true, false}) {
        SCOPED_TRACE(taken ? "taken" : "refused");
        const RecordingUrlOpener opener(taken);
        Refusals refusals;
        platform::UrlOpener::open(page, refusals.callback());
        EXPECT_EQ(opener.handed(), QList<QUrl>{page}) << "handed on at once";
        EXPECT_EQ(*refusals.told, 0) << "never told inside open()";
        EXPECT_TRUE(refusals.waitForAnswer());
        EXPECT_EQ(*refusals.told, taken ? 0 : 1);
    }
}

// With no opener installed, the desktop's xdg-open (here a script on PATH) is
// run without waiting for it.
class DesktopXdgOpenTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(bin.isValid()); }

    // An xdg-open that writes down its arguments, then runs `rest`.
    void installXdgOpen(const QByteArray& rest, const QByteArray& interpreter = "/bin/sh")
    {
        QFile script(bin.filePath("xdg-open"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!" + interpreter + "\nprintf '%s' \"$*\" > '" + received.toUtf8() + "'\n" + rest +
                     "\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString receivedArguments() const
    {
        QFile got(received);
        return got.open(QIODevice::ReadOnly) ? QString::fromUtf8(got.readAll()) : QString("<none>");
    }

    QTemporaryDir bin;
    const QString received = bin.filePath("received");
    const ScopedVariable path{"PATH", bin.path().toUtf8()};
    const ScopedVariable browser{"BROWSER", std::nullopt};
    const ScopedVariable defaultBrowser{"DEFAULT_BROWSER", std::nullopt};
};

// Its exit status says whether a program took the address, not merely that
// xdg-open started.
TEST_F(DesktopXdgOpenTest, ItsExitStatusTellsWhetherAProgramTookTheAddress)
{
    const struct
    {
        const char* what;
        const char* script; // none: there is no xdg-open
        const char* interpreter;
        bool refused;
    } cases[] = {
        {"a program takes it", "exit 0", "/bin/sh", false},
        {"no program for it", "echo \"xdg-open: no method available for opening '$1'\" >&2; exit 3",
         "/bin/sh", true},
        {"the program fails", "exit 4", "/bin/sh", true},
        {"xdg-open is killed", "kill -9 $$", "/bin/sh", true},
        {"xdg-open cannot be run", "exit 0", "/nonexistent/sh", true},
        // A browser run in xdg-open's place ends whenever the user closes it;
        // past the moment xdg-open is given, how it ends is no answer.
        {"the program runs in xdg-open's place, then fails", "/bin/sleep 2; exit 1", "/bin/sh", false},
        {"no xdg-open and no browser", nullptr, nullptr, true},
    };
    const QUrl page("https://www.tarvio.example/news?a=1&b=two%20words");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(bin.filePath("xdg-open"));
        QFile::remove(received);
        if (c.script)
            installXdgOpen(c.script, c.interpreter);
        EXPECT_EQ(refusalsOf(page), c.refused ? 1 : 0);
        if (c.script && std::string_view(c.interpreter) == "/bin/sh") {
            EXPECT_EQ(receivedArguments(), QString::fromLatin1(page.toEncoded()))
                << "one argument, the address";
        }
    }

    // A file goes as its path.
    const QString notes = bin.filePath("release notes.html");
    installXdgOpen("exit 0");
    EXPECT_EQ(refusalsOf(QUrl::fromLocalFile(notes)), 0);
    EXPECT_EQ(receivedArguments(), notes);
}

// Where xdg-open runs the browser in the foreground, it runs as long as the
// browser does; the caller, a window on the GUI thread, must not wait for it.
TEST_F(DesktopXdgOpenTest, OpenReturnsWhileXdgOpenStillRunsAndNothingIsToldMeanwhile)
{
    const QString started = bin.filePath("started");
    const QString release = bin.filePath("release");
    const QString ended = bin.filePath("ended");
    // Runs until the test lets it end (half a minute at most).
    installXdgOpen(": > '" + started.toUtf8() + "'\ni=0\nwhile [ ! -e '" + release.toUtf8() +
                   "' ] && [ $i -lt 600 ]; do /bin/sleep 0.05; i=$((i+1)); done\n: > '" + ended.toUtf8() +
                   "'\nexit 0");
    Refusals refusals;
    platform::UrlOpener::open(QUrl("https://www.tarvio.example/news"), refusals.callback());
    // The script waits for a file made only after open() has returned: an
    // open() that waited for xdg-open to end would have waited out the
    // script's own half minute, and found it ended.
    EXPECT_FALSE(QFile::exists(ended)) << "open() waited for xdg-open";

    ASSERT_TRUE(pumpUntil([&] { return QFile::exists(started); }));
    EXPECT_FALSE(refusals.answered()) << "still waiting for xdg-open's answer";
    EXPECT_EQ(*refusals.told, 0) << "nothing is told while xdg-open runs";

    QFile made(release);
    ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    made.close();
    EXPECT_TRUE(refusals.waitForAnswer()) << "the process is let go once it ends";
    EXPECT_TRUE(QFile::exists(ended));
    EXPECT_EQ(*refusals.told, 0);
}

} // namespace
} // namespace krax::test
