#include "platform/UrlOpener.h"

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

} // namespace
} // namespace krax::test
