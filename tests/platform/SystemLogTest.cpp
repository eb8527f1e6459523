#include "platform/SystemLog.h"

#include "ScopedVariable.h"
#include "StandardErrorCapture.h"

#include <QFile>
#include <QTemporaryFile>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

using krax::test::captureStandardError;

TEST(SystemLogTest, EachLineIsMirroredToStandardErrorUnderTheProgramName)
{
    const QByteArray written = captureStandardError([] {
        krax::platform::SystemLog::write(QStringLiteral("Missing KRAX Image: KRAX Graphics/Coin.png"));
        krax::platform::SystemLog::write(QStringLiteral("Débogage activé ✓"));
    });

    EXPECT_EQ(written, QByteArray("krax-daror-editor: Missing KRAX Image: KRAX Graphics/Coin.png\n"
                                  "krax-daror-editor: ") +
                           QStringLiteral("Débogage activé ✓").toUtf8() + "\n");
}

TEST(SystemLogTest, PercentSignsAreWrittenLiterally)
{
    // A log line can carry a file name; it must never be taken as a format.
    const QByteArray written =
        captureStandardError([] { krax::platform::SystemLog::write(QStringLiteral("100% %s %n done")); });
    EXPECT_EQ(written, QByteArray("krax-daror-editor: 100% %s %n done\n"));
}

// The lines above are only checked while the capture works: one that cannot
// be made says so as a failure of its test, and still runs what it was given.
TEST(SystemLogTest, ACaptureThatCannotBeMadeFailsItsTest)
{
    // No file can be made below a device, not even by root.
    const krax::test::ScopedVariable nowhere("TMPDIR", "/dev/null");
    bool ran = false;
    QByteArray written = "left over";
    EXPECT_NONFATAL_FAILURE(written = captureStandardError([&ran] { ran = true; }),
                            "Standard error cannot be captured");
    EXPECT_TRUE(ran);
    EXPECT_TRUE(written.isEmpty());
}
