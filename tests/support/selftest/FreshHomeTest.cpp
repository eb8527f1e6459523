#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace krax::test {
namespace {

// Tests that use no home fixture of their own still get a fresh home each,
// even when the whole program runs in one process: each case below finds no
// trace of the others and leaves one behind.
class FreshHomeTest : public ::testing::TestWithParam<int>
{};

TEST_P(FreshHomeTest, FindsNothingAnEarlierTestLeftInTheHomeOrItsFolders)
{
    for (const char* variable :
         {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"}) {
        const QString folder = qEnvironmentVariable(variable);
        SCOPED_TRACE(variable);
        ASSERT_FALSE(folder.isEmpty());
        ASSERT_TRUE(QDir(folder).exists());
        QFile trace(folder + QStringLiteral("/left-by-a-test"));
        EXPECT_FALSE(trace.exists());
        ASSERT_TRUE(trace.open(QIODevice::WriteOnly));
    }
}

INSTANTIATE_TEST_SUITE_P(TwoTests, FreshHomeTest, ::testing::Values(1, 2));

} // namespace
} // namespace krax::test
