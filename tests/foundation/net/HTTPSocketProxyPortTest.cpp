#include "StandardErrorCapture.h"
#include "TempHomeTest.h"
#include "foundation/net/HTTPSocketTVX.h"
#include "foundation/net/HTTPSocketTVXTesting.h"
#include "foundation/preferences/CorePreferences.h"
#include "foundation/preferences/CorePreferencesInternal.h"

#include <gtest/gtest.h>

namespace krax::test {
namespace {

using foundation::HTTPSocketTVX;
namespace CorePreferences = foundation::CorePreferences;

class HTTPSocketProxyPortTest : public TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        // Each port is logged once a run: the test starts from none logged.
        foundation::HTTPSocket::testing::ForgetReportedProxyPorts();
        CorePreferences::internal::resetForTesting();
        CorePreferences::Load();
        CorePreferences::SetPrefsValue("ProxyEnabled", true, false);
        CorePreferences::SetPrefsValue("ProxyAddress", QStringLiteral("proxy.test"));
    }

    void TearDown() override
    {
        CorePreferences::internal::resetForTesting();
        foundation::HTTPSocket::testing::ForgetReportedProxyPorts();
    }
};

// The preferences panel stores the port text exactly as typed; here that text
// becomes a port, or no proxy at all, and a text that is no port says so in the
// log once rather than before every request.
TEST_F(HTTPSocketProxyPortTest, AStoredPortTextIsReadAsANumberAndOneThatIsNoPortMeansNoProxyLoggedOnce)
{
    struct Row
    {
        QString stored;
        qint32 expectedPort; // 0: no proxy
        QByteArray logged;   // the number a "no port" line names, if any
    };
    const Row rows[] = {
        {"8080", 8080, {}}, {" 8080", 8080, {}},     {"0080", 80, {}},      {"65535", 65535, {}},
        {"0", 0, "0"},      {"000", 0, "0"},         {"65536", 0, "65536"}, {"70000", 0, "70000"},
        {"-1", 0, "-1"},    {"999999", 0, "999999"},
    };
    HTTPSocketTVX socket;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stored.toStdString());
        CorePreferences::SetPrefsValue("ProxyPort", row.stored);
        const QByteArray log = captureStandardError([&socket] {
            socket.SetProxyTVX();
            socket.SetProxyTVX();
        });
        EXPECT_EQ(socket.HTTPProxyPort(), row.expectedPort);
        EXPECT_EQ(socket.HTTPProxyAddress(),
                  row.expectedPort == 0 ? QString() : QStringLiteral("proxy.test"));
        // "000" is the port 0 that "0" has just reported, so it adds no line.
        const qsizetype expectedLines = row.logged.isEmpty() || row.stored == "000" ? 0 : 1;
        EXPECT_EQ(log.count("Proxy port"), expectedLines) << log.toStdString();
        if (expectedLines > 0) {
            EXPECT_TRUE(log.contains("Proxy port " + row.logged + " ")) << log.toStdString();
        }
    }

    // A later socket meeting a port already reported stays quiet too.
    CorePreferences::SetPrefsValue("ProxyPort", QStringLiteral("70000"));
    HTTPSocketTVX later;
    EXPECT_TRUE(captureStandardError([&later] { later.SetProxyTVX(); }).isEmpty());
    EXPECT_EQ(later.HTTPProxyPort(), 0);
}

} // namespace
} // namespace krax::test
