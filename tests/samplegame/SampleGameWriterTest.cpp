/*
 * Runs SampleGameWriter in the test process and reads what it wrote back from disk. Most tests set
 * up a writer through omit() or writeAsJpeg(), let it write a KRAX.app bundle under a temporary
 * home, and then compare file lists, image formats, pixels or plist nodes. The expected values
 * come from the same classes the writer's content is described by, with a few fixed numbers to pin
 * them down. Options have to be set before write(), and a refused write has to leave an existing
 * bundle as it was.
 */
#include "samplegame/SampleGameWriter.h"

#include "GridChecks.h"
#include "TempHomeTest.h"
#include "samplegame/GameInfoPlist.h"
#include "samplegame/LevelSetPlist.h"
#include "samplegame/SampleGameArt.h"
#include "samplegame/SampleLevels.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QSet>

using krax::test::GridChecks;
using krax::tools::GameInfoPlist;
using krax::tools::LevelSetPlist;
using krax::tools::PlistHandle;
using krax::tools::SampleGameArt;
using krax::tools::SampleGameWriter;
using krax::tools::SampleLevels;

namespace {

// A file that cannot be opened gives an empty array, so a missing file shows up as a failed
// comparison or prefix check in the caller.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Every file under a folder, relative to it, sorted.
QStringList filesUnder(const QString& folder)
{
    QStringList files;
    // Hidden and system entries are included so that a leftover of that kind cannot go unnoticed.
    // Folders are not listed, so an empty folder does not show up in the result.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    // The iterator promises no order, and callers compare the list with a sorted one.
    files.sort();
    return files;
}

class SampleGameWriterTest : public krax::test::TempHomeTest
{
protected:
    QString destination() const { return homePath() + QStringLiteral("/Games"); }
    QString bundle() const { return destination() + QStringLiteral("/KRAX.app"); }
    QString resources() const { return bundle() + QStringLiteral("/Contents/Resources"); }
    QString resource(const QString& relative) const { return resources() + QLatin1Char('/') + relative; }

    // Taken by value with a default, so a plain writeBundle() uses a writer without options. The
    // assertion leaves only this helper when it fails: the failure is recorded, but the calling
    // test goes on.
    void writeBundle(SampleGameWriter writer = {})
    {
        ASSERT_TRUE(writer.write(destination())) << writer.errorString().toStdString();
    }
};

} // namespace

TEST_F(SampleGameWriterTest, WritesTheWholeBundle)
{
    writeBundle();
    // resourceFiles() gives paths relative to Contents/Resources, so Info.plist, which lies one
    // level higher, is added by hand. With 36 resources the whole bundle has 37 files, and a
    // single extra or missing one breaks the equality.
    QStringList expected = {QStringLiteral("KRAX.app/Contents/Info.plist")};
    for (const QString& file : SampleGameWriter::resourceFiles())
        expected << QStringLiteral("KRAX.app/Contents/Resources/") + file;
    expected.sort();
    EXPECT_EQ(filesUnder(destination()), expected);
    // The comparison above follows whatever resourceFiles() returns. The fixed number catches a
    // file dropped from that list by accident; change it together with the list.
    EXPECT_EQ(SampleGameWriter::resourceFiles().size(), 36);
}

TEST_F(SampleGameWriterTest, EveryImageIsAPngAtItsSize)
{
    writeBundle();
    for (const QString& path : SampleGameArt::imagePaths()) {
        QImageReader reader(resource(path));
        EXPECT_EQ(reader.format(), QByteArray("png")) << path.toStdString();
        // The size is asked for before read(), so it comes from the image header; the decoded
        // image is measured again below, which also catches a file whose header is fine but whose
        // pixels cannot be decoded.
        EXPECT_EQ(reader.size(), SampleGameArt::imageSize(path)) << path.toStdString();
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull()) << path.toStdString() << ": " << reader.errorString().toStdString();
        EXPECT_EQ(image.size(), SampleGameArt::imageSize(path)) << path.toStdString();
    }
}

TEST_F(SampleGameWriterTest, WrittenImagesKeepTheirTransparency)
{
    writeBundle();
    for (const QString& path : SampleGameArt::imagePaths()) {
        const QImage image(resource(path));
        ASSERT_FALSE(image.isNull()) << path.toStdString();
        // An image declared transparent must have an alpha channel and a fully clear top left
        // pixel (alpha 0). Any other image must carry no alpha channel at all, not merely an
        // opaque one.
        if (SampleGameArt::hasTransparency(path)) {
            EXPECT_TRUE(image.hasAlphaChannel()) << path.toStdString();
            EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << path.toStdString();
        } else {
            EXPECT_FALSE(image.hasAlphaChannel()) << path.toStdString();
        }
        // PNG is lossless, so the file must match a fresh render pixel for pixel. Both sides are
        // converted first because QImage treats images of different formats as unequal, and the
        // reader may pick another format than render() uses.
        EXPECT_EQ(image.convertToFormat(QImage::Format_ARGB32),
                  SampleGameArt::render(path).convertToFormat(QImage::Format_ARGB32))
            << path.toStdString();
    }
}

TEST_F(SampleGameWriterTest, InfoPlistNamesTheGame)
{
    writeBundle();
    const QByteArray xml = readAll(bundle() + QStringLiteral("/Contents/Info.plist"));
    ASSERT_TRUE(xml.startsWith("<?xml"));
    const PlistHandle root = LevelSetPlist::parseDocument(xml);
    ASSERT_TRUE(root);
    ASSERT_EQ(plist_get_node_type(root.get()), PLIST_DICT);
    // Looks up a string in the root dictionary. A missing key and a node of another type both give
    // an empty string. The pointer from libplist belongs to the node, so the text is copied into a
    // QString while root is still alive.
    auto text = [&](const char* key) -> QString {
        plist_t node = plist_dict_get_item(root.get(), key);
        if (!node || plist_get_node_type(node) != PLIST_STRING)
            return {};
        return QString::fromUtf8(plist_get_string_ptr(node, nullptr));
    };
    EXPECT_EQ(text("CFBundleIdentifier"), QStringLiteral("com.quillon.KRAX"));
    EXPECT_EQ(text("CFBundleName"), QStringLiteral("KRAX"));
    EXPECT_EQ(text("CFBundleExecutable"), QStringLiteral("KRAX"));
    EXPECT_EQ(text("CFBundlePackageType"), QStringLiteral("APPL"));
    EXPECT_EQ(text("CFBundleShortVersionString"), GameInfoPlist::shortVersionString());
    // Needed beside the comparison above: if the version were empty on both sides, or the key
    // missing while the expected version is empty, that comparison would still hold.
    EXPECT_FALSE(text("CFBundleShortVersionString").isEmpty());
    EXPECT_FALSE(text("CFBundleIconFile").isEmpty());
}

// Walks the raw plist nodes instead of relying on LevelSetPlist::parse, so a mistake shared by the
// writing and the parsing code would still show. The parser is only used at the end, to compare
// the number of levels.
TEST_F(SampleGameWriterTest, LevelFileIsALevelSet)
{
    writeBundle();
    const QByteArray xml = readAll(resource(QStringLiteral("KRAX Levels.plist")));
    ASSERT_TRUE(xml.startsWith("<?xml")) << "the level file is written as XML";
    const PlistHandle root = LevelSetPlist::parseDocument(xml);
    ASSERT_TRUE(root);
    ASSERT_EQ(plist_get_node_type(root.get()), PLIST_DICT);
    // Together with the lookup below this proves that DarorDescription is the only key.
    EXPECT_EQ(plist_dict_get_size(root.get()), 1u) << "the root holds only DarorDescription";
    plist_t array = plist_dict_get_item(root.get(), "DarorDescription");
    ASSERT_TRUE(array);
    ASSERT_EQ(plist_get_node_type(array), PLIST_ARRAY);
    const uint32_t count = plist_array_get_size(array);
    EXPECT_GE(count, 12u);

    // Collects the codes of all levels. Inside the loop each code must be a known one; after it
    // each known code must have turned up, so the two sets have to be equal.
    QSet<QChar> used;
    for (uint32_t i = 0; i < count; ++i) {
        plist_t level = plist_array_get_item(array, i);
        ASSERT_EQ(plist_get_node_type(level), PLIST_DICT) << "level " << i;
        // Five integer keys plus GridDescString make six. As each of them is looked up below, a
        // count of 6 leaves no room for an unexpected key.
        EXPECT_EQ(plist_dict_get_size(level), 6u) << "level " << i;
        for (const char* key : {"BGPatternID", "BorderID", "BreakableBlockID", "FixedBlockID", "Time"}) {
            plist_t value = plist_dict_get_item(level, key);
            ASSERT_TRUE(value) << "level " << i << " lacks " << key;
            // The value must be an integer node; a string holding digits would fail here.
            EXPECT_EQ(plist_get_node_type(value), PLIST_UINT) << "level " << i << " " << key;
        }
        plist_t gridNode = plist_dict_get_item(level, "GridDescString");
        ASSERT_TRUE(gridNode) << "level " << i;
        ASSERT_EQ(plist_get_node_type(gridNode), PLIST_STRING) << "level " << i;
        const QString grid = QString::fromUtf8(plist_get_string_ptr(gridNode, nullptr));
        // One character per cell, 195 in all. This is an assertion because the layout checks that
        // follow make sense only for a full grid.
        ASSERT_EQ(grid.size(), 195) << "level " << i;
        EXPECT_EQ(grid.count(QLatin1Char('X')), 1) << "level " << i;
        EXPECT_LE(grid.count(QLatin1Char('Y')), 1) << "level " << i;
        EXPECT_TRUE(GridChecks::bossesLaidOut(grid)) << "level " << i;
        for (QChar code : grid) {
            EXPECT_TRUE(GridChecks::cellCodes().contains(code)) << "level " << i;
            used.insert(code);
        }
    }
    for (QChar code : GridChecks::cellCodes())
        EXPECT_TRUE(used.contains(code)) << "code '" << code.toLatin1() << "' is in no level";

    const auto levels = LevelSetPlist::parse(xml);
    ASSERT_TRUE(levels.has_value());
    EXPECT_EQ(levels->size(), SampleLevels::all().size());
}

TEST_F(SampleGameWriterTest, OmitLeavesOnlyThatFileOut)
{
    SampleGameWriter writer;
    writer.omit(QStringLiteral("KRAX Graphics/Coin.png"));
    // The leading "./" must be recognised as naming the same file as the plain path. If it were
    // not, write() would refuse the name or leave the file in place.
    writer.omit(QStringLiteral("./KRAX Levels.plist"));
    writeBundle(writer);
    EXPECT_FALSE(QFileInfo::exists(resource(QStringLiteral("KRAX Graphics/Coin.png"))));
    EXPECT_FALSE(QFileInfo::exists(resource(QStringLiteral("KRAX Levels.plist"))));
    EXPECT_TRUE(QFileInfo::exists(resource(QStringLiteral("KRAX Graphics/Teleporter.png"))));
    // With both names matched, 36 - 2 = 34 files remain.
    EXPECT_EQ(filesUnder(resources()).size(), SampleGameWriter::resourceFiles().size() - 2);
}

TEST_F(SampleGameWriterTest, NotPngWritesAJpegUnderThePngName)
{
    SampleGameWriter writer;
    writer.writeAsJpeg(QStringLiteral("KRAX Graphics/Enemy C.png"));
    writer.writeAsJpeg(QStringLiteral("player2_icon.png"));
    writeBundle(writer);
    for (const QString& path :
         {QStringLiteral("KRAX Graphics/Enemy C.png"), QStringLiteral("player2_icon.png")}) {
        QImageReader reader(resource(path));
        EXPECT_EQ(reader.format(), QByteArray("jpeg")) << path.toStdString();
        EXPECT_EQ(reader.size(), SampleGameArt::imageSize(path)) << path.toStdString();
        // Looks at the raw bytes as well, so the test does not depend on Qt's format detection
        // alone: a JPEG file begins with FF D8 FF.
        EXPECT_TRUE(readAll(resource(path)).startsWith("\xFF\xD8\xFF")) << path.toStdString();
    }
    // The other icon was not named and must have stayed a PNG.
    EXPECT_EQ(QImageReader(resource(QStringLiteral("player1_icon.png"))).format(), QByteArray("png"));
}

TEST_F(SampleGameWriterTest, RewritingLeavesNoStaleFile)
{
    // The first bundle differs from a plain one in each way a second write has to undo: a file is
    // absent, one has the wrong format, and a stray file and a stray empty folder are added.
    SampleGameWriter first;
    first.omit(QStringLiteral("KRAX Graphics/Head Boss.png"));
    first.writeAsJpeg(QStringLiteral("KRAX Graphics/Coin.png"));
    writeBundle(first);
    QFile stray(resource(QStringLiteral("stale.txt")));
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.write("left over");
    stray.close();
    // Holds no file, so filesUnder() would not see it; that is why the check below asks for the
    // folder itself.
    ASSERT_TRUE(QDir().mkpath(bundle() + QStringLiteral("/Contents/MacOS/Old")));

    writeBundle();
    EXPECT_FALSE(QFileInfo::exists(resource(QStringLiteral("stale.txt"))));
    EXPECT_FALSE(QFileInfo::exists(bundle() + QStringLiteral("/Contents/MacOS")));
    EXPECT_TRUE(QFileInfo::exists(resource(QStringLiteral("KRAX Graphics/Head Boss.png"))));
    EXPECT_EQ(QImageReader(resource(QStringLiteral("KRAX Graphics/Coin.png"))).format(), QByteArray("png"));
    // nothing but the bundle is left in the destination (no staging folder)
    EXPECT_EQ(QDir(destination()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("KRAX.app")});
}

// Two writes to different places must give the same bytes, so nothing that depends on the
// destination path or on the moment of writing may get into a file. A file absent from the second
// bundle reads as empty and so differs from a first one with content.
TEST_F(SampleGameWriterTest, OutputIsRepeatable)
{
    writeBundle();
    const QString other = homePath() + QStringLiteral("/Other");
    SampleGameWriter writer;
    ASSERT_TRUE(writer.write(other)) << writer.errorString().toStdString();
    for (const QString& file : filesUnder(destination()))
        EXPECT_EQ(readAll(destination() + QLatin1Char('/') + file), readAll(other + QLatin1Char('/') + file))
            << file.toStdString();
}

TEST_F(SampleGameWriterTest, UnknownFilesInOptionsAreRefusedAndTheOldBundleStays)
{
    writeBundle();
    // There is no such picture among the resources. The refusal must name the file in its error
    // text, so the user can find the wrong option.
    SampleGameWriter omitting;
    omitting.omit(QStringLiteral("KRAX Graphics/Enemy K.png"));
    EXPECT_FALSE(omitting.write(destination()));
    EXPECT_TRUE(omitting.errorString().contains(QStringLiteral("Enemy K.png")))
        << omitting.errorString().toStdString();

    // This name is known, but it belongs to a plist, so turning it into a JPEG must be refused
    // although omitting it is allowed.
    SampleGameWriter levelsAsJpeg;
    levelsAsJpeg.writeAsJpeg(QStringLiteral("KRAX Levels.plist"));
    EXPECT_FALSE(levelsAsJpeg.write(destination()));
    EXPECT_TRUE(levelsAsJpeg.errorString().contains(QStringLiteral("KRAX Levels.plist")));

    // After two refused writes the bundle from the start of the test still has all its resources,
    // so the options must be checked before the old bundle is removed.
    EXPECT_EQ(filesUnder(resources()).size(), SampleGameWriter::resourceFiles().size());
}

TEST_F(SampleGameWriterTest, DestinationThatCannotBeAFolderFails)
{
    // A plain file where a parent folder would have to be makes creating the destination
    // impossible, without depending on access rights.
    const QString blocked = homePath() + QStringLiteral("/a-file");
    QFile file(blocked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    SampleGameWriter writer;
    EXPECT_FALSE(writer.write(blocked + QStringLiteral("/inside")));
    EXPECT_FALSE(writer.errorString().isEmpty());
    // The writer is used again after a failure; an empty destination has to be refused as well.
    EXPECT_FALSE(writer.write(QString()));
}

TEST_F(SampleGameWriterTest, CreatesMissingDestinationFolders)
{
    // Several nested folders are missing, so write() must create the whole chain and not just the
    // last folder.
    const QString deep = homePath() + QStringLiteral("/one/two/three");
    SampleGameWriter writer;
    ASSERT_TRUE(writer.write(deep)) << writer.errorString().toStdString();
    EXPECT_TRUE(QFileInfo(deep + QStringLiteral("/KRAX.app/Contents/Info.plist")).isFile());
}
