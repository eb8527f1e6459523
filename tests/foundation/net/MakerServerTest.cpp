/*
 * Checks how the base address of the maker's web services is chosen and how a path is joined to
 * it. The tests steer the choice through one environment variable and expect a change to show at
 * the next call, so nothing may be remembered between calls. The fixture puts the variable back
 * afterwards, because the environment belongs to the whole process and a leftover value would
 * reach later tests.
 */
#include "foundation/net/MakerServer.h"

#include "NetTestSupport.h"

#include <QByteArray>
#include <QtGlobal>

#include <gtest/gtest.h>

namespace krax::test {
namespace {

namespace MakerServer = foundation::MakerServer;

// Sets or clears KRAX_EDITOR_SERVER_URL for one test and puts it back afterwards.
class MakerServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Kept apart from the value, since qgetenv gives an empty array both for an unset variable
        // and for one set to nothing.
        m_wasSet = qEnvironmentVariableIsSet(kVariable);
        m_saved = qgetenv(kVariable);
    }
    void TearDown() override
    {
        if (m_wasSet)
            qputenv(kVariable, m_saved);
        else
            qunsetenv(kVariable);
    }

    static constexpr const char* kVariable = "KRAX_EDITOR_SERVER_URL";

private:
    bool m_wasSet = false;
    QByteArray m_saved;
};

TEST_F(MakerServerTest, TheMakersOwnServerUnlessTheEnvironmentNamesAnother)
{
    qunsetenv(kVariable);
    EXPECT_EQ(MakerServer::baseAddress(), "https://www.tarvio.example");
    EXPECT_EQ(MakerServer::address("/support/autocrashreporter.php?method=post"),
              "https://www.tarvio.example/support/autocrashreporter.php?method=post");

    qputenv(kVariable, "");
    EXPECT_EQ(MakerServer::baseAddress(), "https://www.tarvio.example");

    qputenv(kVariable, "http://127.0.0.1:8765");
    EXPECT_EQ(MakerServer::baseAddress(), "http://127.0.0.1:8765");
    EXPECT_EQ(MakerServer::address("/webnotices.php?productsku=1"),
              "http://127.0.0.1:8765/webnotices.php?productsku=1");

    // The slash that ends the base must not double the one that starts the path: the result is
    // "8765/feed.xml", not "8765//feed.xml".
    qputenv(kVariable, "http://127.0.0.1:8765/");
    EXPECT_EQ(MakerServer::address("/feed.xml"), "http://127.0.0.1:8765/feed.xml");
}

TEST_F(MakerServerTest, OnlyALoopbackAddressOrLocalhostIsOnThisMachine)
{
    struct Row
    {
        const char* base; // none: the variable is not set
        bool onThisMachine;
    };
    const Row rows[] = {
        {nullptr, false},
        {"http://127.0.0.1:8765", true},
        {"http://127.8.9.10/", true},
        {"http://[::1]:8080", true},
        {"http://LocalHost:9", true},
        {"http://192.168.1.20", false},
        {"http://[::ffff:10.0.0.1]", false},
        {"http://127.0.0.1.tarvio.example", false},
        {"http://localhost.tarvio.example", false},
        {"not an address", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.base ? row.base : "(not set)");
        if (row.base)
            qputenv(kVariable, row.base);
        else
            qunsetenv(kVariable);
        EXPECT_EQ(MakerServer::IsOnThisMachine(), row.onThisMachine);
    }
}

} // namespace
} // namespace krax::test
