#include "foundation/util/GlobalMethods.h"

#include "TempHomeTest.h"
#include "foundation/preferences/CorePreferences.h"
#include "foundation/preferences/CorePreferencesInternal.h"
#include "foundation/util/GlobalMethodsTesting.h"
#include "foundation/values/Dictionary.h"
#include "platform/AppIdentity.h"

#include <QCoreApplication>
#include <QTimer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>

using namespace krax::foundation;

TEST(GlobalMethodsTest, CBoolOfAVariantGoesByItsTextForm)
{
    const std::pair<Variant, bool> cases[] = {
        {Variant(), false},
        {Variant(false), false},
        {Variant(true), true},
        {Variant(qint32(0)), false},
        {Variant(qint64(-3)), true},
        {Variant(0.0), false},
        {Variant(-0.0), false},
        {Variant(std::nan("")), true},
        {Variant(Currency{0}), false},
        {Variant(QStringLiteral("FALSE")), false},
        {Variant(QStringLiteral("oFF")), false},
        {Variant(QStringLiteral("0.0")), false},
        {Variant(QStringLiteral("yes")), true},
        {Variant(QStringLiteral(" no")), true},
        {Variant(Date::fromFields(2014, 3, 5, 0, 0, 0, 0.0)), true},
        {Variant(std::make_shared<Dictionary>()), false},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(GlobalMethods::CBool(value), expected) << "kind " << int(value.kind());
}

TEST(GlobalMethodsTest, CompareVersionsCountsThreeNumericComponents)
{
    struct Case
    {
        const char* first;
        const char* second;
        qint32 expected;
    };
    const Case cases[] = {
        {"1.10", "1.9", 1},        // numbers, not texts
        {"2", "2.0.0", 0},         // missing components are 0
        {"1.2.3.4", "1.2.3.9", 0}, // a fourth component never counts
        {"", "0.0.1", -1},         {"10.6.8", "10.7", -1},
        {"1.2b3", "1.2", 0},   // a part counts by its leading number
        {"1.b2", "1.0", 0},    // a part that starts with a letter counts 0
        {"1..5", "1.0.5", 0},  // an empty part too
        {"3.0", "2.99.99", 1}, // the first difference decides
        {"1.0.10", "1.0.9", 1},
    };
    for (const Case& check : cases) {
        const QString first = QString::fromUtf8(check.first);
        const QString second = QString::fromUtf8(check.second);
        EXPECT_EQ(GlobalMethods::CompareVersions(first, second), check.expected)
            << check.first << " against " << check.second;
        EXPECT_EQ(GlobalMethods::CompareVersions(second, first), -check.expected)
            << check.second << " against " << check.first;
    }
}

namespace {

class SystemVersionTest : public ::testing::Test
{
protected:
    void TearDown() override { GlobalMethods::testing::useRealSystemVersion(); }
};

} // namespace

TEST_F(SystemVersionTest, LinuxCountsAsACurrentSupportedSystem)
{
    EXPECT_TRUE(GlobalMethods::IsAtLeastOS(0x1070));
    EXPECT_TRUE(GlobalMethods::IsSupportedOnOS());
}

TEST_F(SystemVersionTest, PackedVersionsCompareAsIntegers)
{
    struct Case
    {
        std::optional<qint32> system;
        bool atLeast1070;
        bool supported;
    };
    const Case cases[] = {
        {0x1070, true, true},   {0x1068, false, true},        {0x1060, false, true},
        {0x1058, false, false}, {std::nullopt, false, false}, // the query failed
    };
    for (const Case& check : cases) {
        GlobalMethods::testing::setSystemVersion(check.system);
        EXPECT_EQ(GlobalMethods::IsAtLeastOS(0x1070), check.atLeast1070)
            << std::hex << check.system.value_or(-1);
        EXPECT_EQ(GlobalMethods::IsSupportedOnOS(), check.supported) << std::hex << check.system.value_or(-1);
    }
}

namespace {

class DebuggingModeTest : public krax::test::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        CorePreferences::internal::resetForTesting();
    }
    void TearDown() override { CorePreferences::internal::resetForTesting(); }
};

} // namespace

TEST_F(DebuggingModeTest, IsOffUntilThePreferencesHaveLoadedThenFollowsThemAtOnce)
{
    // Setters write at any time; the getters answer only once the store has loaded.
    CorePreferences::SetPrefsValue(QStringLiteral("ShowDebugMenu"), true, false);

    EXPECT_FALSE(GlobalMethods::DebuggingEnabledTVX());
    ASSERT_NE(CorePreferences::PreferenceDefaults(), nullptr) << "an empty defaults table is left behind";
    EXPECT_FALSE(CorePreferences::HasInitialized());

    CorePreferences::Load();
    EXPECT_TRUE(GlobalMethods::DebuggingEnabledTVX());

    CorePreferences::SetPrefsValue(QStringLiteral("ShowDebugMenu"), false, false);
    EXPECT_FALSE(GlobalMethods::DebuggingEnabledTVX()) << "read anew at every call";
    CorePreferences::SetPrefsValue(QStringLiteral("ShowDebugMenu"), false, true);
    EXPECT_FALSE(GlobalMethods::DebuggingEnabledTVX()) << "the registered default is off";
}

// Death tests re-run the test program for the child, so that the child starts single-threaded
// with an application object of its own.
class ForceQuitDeathTest : public ::testing::Test
{
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(ForceQuitDeathTest, BeforeTheEventLoopRunsTheProcessEndsAtOnce)
{
    EXPECT_EXIT(
        {
            GlobalMethods::ForceQuit();
            std::fprintf(stderr, "still running\n");
            std::abort();
        },
        ::testing::ExitedWithCode(0), ::testing::Not(::testing::HasSubstr("still running")));
    // A program that cannot go on says so with its status.
    EXPECT_EXIT(
        {
            GlobalMethods::ForceQuit(1);
            std::fprintf(stderr, "still running\n");
            std::abort();
        },
        ::testing::ExitedWithCode(1), ::testing::Not(::testing::HasSubstr("still running")));
}

namespace {

// Runs the event loop, calls `quit` from within it and answers exec()'s
// status. A loop that goes on running after `quit` ends the process with 3.
// That guard is started by the same call, after `quit`: started beside it,
// the two could fall due in one pass of the loop when the child stalls
// before exec(), and the guard would end a loop that was about to stop.
int execAndQuitFromTheLoop(const std::function<void()>& quit)
{
    QTimer::singleShot(0, [quit] {
        quit();
        QTimer::singleShot(std::chrono::seconds(30), [] { std::_Exit(3); });
    });
    return QCoreApplication::exec();
}

} // namespace

TEST_F(ForceQuitDeathTest, WhileTheEventLoopRunsItStopsTheLoop)
{
    // The loop must end with status 0 and give control back to the code after exec().
    EXPECT_EXIT(
        {
            const int status = execAndQuitFromTheLoop([] { GlobalMethods::ForceQuit(); });
            std::_Exit(status == 0 ? 42 : 1);
        },
        ::testing::ExitedWithCode(42), "");
    // Given a status, the loop ends with it.
    EXPECT_EXIT(
        {
            const int status = execAndQuitFromTheLoop([] { GlobalMethods::ForceQuit(7); });
            std::_Exit(status == 7 ? 42 : 1);
        },
        ::testing::ExitedWithCode(42), "");
}

TEST(GlobalMethodsTest, MasterRandomDrawsFromTheWholeInclusiveRange)
{
    EXPECT_EQ(GlobalMethods::MasterRandom(), nullptr) << "none until the start-up makes one";
    GlobalMethods::SetMasterRandom(QRandomGenerator(20140305));
    QRandomGenerator* generator = GlobalMethods::MasterRandom();
    ASSERT_NE(generator, nullptr);

    bool sawLow = false, sawHigh = false;
    for (int draw = 0; draw < 2000; ++draw) {
        const qint32 value = GlobalMethods::InRange(*generator, 0, 35);
        ASSERT_GE(value, 0);
        ASSERT_LE(value, 35);
        sawLow = sawLow || value == 0;
        sawHigh = sawHigh || value == 35;
    }
    EXPECT_TRUE(sawLow && sawHigh) << "both bounds are included";
    EXPECT_EQ(GlobalMethods::InRange(*generator, 7, 7), 7);
    const qint32 reversed = GlobalMethods::InRange(*generator, 8, 7);
    EXPECT_TRUE(reversed == 7 || reversed == 8) << "bounds in either order, not " << reversed;
    constexpr qint32 kMin = std::numeric_limits<qint32>::min(), kMax = std::numeric_limits<qint32>::max();
    EXPECT_EQ(GlobalMethods::InRange(*generator, kMax, kMax), kMax);
    EXPECT_EQ(GlobalMethods::InRange(*generator, kMin, kMin), kMin);

    GlobalMethods::SetMasterRandom(std::nullopt);
    EXPECT_EQ(GlobalMethods::MasterRandom(), nullptr);
}

TEST(GlobalMethodsTest, SmallAnswersOfThisPlatform)
{
    for (const char* font : {"", "SmallSystem", "Helvetica"}) {
        EXPECT_EQ(GlobalMethods::Win32FixFontSize(QString::fromUtf8(font), 11), 11) << font;
        EXPECT_EQ(GlobalMethods::Win32FixFontSize(QString::fromUtf8(font), 0), 0) << font;
    }
    // The offscreen screen keeps no part of itself for a desktop panel.
    EXPECT_EQ(GlobalMethods::GetMenuBarHeight(), 0);
    EXPECT_EQ(GlobalMethods::GetBundleName(), krax::platform::AppIdentity::programName());
}
