// The bundle that the build writes for `make run`, the tests and the end-to-end runner.

#include "samplegame/LevelSetPlist.h"
#include "samplegame/SampleGameWriter.h"
#include "samplegame/SampleLevels.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <gtest/gtest.h>

using krax::tools::LevelSetPlist;
using krax::tools::SampleGameWriter;
using krax::tools::SampleLevels;

// Runs against files already on disk and writes none itself, so it fails if the build has not made
// the bundle first.
TEST(BuildTimeBundle, ExistsWithEveryFile)
{
    const QString bundle = QStringLiteral(KRAX_SAMPLE_GAME_PATH);
    ASSERT_TRUE(QFileInfo(bundle).isDir()) << bundle.toStdString() << " was not written by the build";
    EXPECT_TRUE(bundle.endsWith(QStringLiteral("/KRAX.app")));
    EXPECT_TRUE(QFileInfo(bundle + QStringLiteral("/Contents/Info.plist")).isFile());
    // The list comes from the writer, so a resource added there is looked for here as well.
    for (const QString& file : SampleGameWriter::resourceFiles()) {
        const QString path = bundle + QStringLiteral("/Contents/Resources/") + file;
        ASSERT_TRUE(QFileInfo(path).isFile()) << path.toStdString();
        if (file.endsWith(QStringLiteral(".png"))) {
            // The format is empty for data the reader cannot handle, so a broken file with the
            // right ending fails.
            EXPECT_EQ(QImageReader(path).format(), QByteArray("png")) << path.toStdString();
        }
    }
    QFile levels(bundle + QStringLiteral("/Contents/Resources/KRAX Levels.plist"));
    ASSERT_TRUE(levels.open(QIODevice::ReadOnly));
    const auto parsed = LevelSetPlist::parse(levels.readAll());
    ASSERT_TRUE(parsed.has_value());
    // The parser drops bad levels silently; an equal count shows none was lost.
    EXPECT_EQ(parsed->size(), SampleLevels::all().size());
}
