// The renderer krax-render-art, run as the build runs it, on small manifests in a temporary folder.

#include "TempHomeTest.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// The rounded square stops short of the edge of its 10 x 10 view box, so a rendered corner stays
// clear while the middle is solidly filled. The first test reads one pixel of each kind; a change
// to this shape must keep both.
constexpr auto kSquareSvg = R"(<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" version="1.2" baseProfile="tiny" width="10" height="10" viewBox="0 0 10 10">
  <rect x="1" y="1" width="8" height="8" rx="2" fill="#3d8ef0" stroke="#1c5cb8" stroke-width="1"/>
</svg>
)";

// The initial values describe a crashed run. They are what run() returns after a timeout, so such
// a result passes neither the success check nor expectFailure().
struct RunResult
{
    int exitCode = -1;
    QProcess::ExitStatus exitStatus = QProcess::CrashExit;
    QString errorOutput;
};

class RenderArtTool : public krax::test::TempHomeTest
{
protected:
    void SetUp() override
    {
        // Comes first, since homePath() below belongs to the base fixture.
        TempHomeTest::SetUp();
        QDir work(homePath());
        ASSERT_TRUE(work.mkpath(QStringLiteral("art")));
        m_svgDir = work.filePath(QStringLiteral("art"));
        // The output folder is only named, not made: the tool has to create it. The manifest is
        // not written either, which FailsOnAMissingManifest depends on.
        m_outputDir = work.filePath(QStringLiteral("out"));
        m_manifest = work.filePath(QStringLiteral("manifest.txt"));
        writeFile(svgPath(QStringLiteral("square.svg")), kSquareSvg);
    }

    // The fatal assertions return from this helper only; the calling test is marked as failed but
    // goes on. Truncating lets a test replace its manifest between two runs.
    static void writeFile(const QString& path, const QByteArray& content)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(path);
        ASSERT_EQ(file.write(content), content.size());
    }

    QString svgPath(const QString& name) const { return QDir(m_svgDir).filePath(name); }
    QString outputPath(const QString& name) const { return QDir(m_outputDir).filePath(name); }

    void writeManifest(const QByteArray& content) { writeFile(m_manifest, content); }

    RunResult run(const QStringList& arguments) const
    {
        QProcess process;
        process.setProgram(QStringLiteral(KRAX_TEST_RENDER_ART));
        process.setArguments(arguments);
        process.start();
        RunResult result;
        // Waits up to 30 seconds. The result is also false when the program could not be started,
        // so both cases end here with the process's own error text. After kill() the second wait
        // lets the process end before its QProcess is destroyed.
        if (!process.waitForFinished(30000)) {
            process.kill();
            process.waitForFinished();
            ADD_FAILURE() << "krax-render-art did not finish: " << qPrintable(process.errorString());
            return result;
        }
        result.exitCode = process.exitCode();
        result.exitStatus = process.exitStatus();
        result.errorOutput = QString::fromLocal8Bit(process.readAllStandardError());
        return result;
    }

    // The tool takes its arguments in this order: manifest, SVG folder, output folder.
    RunResult run() const { return run({m_manifest, m_svgDir, m_outputDir}); }

    static void expectFailure(const RunResult& result, const QString& expectedText)
    {
        // A crash does not count as a proper failure: the tool must end by itself, with a status
        // other than 0 and a message containing the expected text.
        EXPECT_EQ(result.exitStatus, QProcess::NormalExit);
        EXPECT_NE(result.exitCode, 0);
        EXPECT_TRUE(result.errorOutput.contains(expectedText))
            << "expected \"" << qPrintable(expectedText) << "\" in: " << qPrintable(result.errorOutput);
    }

    QString m_svgDir;
    QString m_outputDir;
    QString m_manifest;
};

TEST_F(RenderArtTool, RendersANormalPictureAndItsTwinInTheFormatsOfTheirExtensions)
{
    // Covers a comment line, a blank line, a trailing comment and a line without a twin. The
    // twin's size is not written in the manifest; 12 x 10 must lead to 24 x 20. The same SVG may
    // serve several lines.
    writeManifest("# comment line\n\nsquare.svg 12 10 square.png square@2x.tiff  # trailing comment\n"
                  "square.svg 7 7 single.tiff -\n");
    const RunResult result = run();
    ASSERT_EQ(result.exitCode, 0) << qPrintable(result.errorOutput);

    QImageReader normal(outputPath(QStringLiteral("square.png")));
    normal.setDecideFormatFromContent(true);
    EXPECT_EQ(normal.format(), QByteArray("png"));
    const QImage normalImage = normal.read();
    ASSERT_FALSE(normalImage.isNull());
    EXPECT_EQ(normalImage.size(), QSize(12, 10));
    // Pixel (0, 0) lies outside the square's rounded corner, and (6, 5) is in the middle of its
    // fill.
    EXPECT_EQ(qAlpha(normalImage.pixel(0, 0)), 0) << "the background must stay transparent";
    EXPECT_EQ(qAlpha(normalImage.pixel(6, 5)), 255);

    QImageReader twin(outputPath(QStringLiteral("square@2x.tiff")));
    twin.setDecideFormatFromContent(true);
    EXPECT_EQ(twin.format(), QByteArray("tiff"));
    const QImage twinImage = twin.read();
    ASSERT_FALSE(twinImage.isNull());
    EXPECT_EQ(twinImage.size(), QSize(24, 20));

    QImageReader single(outputPath(QStringLiteral("single.tiff")));
    EXPECT_EQ(single.read().size(), QSize(7, 7));
    // The "-" must not make the tool invent a twin from the normal name.
    EXPECT_FALSE(QFile::exists(outputPath(QStringLiteral("single@2x.tiff"))));
}

TEST_F(RenderArtTool, FailsOnALineWithTooFewFields)
{
    // The second line has four fields where five are needed. The sound line before it shows that
    // the message gives the number of the faulty line, counted from 1.
    writeManifest("square.svg 12 12 square.png square@2x.png\nsquare.svg 12 12 other.png\n");
    expectFailure(run(), QStringLiteral("manifest.txt:2"));
}

// Three separate runs, each with a new manifest: a word is reported by its line, while 0 and -3,
// which are numbers but not positive, are reported by the name of the field.
TEST_F(RenderArtTool, FailsOnASizeThatIsNotAPositiveNumber)
{
    writeManifest("square.svg twelve 12 square.png -\n");
    expectFailure(run(), QStringLiteral("manifest.txt:1"));
    writeManifest("square.svg 0 12 square.png -\n");
    expectFailure(run(), QStringLiteral("width"));
    writeManifest("square.svg 12 -3 square.png -\n");
    expectFailure(run(), QStringLiteral("height"));
}

TEST_F(RenderArtTool, FailsOnAnUnsupportedExtension)
{
    writeManifest("square.svg 12 12 square.bmp -\n");
    expectFailure(run(), QStringLiteral("square.bmp"));
}

TEST_F(RenderArtTool, FailsOnAFileNamedTwice)
{
    // The clash is over the output name square.png. Using one SVG twice is allowed, as the first
    // test shows, but here the second line would overwrite the first one's picture.
    writeManifest("square.svg 12 12 square.png square@2x.png\nsquare.svg 8 8 square.png -\n");
    expectFailure(run(), QStringLiteral("named twice"));
}

TEST_F(RenderArtTool, FailsOnAMissingSvg)
{
    writeManifest("absent.svg 12 12 absent.png absent@2x.png\n");
    const RunResult result = run();
    expectFailure(result, QStringLiteral("absent.svg"));
    EXPECT_TRUE(result.errorOutput.contains(QStringLiteral("missing"))) << qPrintable(result.errorOutput);
    // The failure must not leave a picture behind that could pass for a rendered one.
    EXPECT_FALSE(QFile::exists(outputPath(QStringLiteral("absent.png"))));
}

TEST_F(RenderArtTool, FailsOnAnInvalidSvg)
{
    // This SVG exists but cannot be parsed, so it needs a message other than the one for a missing
    // file.
    writeFile(svgPath(QStringLiteral("broken.svg")), "this is not <svg at all");
    writeManifest("broken.svg 12 12 broken.png -\n");
    const RunResult result = run();
    expectFailure(result, QStringLiteral("broken.svg"));
    EXPECT_TRUE(result.errorOutput.contains(QStringLiteral("not a valid SVG")))
        << qPrintable(result.errorOutput);
    EXPECT_FALSE(QFile::exists(outputPath(QStringLiteral("broken.png"))));
}

TEST_F(RenderArtTool, FailsWhenAPictureCannotBeWritten)
{
    // A folder in the way of the output file.
    ASSERT_TRUE(QDir().mkpath(outputPath(QStringLiteral("square.png"))));
    writeManifest("square.svg 12 12 square.png -\n");
    expectFailure(run(), QStringLiteral("cannot write"));
}

TEST_F(RenderArtTool, FailsWhenTheOutputFolderCannotBeMade)
{
    // A folder cannot be created beneath a regular file, so this fails whatever the user's
    // permissions are.
    writeFile(QDir(homePath()).filePath(QStringLiteral("a-file")), "not a folder");
    writeManifest("square.svg 12 12 square.png -\n");
    expectFailure(run({m_manifest, m_svgDir, QDir(homePath()).filePath(QStringLiteral("a-file/out"))}),
                  QStringLiteral("output folder"));
}

TEST_F(RenderArtTool, FailsOnAMissingManifest)
{
    expectFailure(run(), QStringLiteral("cannot read the manifest"));
}

TEST_F(RenderArtTool, FailsOnAnEmptyManifest)
{
    // The file can be read but has no picture lines; the tool must treat that as an error and not
    // as a job with nothing to do.
    writeManifest("# nothing but a comment\n\n");
    expectFailure(run(), QStringLiteral("names no pictures"));
}

TEST_F(RenderArtTool, PrintsItsUsageWhenGivenTheWrongArguments)
{
    // One argument in place of three.
    expectFailure(run({m_manifest}), QStringLiteral("usage:"));
}

} // namespace
