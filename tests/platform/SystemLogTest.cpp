#include "platform/SystemLog.h"

#include <QFile>
#include <QTemporaryFile>

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

namespace {

// Runs `action` with standard error sent to a temporary file and answers what was written.
template <typename Action>
QByteArray captureStandardError(Action action)
{
    QTemporaryFile capture;
    if (!capture.open())
        return {};
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(capture.handle(), STDERR_FILENO);
    action();
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    capture.seek(0);
    return capture.readAll();
}

} // namespace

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
