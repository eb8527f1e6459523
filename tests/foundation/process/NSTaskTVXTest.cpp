/*
 * Starts child processes through NSTaskTVX and checks what each run leaves behind: the captured
 * bytes, their encoding, the exit status and the error flag. The arguments given to the fixture
 * tool are commands that script its behaviour, such as out, err, exit and sleep. Run() returns
 * only when the tool has ended and its streams are closed, but it delivers queued events while it
 * waits. The error flag tells that a tool could not be started; a nonzero exit status leaves it
 * false.
 */
#include "foundation/process/NSTaskTVX.h"

#include "ProcessTestSupport.h"
#include "TempHomeTest.h"

#include <QDir>
#include <QFile>
#include <QMetaObject>
#include <QObject>

#include <gtest/gtest.h>

using krax::foundation::NSTaskTVX;
using krax::foundation::Text;
using krax::foundation::TextEncoding;
using krax::test::fixtureTool;

namespace {

// A missing tool leaves this text plus the path, exactly as it was given, as its result. The tests
// compare it letter for letter.
const QString kNotFound = QStringLiteral("Failed to execute the command was the tool was not found: ");

// Every part must end in NUL. The bytes of a, NUL, b, NUL split into a, b and an empty tail, and
// only that tail is dropped, so an empty part further forward is kept.
QStringList split(const QByteArray& nulTerminated)
{
    QStringList parts;
    for (const QByteArray& part : nulTerminated.split('\0'))
        parts.append(QString::fromUtf8(part));
    parts.removeLast(); // after the last terminator
    return parts;
}

} // namespace

TEST(NSTaskTVXTest, CapturesOutputErrorTextAndStatus)
{
    struct Case
    {
        const char* name;
        QStringList commands;
        QByteArray result;
        qint32 status;
    };
    // Output is the result whenever there is some. Error text takes its place only if the output
    // is empty and the status is not 0: the text bad with exit 3 is returned, while warning with
    // status 0 is dropped.
    const Case cases[] = {
        {"silent tool", {}, "", 0},
        {"output only", {"out", "hello\n"}, "hello\n", 0},
        {"error text dropped on success", {"out", "o", "err", "e"}, "o", 0},
        {"error text dropped on success without output", {"err", "warning"}, "", 0},
        {"error text stands in for missing output", {"err", "bad\n", "exit", "3"}, "bad\n", 3},
        {"output wins over error text on failure",
         {"out", "partial", "err", "bad", "exit", "4"},
         "partial",
         4},
    };
    for (const Case& c : cases) {
        NSTaskTVX task;
        task.Run(fixtureTool(), c.commands, false);
        EXPECT_EQ(task.result().bytes(), c.result) << c.name;
        EXPECT_FALSE(task.result().encoding().has_value()) << c.name;
        EXPECT_EQ(task.errorCode(), c.status) << c.name;
        // A nonzero status is the tool's own answer, so the flag stays false for 3 and 4 too.
        EXPECT_FALSE(task.hadError()) << c.name;
    }
}

TEST(NSTaskTVXTest, MissingToolIsReportedWithItsPath)
{
    const QString missing = QStringLiteral("/nonexistent/krax-tool");
    for (const QString& path : {missing, QString()}) {
        NSTaskTVX task;
        task.Run(path, {QStringLiteral("x")}, true);
        EXPECT_EQ(task.result().toString(), kNotFound + path);
        // An exit status lies between 0 and 255, so -1 cannot be mistaken for one.
        EXPECT_EQ(task.errorCode(), -1);
        EXPECT_TRUE(task.hadError());
    }

    Text output;
    EXPECT_EQ(NSTaskTVX::RunTool(missing, {}, output, false), -1);
    EXPECT_EQ(output.toString(), kNotFound + missing) << "the shared form passes the failure text out";
    // This form has no output argument and reports the failure through the returned status alone.
    EXPECT_EQ(NSTaskTVX::RunTool(missing, {}, false), -1);
}

TEST(NSTaskTVXTest, BareNameIsNotLookedUpOnThePath)
{
    // "sh" exists on every PATH; taken as a path it names nothing here.
    NSTaskTVX task;
    task.Run(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("echo ran")}, false);
    EXPECT_TRUE(task.hadError());
    EXPECT_EQ(task.result().toString(), kNotFound + QStringLiteral("sh"));
}

class NSTaskTVXFileTest : public krax::test::TempHomeTest
{};

TEST_F(NSTaskTVXFileTest, PathThatCannotBeStartedIsAFailure)
{
    const QString plainFile = homePath() + QStringLiteral("/not-a-tool");
    QFile file(plainFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\necho should not run\n");
    file.close();
    // Without an execute bit the file is found but cannot be started, which is a different failure
    // from a missing path.
    ASSERT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner));

    // A folder exists as well but is no program, so it takes the same way as the plain file.
    for (const QString& path : {plainFile, homePath()}) {
        NSTaskTVX task;
        task.Run(path, {}, true);
        EXPECT_TRUE(task.hadError()) << path.toStdString();
        EXPECT_EQ(task.errorCode(), -1) << path.toStdString();
        const QString text = task.result().toString();
        // The text is a reason, an empty line and then the name of the error. The reason depends
        // on the system, so only the end is compared and the length shows that something precedes
        // it.
        EXPECT_TRUE(text.endsWith(QStringLiteral("\n\nFailedToStart"))) << text.toStdString();
        EXPECT_GT(text.size(), QStringLiteral("\n\nFailedToStart").size()) << "the reason comes first";
    }
}

TEST_F(NSTaskTVXFileTest, ArgumentsArriveVerbatimWithoutAShell)
{
    // No file of this name exists at first. A shell that interpreted one of the touch commands
    // below would create it.
    const QString marker = homePath() + QStringLiteral("/shell-ran");
    // The entries hold what a shell would change, such as blanks, quotes, variables, command
    // substitution, redirections and patterns, together with a text that looks like an option, an
    // empty argument and letters outside ASCII.
    const QStringList arguments = {
        QStringLiteral("two words"),
        QStringLiteral("it's \"quoted\""),
        QStringLiteral("$HOME ${PATH} ~"),
        QStringLiteral("; touch ") + marker,
        QStringLiteral("$(touch ") + marker + QStringLiteral(")"),
        QStringLiteral("`touch ") + marker + QStringLiteral("`"),
        QStringLiteral("| && || > out.txt < in.txt"),
        QStringLiteral("*.cpp ? [a-z]"),
        QStringLiteral("back\\slash"),
        QStringLiteral("line\nbreak"),
        QStringLiteral("--not-an-option"),
        QString(),
        QStringLiteral("Grüße"),
    };

    NSTaskTVX task;
    // The tool prints the arguments after args, each ended by NUL. No argument can contain that
    // byte, so line breaks and the empty argument stay distinct. Conversion is off so that the
    // bytes come back unaltered.
    task.Run(fixtureTool(), QStringList{QStringLiteral("args")} + arguments, false);
    ASSERT_FALSE(task.hadError()) << task.result().toString().toStdString();
    EXPECT_EQ(split(task.result().bytes()), arguments);
    EXPECT_FALSE(QFile::exists(marker));
}

TEST(NSTaskTVXTest, ConversionMakesUtf8WithPlatformLineEnds)
{
    struct Case
    {
        const char* name;
        QByteArray written;
        QByteArray converted;
    };
    // In the last case the bytes are not valid UTF-8 and are read as in Windows-1252: E9 becomes
    // C3 A9, 80 becomes E2 82 AC, and CR LF becomes one line feed. In the second case the final e
    // is written as an escape because a plain e after 9F would count as one more hex digit.
    const Case cases[] = {
        {"three kinds of line end", "one\r\ntwo\rthree\nfour", "one\ntwo\nthree\nfour"},
        {"UTF-8 kept byte for byte", "Gr\xC3\xBC\xC3\x9F\x65", "Gr\xC3\xBC\xC3\x9F\x65"},
        {"legacy bytes kept as characters", "caf\xE9\r\n\x80", "caf\xC3\xA9\n\xE2\x82\xAC"},
    };
    for (const Case& c : cases) {
        // The bytes travel as hex digits because arguments are text, and a lone E9 or 80 might not
        // pass through unchanged.
        const QStringList commands = {QStringLiteral("hex"), QString::fromLatin1(c.written.toHex())};

        NSTaskTVX raw;
        raw.Run(fixtureTool(), commands, false);
        EXPECT_EQ(raw.result().bytes(), c.written) << c.name;
        EXPECT_FALSE(raw.result().encoding().has_value()) << c.name;

        NSTaskTVX converted;
        converted.Run(fixtureTool(), commands, true);
        EXPECT_EQ(converted.result().bytes(), c.converted) << c.name;
        EXPECT_EQ(converted.result().encoding(), TextEncoding::UTF8) << c.name;
    }

    NSTaskTVX failing;
    // CR LF turns into one line feed and the lone CR at the end into another.
    failing.Run(fixtureTool(), {"err", "a\r\nb\r", "exit", "2"}, true);
    EXPECT_EQ(failing.result().bytes(), QByteArray("a\nb\n")) << "the error text is converted too";
    EXPECT_EQ(failing.result().encoding(), TextEncoding::UTF8);
}

TEST(NSTaskTVXTest, EachRunKeepsItsOwnOutput)
{
    // One object serves all the runs up to the static calls, in an order where leftovers of
    // output, status or error flag would show in the next check.
    NSTaskTVX task;
    task.Run(fixtureTool(), {"out", "first run"}, false);
    ASSERT_EQ(task.result().bytes(), QByteArray("first run"));

    // Output is empty this time, so the error text must stand in; any trace of
    // the first run would show here instead.
    task.Run(fixtureTool(), {"err", "second run", "exit", "1"}, false);
    EXPECT_EQ(task.result().bytes(), QByteArray("second run"));
    EXPECT_EQ(task.errorCode(), 1);

    task.Run(QStringLiteral("/nonexistent/tool"), {}, false);
    EXPECT_TRUE(task.hadError());

    task.Run(fixtureTool(), {}, false);
    EXPECT_TRUE(task.result().isEmpty());
    EXPECT_EQ(task.errorCode(), 0);
    EXPECT_FALSE(task.hadError()) << "a failure does not stick to the next run";

    Text output;
    NSTaskTVX::RunTool(fixtureTool(), {"out", "A"}, output, false);
    // The second call replaces the A in the same variable instead of adding to it, and returns the
    // tool's own status.
    EXPECT_EQ(NSTaskTVX::RunTool(fixtureTool(), {"out", "B", "exit", "6"}, output, false), 6);
    EXPECT_EQ(output.bytes(), QByteArray("B"));
}

TEST(NSTaskTVXTest, StatusIsThatOfTheEndedTool)
{
    // The streams end long before the tool does: the status must still be the
    // one it exits with.
    NSTaskTVX task;
    task.Run(fixtureTool(), {"out", "done", "close", "sleep", "300", "exit", "7"}, false);
    EXPECT_EQ(task.result().bytes(), QByteArray("done"));
    EXPECT_EQ(task.errorCode(), 7);
    EXPECT_FALSE(task.hadError());

    NSTaskTVX killed;
    // The tool ends by signal 15, SIGTERM, and so has no exit status of its own. The test leaves
    // the reported number open and rules out only 0.
    killed.Run(fixtureTool(), {"signal", "15"}, false);
    EXPECT_NE(killed.errorCode(), 0) << "a tool ended by a signal is no success";
}

TEST(NSTaskTVXTest, OutputOfAChildLeftRunningIsCaptured)
{
    // The shell exits at once; the child it leaves behind still holds both
    // streams and writes to them after a pause.
    struct Case
    {
        const char* name;
        QString script;
        QByteArray result;
        qint32 status;
    };
    // The status comes from the shell, which ends first, and the text from the streams, which the
    // child keeps open. In the second case status 3 is settled before any error text exists, so
    // the choice between output and error text has to wait until both streams end.
    const Case cases[] = {
        {"late output joins the early", "(sleep 0.3; printf late) & printf 'early '", "early late", 0},
        {"late error text stands in for missing output", "(sleep 0.3; printf 'late error' >&2) & exit 3",
         "late error", 3},
    };
    for (const Case& c : cases) {
        NSTaskTVX task;
        task.Run(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), c.script}, false);
        EXPECT_EQ(task.result().bytes(), c.result) << c.name;
        EXPECT_EQ(task.errorCode(), c.status) << c.name;
        EXPECT_FALSE(task.hadError()) << c.name;
    }
}

TEST(NSTaskTVXTest, BothStreamsAreReadWhileTheToolWrites)
{
    // Far more than a pipe holds, on both streams at once.
    constexpr int kSize = 1 << 20;
    NSTaskTVX task;
    // If one stream were read to its end before the other, the tool would block on the full pipe
    // of the second and neither side could go on. With status 0 the error text is dropped, so only
    // the o bytes remain.
    task.Run(fixtureTool(), {"big", QString::number(kSize)}, false);
    EXPECT_EQ(task.result().bytes(), QByteArray(kSize, 'o'));
    EXPECT_EQ(task.errorCode(), 0);
}

TEST(NSTaskTVXTest, EventLoopRunsWhileTheToolWorks)
{
    QObject context;
    bool delivered = false;
    // A queued call is delivered only by event processing in this thread. The test does none
    // itself, so the flag can turn true only inside Run().
    QMetaObject::invokeMethod(
        &context, [&delivered] { delivered = true; }, Qt::QueuedConnection);

    NSTaskTVX task;
    task.Run(fixtureTool(), {"sleep", "200", "out", "late"}, false);
    EXPECT_TRUE(delivered) << "a posted event waited for the tool";
    EXPECT_EQ(task.result().bytes(), QByteArray("late"));
}

TEST(NSTaskTVXTest, RunFromAnEventHandlerDuringARunLeavesTheRunAlone)
{
    NSTaskTVX task;
    QObject context;
    QMetaObject::invokeMethod(
        &context,
        [&task] {
            // Reached from the event processing of the outer Run() on the same object, while its
            // tool still sleeps. What this call reports is left open; the outer result, status and
            // flag must not change through it.
            task.Run(fixtureTool(), {"out", "nested"}, false);
        },
        Qt::QueuedConnection);

    task.Run(fixtureTool(), {"sleep", "100", "out", "outer"}, false);
    EXPECT_EQ(task.result().bytes(), QByteArray("outer"));
    EXPECT_FALSE(task.hadError());
}
