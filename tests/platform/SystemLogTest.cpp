#include "platform/SystemLog.h"

#include "StandardErrorCapture.h"

#include <QFile>
#include <QTemporaryFile>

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
