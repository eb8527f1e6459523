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

} // namespace
} // namespace krax::test
