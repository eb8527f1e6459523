/*
 * Hands exceptions to a reporter's HandleCrash and judges it by what it writes to standard error,
 * caught as a byte array, so a silent reporter shows up as an empty one.
 */
#include "bugreport/BugReporterStandIn.h"

#include "StandardErrorCapture.h"

#include <gtest/gtest.h>

#include <stdexcept>

using krax::bugreport::BugReporterStandIn;
using krax::test::captureStandardError;

namespace {

QByteArray crashLog(BugReporterStandIn& reporter, const QString& kind, std::exception_ptr error)
{
    return captureStandardError([&] { reporter.HandleCrash(kind, error, std::nullopt, QString()); });
}

TEST(BugReporterStandInTest, OnlyTheFirstCrashOfARunIsLoggedWithItsKindAndMessage)
{
    BugReporterStandIn reporter;
    const QByteArray first =
        crashLog(reporter, "std::runtime_error", std::make_exception_ptr(std::runtime_error("disk on fire")));
    EXPECT_TRUE(first.contains("Exception Type: std::runtime_error")) << first.toStdString();
    EXPECT_TRUE(first.contains("disk on fire")) << first.toStdString();

    const QByteArray second =
        crashLog(reporter, "std::logic_error", std::make_exception_ptr(std::logic_error("second fault")));
    EXPECT_TRUE(second.isEmpty()) << second.toStdString();
}

TEST(BugReporterStandInTest, AnErrorThatIsNoStandardExceptionLogsItsKindAlone)
{
    // The integer 42 carries no message and the default exception_ptr holds nothing, so just the
    // passed kind can be logged. Each turn makes a new reporter, because one that has logged a
    // crash stays silent afterwards.
    for (const std::exception_ptr& error : {std::make_exception_ptr(42), std::exception_ptr()}) {
        BugReporterStandIn reporter;
        const QByteArray log = crashLog(reporter, "Signal", error);
        // A message line would raise the count to 2.
        EXPECT_EQ(log.count("\n"), 1) << log.toStdString();
        EXPECT_TRUE(log.contains("Exception Type: Signal")) << log.toStdString();
    }
}

} // namespace
