#include "platform/UrlOpener.h"

#include "QtPrinters.h"
#include "ScopedVariable.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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

// With no opener installed, the desktop's xdg-open is asked, and its answer
// says whether a program took the address, not merely whether it started.
TEST(UrlOpenerTest, TheDesktopsXdgOpenAnswersWhetherAProgramTookTheAddress)
{
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    const ScopedVariable path("PATH", bin.path().toUtf8());
    const ScopedVariable browser("BROWSER", std::nullopt);
    const ScopedVariable defaultBrowser("DEFAULT_BROWSER", std::nullopt);
    const QString received = bin.filePath("received");
    // An xdg-open that writes down its arguments, then runs `rest`.
    const auto installXdgOpen = [&](const QByteArray& rest) {
        QFile script(bin.filePath("xdg-open"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nprintf '%s' \"$*\" > '" + received.toUtf8() + "'\n" + rest + "\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };
    const auto receivedArguments = [&] {
        QFile got(received);
        return got.open(QIODevice::ReadOnly) ? QString::fromUtf8(got.readAll()) : QString("<none>");
    };

    const struct
    {
        const char* what;
        const char* script; // none: there is no xdg-open
        bool opened;
    } cases[] = {
        {"a program takes it", "exit 0", true},
        {"no program for it", "echo \"xdg-open: no method available for opening '$1'\" >&2; exit 3", false},
        {"the program fails", "exit 4", false},
        {"xdg-open is killed", "kill -9 $$", false},
        {"the program runs in xdg-open's place", "exec /bin/sleep 3", true},
        {"no xdg-open and no browser", nullptr, false},
    };
    const QUrl page("https://www.tarvio.example/news?a=1&b=two%20words");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(bin.filePath("xdg-open"));
        QFile::remove(received);
        if (c.script)
            installXdgOpen(c.script);
        EXPECT_EQ(platform::UrlOpener::open(page), c.opened);
        if (c.script) {
            EXPECT_EQ(receivedArguments(), QString::fromLatin1(page.toEncoded()))
                << "one argument, the address";
        }
    }

    // A file goes as its path.
    const QString notes = bin.filePath("release notes.html");
    installXdgOpen("exit 0");
    EXPECT_TRUE(platform::UrlOpener::open(QUrl::fromLocalFile(notes)));
    EXPECT_EQ(receivedArguments(), notes);
}

} // namespace
} // namespace krax::test
