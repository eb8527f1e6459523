#include "ChildTestRun.h"
#include "PumpUntil.h"
#include "app/wndSuggestUpgrade.h"
#include "foundation/util/GlobalMethods.h"
#include "platform/FontReads.h"
#include "platform/InstalledFonts.h"

#include <QProcess>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

using krax::platform::InstalledFonts;
namespace FontReads = krax::platform::FontReads;

namespace {

// Set in the child that ends while the fonts are read.
constexpr char kEndWhileFontsReadChild[] = "KRAX_END_WHILE_FONTS_READ_CHILD";

// Run first as the process ends (registered last), before any static object
// made until then is destroyed: whether the fonts' thread had finished its
// read by then.
void sayWhetherReadAsTheProcessEnds()
{
    std::printf("read as the process ended: %s\n", InstalledFonts::IsRead() ? "yes" : "no");
    std::fflush(stdout);
}

// Starts the read of the fonts as the program launches.
void startReading()
{
    ASSERT_FALSE(InstalledFonts::IsRead());
    ASSERT_TRUE(InstalledFonts::ReadAhead());
}

// Once the read is under way (its thread has begun to read the
// configuration's fonts, which with the desktop set goes on long after the
// process could have ended), ends the process through `end`, which must not
// return.
void endWhileTheFontsAreRead(const std::function<void()>& end)
{
    ASSERT_TRUE(krax::test::pumpUntil([] { return FontReads::SoFar().fonts == 1; }));
    std::atexit(sayWhetherReadAsTheProcessEnds);
    std::printf("under way as the process began to end: %s\n", InstalledFonts::IsRead() ? "no" : "yes");
    std::fflush(stdout);
    end();
    std::printf("still running\n");
    std::fflush(stdout);
    std::_Exit(3);
}

bool isEndingChild()
{
    return !qEnvironmentVariableIsEmpty(kEndWhileFontsReadChild);
}

} // namespace

TEST(EndWhileFontsReadChild, QuitFromTheUnsupportedSystemWarning)
{
    if (!isEndingChild())
        GTEST_SKIP() << "only run as a child of EndWhileFontsReadTest";
    ASSERT_NO_FATAL_FAILURE(startReading());
    // Made at start-up, after the read has begun.
    krax::app::wndSuggestUpgrade warning;
    endWhileTheFontsAreRead([&warning] { warning.btnQuit()->click(); });
}

TEST(EndWhileFontsReadChild, ForceQuitBeforeTheEventLoopRuns)
{
    if (!isEndingChild())
        GTEST_SKIP() << "only run as a child of EndWhileFontsReadTest";
    ASSERT_NO_FATAL_FAILURE(startReading());
    endWhileTheFontsAreRead([] { krax::foundation::GlobalMethods::ForceQuit(1); });
}

// The ways the program ends at once, outside the event loop, while its
// fonts may still be read on their own thread: the start-up warning's Quit
// and ForceQuit before the loop runs. Ending destroys Qt's font database and
// the program's read of the fonts, which that thread uses: the process ends,
// with the status asked for, only once the read is over.
TEST(EndWhileFontsReadTest, EndingAtOnceWaitsForTheFontsToBeRead)
{
    const struct
    {
        const char* child;
        int status;
    } ways[] = {
        {"EndWhileFontsReadChild.QuitFromTheUnsupportedSystemWarning", 0},
        {"EndWhileFontsReadChild.ForceQuitBeforeTheEventLoopRuns", 1},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.child);
        const krax::test::ChildTestRun child = krax::test::runChildTestsWithDesktopFonts(
            QString::fromLatin1(way.child), kEndWhileFontsReadChild, 300000);
        ASSERT_TRUE(child.finished) << child.output.toStdString();
        EXPECT_EQ(child.exitStatus, QProcess::NormalExit) << child.output.toStdString();
        EXPECT_EQ(child.exitCode, way.status) << child.output.toStdString();
        // The read had begun and was not over as the child ended it...
        EXPECT_EQ(child.Value(QStringLiteral("under way as the process began to end")), QStringLiteral("yes"))
            << child.output.toStdString();
        // ...and was over before anything was destroyed.
        EXPECT_EQ(child.Value(QStringLiteral("read as the process ended")), QStringLiteral("yes"))
            << child.output.toStdString();
    }
}
