// The command-line tool krax-make-sample-game, run as a separate process.

#include "TempHomeTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>

namespace {

// Outcome of one run of the tool. The exit code starts at -1, the same value run() gives a crashed
// process, so neither can pass for a success, which is 0.
struct ToolRun
{
    int exitCode = -1;
    QString errorText;
};

class SampleGameToolTest : public krax::test::TempHomeTest
{
protected:
    ToolRun run(const QStringList& arguments)
    {
        // The process lives only inside this call, so both its exit code and its error output are
        // copied into the result before it goes out of scope.
        QProcess process;
        process.start(QStringLiteral(KRAX_MAKE_SAMPLE_GAME_TOOL), arguments);
        // The limit is 60000 ms. waitForFinished also returns false when the program could not be
        // started, so this expectation is what reports a missing executable; it is not fatal, and
        // the result is still filled in.
        EXPECT_TRUE(process.waitForFinished(60000)) << "the tool did not finish";
        ToolRun result;
        // exitCode() means something only after a normal exit. A crash becomes -1, which satisfies
        // the "not 0" checks below, so each failing case looks at the error text as well.
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.errorText = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

    // Only a path: the folder is not created here, which lets UnknownOptionFails check that the
    // tool has not made it either.
    QString destination() const { return homePath() + QStringLiteral("/Games"); }
    QString resource(const QString& relative) const
    {
        return destination() + QStringLiteral("/KRAX.app/Contents/Resources/") + relative;
    }
};

} // namespace

TEST_F(SampleGameToolTest, WritesTheBundle)
{
    const ToolRun result = run({destination()});
    EXPECT_EQ(result.exitCode, 0) << result.errorText.toStdString();
    EXPECT_TRUE(QFileInfo(destination() + QStringLiteral("/KRAX.app/Contents/Info.plist")).isFile());
    EXPECT_TRUE(QFileInfo(resource(QStringLiteral("KRAX Levels.plist"))).isFile());
    // The format is detected from the file's content and not its name, as the JPEG case in the
    // next test shows.
    EXPECT_EQ(QImageReader(resource(QStringLiteral("KRAX Graphics/Head Boss.png"))).format(),
              QByteArray("png"));
}

TEST_F(SampleGameToolTest, OmitAndNotPngOptions)
{
    // Each option takes one value and may be repeated: two files are omitted, one is turned into a
    // JPEG, and the remaining argument is the destination.
    const ToolRun result =
        run({QStringLiteral("--omit"), QStringLiteral("KRAX Graphics/Enemy G.png"), QStringLiteral("--omit"),
             QStringLiteral("player1_icon.png"), QStringLiteral("--not-png"),
             QStringLiteral("KRAX Graphics/Border 03.png"), destination()});
    ASSERT_EQ(result.exitCode, 0) << result.errorText.toStdString();
    EXPECT_FALSE(QFileInfo::exists(resource(QStringLiteral("KRAX Graphics/Enemy G.png"))));
    EXPECT_FALSE(QFileInfo::exists(resource(QStringLiteral("player1_icon.png"))));
    // The neighbouring icon was not named, so its presence shows that --omit removes no more than
    // it was told to.
    EXPECT_TRUE(QFileInfo::exists(resource(QStringLiteral("player2_icon.png"))));
    EXPECT_EQ(QImageReader(resource(QStringLiteral("KRAX Graphics/Border 03.png"))).format(),
              QByteArray("jpeg"));

    // a second run without options brings everything back
    ASSERT_EQ(run({destination()}).exitCode, 0);
    EXPECT_TRUE(QFileInfo::exists(resource(QStringLiteral("KRAX Graphics/Enemy G.png"))));
    EXPECT_TRUE(QFileInfo::exists(resource(QStringLiteral("player1_icon.png"))));
    EXPECT_EQ(QImageReader(resource(QStringLiteral("KRAX Graphics/Border 03.png"))).format(),
              QByteArray("png"));
}

TEST_F(SampleGameToolTest, UnknownOptionFails)
{
    const ToolRun result = run({QStringLiteral("--colour"), destination()});
    EXPECT_NE(result.exitCode, 0);
    EXPECT_TRUE(result.errorText.contains(QStringLiteral("colour"))) << result.errorText.toStdString();
    EXPECT_FALSE(QFileInfo::exists(destination()));
}

TEST_F(SampleGameToolTest, MissingArgumentsFail)
{
    // Three malformed command lines follow: no destination, two destinations, and an --omit with
    // nothing after it to take as its value.
    ToolRun result = run({});
    EXPECT_NE(result.exitCode, 0);
    EXPECT_TRUE(result.errorText.contains(QStringLiteral("destination"))) << result.errorText.toStdString();

    result = run({destination(), homePath() + QStringLiteral("/Second")});
    EXPECT_NE(result.exitCode, 0);
    EXPECT_FALSE(result.errorText.isEmpty());

    result = run({destination(), QStringLiteral("--omit")});
    EXPECT_NE(result.exitCode, 0);
    EXPECT_TRUE(result.errorText.contains(QStringLiteral("omit"))) << result.errorText.toStdString();
}

TEST_F(SampleGameToolTest, UnknownFileInAnOptionFails)
{
    ToolRun result =
        run({QStringLiteral("--omit"), QStringLiteral("KRAX Graphics/Nothing.png"), destination()});
    EXPECT_NE(result.exitCode, 0);
    EXPECT_TRUE(result.errorText.contains(QStringLiteral("Nothing.png"))) << result.errorText.toStdString();

    // The level file does belong to the bundle but is no image, so --not-png has to refuse it.
    result = run({QStringLiteral("--not-png"), QStringLiteral("KRAX Levels.plist"), destination()});
    EXPECT_NE(result.exitCode, 0);
    EXPECT_TRUE(result.errorText.contains(QStringLiteral("KRAX Levels.plist")))
        << result.errorText.toStdString();
    EXPECT_FALSE(QFileInfo::exists(destination() + QStringLiteral("/KRAX.app")));
}

TEST_F(SampleGameToolTest, WriteFailureFails)
{
    // A plain file stands where a parent folder is needed, so "a-file/inside" cannot be created
    // whatever the permissions are.
    const QString blocked = homePath() + QStringLiteral("/a-file");
    QFile file(blocked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const ToolRun result = run({blocked + QStringLiteral("/inside")});
    EXPECT_NE(result.exitCode, 0);
    EXPECT_TRUE(result.errorText.contains(QStringLiteral("krax-make-sample-game:")))
        << result.errorText.toStdString();
}
