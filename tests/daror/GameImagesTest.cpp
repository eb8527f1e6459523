/*
 * Tests how the game's pictures are loaded and how tiles of 32 by 32 pixels are cut from them,
 * using a sample game written into the test's temporary home. A test first calls locateGame, which
 * writes the game, spoils it if asked and locates it, then LoadKRAXImages, and only then asks for
 * backgrounds, blocks, borders and sprites. The expected pixels are read straight from the written
 * files. The loaded pictures outlive a single call and are shared by all getters, so the fixture
 * forgets them around a test and the loop over spoiled games forgets them between its cases.
 */
#include "GameFixture.h"
#include "QtPrinters.h"
#include "StandardErrorCapture.h"
#include "app/App.h"
#include "app/ProgramPictures.h"
#include "app/ProgramPicturesTesting.h"
#include "daror/KRAXCoreImages.h"
#include "daror/KRAXCoreImagesTesting.h"
#include "samplegame/SampleGameWriter.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <functional>

namespace KRAXCore = krax::daror::KRAXCore;
namespace Pictures = krax::app::ProgramPictures;
using krax::app::App;
using krax::daror::KRAXDaror;
using krax::graphics::PictureRef;
using krax::platform::FolderItem;
using krax::tools::SampleGameWriter;

namespace {

// QImage's equality also looks at the pixel format, so both sides of a comparison are converted to
// this one first.
constexpr QImage::Format kComparedFormat = QImage::Format_ARGB32_Premultiplied;

// A sample game of the test's own, located, with the program's error picture
// in a resources folder of the test's own and nothing loaded yet.
class GameImagesTest : public krax::test::NoGameArtworkTest
{
protected:
    // Writes the sample game into its own folder, lets `damage` change its
    // files, locates it and answers its resources folder.
    QString locateGame(const QString& folderName,
                       const std::function<void(SampleGameWriter&)>& configure = {},
                       const std::function<void(const QString& resources)>& damage = {})
    {
        SampleGameWriter writer;
        // An empty std::function counts as false, so a test that passes none gets the plain sample
        // game. The writer has to be configured before write is called.
        if (configure)
            configure(writer);
        const QString folder = homePath() + "/" + folderName;
        EXPECT_TRUE(writer.write(folder)) << writer.errorString().toStdString();
        const QString bundle = folder + "/KRAX.app";
        const QString resources = bundle + "/Contents/Resources";
        // Runs once the files exist and before the game is located, so the program meets the
        // spoiled files from the start.
        if (damage)
            damage(resources);
        // Locating loads no picture: each test calls LoadKRAXImages itself, which lets it look at
        // the answer and the log.
        App::Instance()->SetKRAXApp(FolderItem(bundle));
        m_resources = resources;
        return resources;
    }

    // The file's picture as the game shipped it.
    QImage sheet(const QString& path) const
    {
        return QImage(m_resources + "/" + path).convertToFormat(kComparedFormat);
    }
    // The position is in pixels, so the eighth block of a row starts at x = 7 * 32 = 224.
    QImage block(const QString& path, int x, int y) const { return sheet(path).copy(x, y, 32, 32); }

    static QImage pixels(const PictureRef& picture)
    {
        // A null picture becomes a null image, so a missing tile shows up as a failed comparison
        // with a real sheet and not as a crash.
        return picture ? picture->image().convertToFormat(kComparedFormat) : QImage();
    }

    // The folder of the game located last; sheet reads from it, so locateGame has to come first.
    QString m_resources;
};

TEST_F(GameImagesTest, TheSampleGameLoadsWholeAndItsPatternsAreHandedOutUncopied)
{
    locateGame("game");
    ASSERT_TRUE(KRAXCore::LoadKRAXImages());

    // An assertion, because the next line dereferences the picture.
    ASSERT_NE(KRAXCore::picHeadBossTiny(), nullptr);
    EXPECT_EQ(KRAXCore::picHeadBossTiny()->size(), QSize(32, 32));
    ASSERT_NE(KRAXCore::picHeadBossActualSize(), nullptr);
    EXPECT_EQ(pixels(KRAXCore::picHeadBossActualSize()), sheet("KRAX Graphics/Head Boss.png"));

    // Pattern ids count from 0 and file names from 1, so id 9 is "BGPattern 10.png".
    EXPECT_EQ(pixels(KRAXCore::GetBackground(0)), sheet("KRAX Graphics/BGPattern 01.png"));
    EXPECT_EQ(pixels(KRAXCore::GetBackground(9)), sheet("KRAX Graphics/BGPattern 10.png"));
    // Comparing two references asks whether they are the same picture, not whether the pixels
    // match; the fixed block below is cut twice from the same place and still counts as different.
    EXPECT_EQ(KRAXCore::GetBackground(4), KRAXCore::GetBackground(4)) << "the loaded picture itself";
    // Tiles are new pictures on every call.
    EXPECT_NE(KRAXCore::GetFixedBlock(0), KRAXCore::GetFixedBlock(0));
}

// The game ships "Coin.png" as the 20th file: what was loaded before it stays,
// nothing after it is loaded.
TEST_F(GameImagesTest, EachBadSheetStopsTheLoadWithItsOwnLogLine)
{
    // Leaves the first half as it was, with the PNG signature in it, so a check of the signature
    // alone would accept the file.
    const auto cutShort = [](const QString& path) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.resize(file.size() / 2));
    };
    // XOR with a value other than zero is sure to change the byte, and the file keeps its length.
    // PNG chunks carry a checksum, which is how a changed byte can be noticed.
    const auto flipAByte = [](const QString& path) {
        QByteArray bytes = krax::test::fileBytes(path);
        bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x5a);
        krax::test::writeFileBytes(path, bytes);
    };
    // A case spoils the game either through the writer, before the files are made, or on disk
    // afterwards; locateGame skips the one left empty.
    struct Case
    {
        const char* name;
        QString path;
        std::function<void(SampleGameWriter&)> configure;
        std::function<void(const QString&)> damage;
        QString line;
    };
    const QString coin = "KRAX Graphics/Coin.png";
    // Keep a case that fails at the coin last: the checks after the loop look at the pictures
    // which the last case left loaded.
    const QList<Case> cases{
        {"missing", coin, [&](SampleGameWriter& w) { w.omit(coin); }, {}, "Missing KRAX Image: " + coin},
        {"a JPEG",
         "KRAX Graphics/Border 03.png",
         [](SampleGameWriter& w) { w.writeAsJpeg("KRAX Graphics/Border 03.png"); },
         {},
         "Required image not a PNG: KRAX Graphics/Border 03.png"},
        {"cut short",
         coin,
         {},
         [&](const QString& r) { cutShort(r + "/" + coin); },
         "Required image not a PNG: " + coin},
        {"a damaged byte",
         coin,
         {},
         [&](const QString& r) { flipAByte(r + "/" + coin); },
         "Required image not a PNG: " + coin},
    };
    int folder = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Pictures loaded by an earlier case would otherwise remain, and the checks after the loop
        // could pass on those.
        KRAXCore::testing::ForgetImages();
        locateGame(QString("game%1").arg(++folder), c.configure, c.damage);
        // Starts as true so that the check below fails if the load never gives its answer.
        bool loaded = true;
        const QByteArray log = krax::test::captureStandardError([&] { loaded = KRAXCore::LoadKRAXImages(); });
        EXPECT_FALSE(loaded);
        // The added line end makes sure that nothing follows the path in the log line.
        EXPECT_EQ(log.count(c.line.toUtf8() + "\n"), 1) << log.toStdString();
        // The case's own kind of message must appear once and the other two not at all. For the
        // missing coin the counts are 1, 0 and 0.
        for (const char* other : {"Missing KRAX Image", "Required image not a PNG", "Low memory failure"})
            EXPECT_EQ(log.count(other), c.line.startsWith(other) ? 1 : 0) << other << "\n"
                                                                          << log.toStdString();
    }

    // The last case failed at the coin: the patterns, borders and breakable
    // blocks before it are there; everything after it is not.
    const PictureRef error = Pictures::picErrorCube();
    EXPECT_NE(KRAXCore::GetBackground(9), error);
    EXPECT_NE(KRAXCore::GetBorder(7, 0), error);
    EXPECT_NE(KRAXCore::GetBreakableBlock(28), error);
    EXPECT_EQ(KRAXCore::GetFixedBlock(0), error);
    for (const char* code : {"3", "A", "C", "F", "J", "X", "Y", "+", "*"})
        EXPECT_EQ(KRAXCore::GetSprite(code, nullptr), error) << code;
    // These two getters answer null when their picture is not loaded, unlike the cutters above,
    // which answer the error picture.
    EXPECT_EQ(KRAXCore::picHeadBossActualSize(), nullptr);
    EXPECT_EQ(KRAXCore::picHeadBossTiny(), nullptr);
}

TEST_F(GameImagesTest, EveryCutterAnswersTheErrorPictureItselfOutsideItsValues)
{
    locateGame("game");
    ASSERT_TRUE(KRAXCore::LoadKRAXImages());
    const PictureRef error = Pictures::picErrorCube();
    // Ten patterns give the ids 0 to 9, so 10 is the first one past the end. At both ends of the
    // 32-bit range, multiplying an id by the tile size would overflow.
    for (const qint32 id : {-1, 10, 12, INT32_MIN, INT32_MAX})
        EXPECT_EQ(KRAXCore::GetBackground(id), error) << id;
    for (const qint32 id : {-1, 8, INT32_MIN, INT32_MAX})
        EXPECT_EQ(KRAXCore::GetFixedBlock(id), error) << id;
    // Breakable ids go in steps of 4 up to 28. The list has values between the steps, such as 5
    // and 27, and the multiples just outside, -4 and 32.
    for (const qint32 id : {-4, -1, 1, 2, 3, 5, 27, 32, INT32_MIN, INT32_MAX})
        EXPECT_EQ(KRAXCore::GetBreakableBlock(id), error) << id;
    for (const qint32 sheet : {-1, 11, INT32_MIN, INT32_MAX})
        EXPECT_EQ(KRAXCore::GetBorder(sheet, 1), error) << sheet;

    KRAXDaror level;
    // The codes "0", "1" and "2" each take their id from a different field of the level, so one
    // bad id is set before each check.
    level.BGPatternID = 12;
    EXPECT_EQ(KRAXCore::GetSprite("0", &level), error);
    level.FixedBlockID = 8;
    EXPECT_EQ(KRAXCore::GetSprite("1", &level), error);
    level.BreakableBlockID = 3;
    EXPECT_EQ(KRAXCore::GetSprite("2", &level), error);
    // "K" and "4" come right after the accepted "J" and "3", and "AA" shows that a valid first
    // letter is not enough.
    for (const char* code : {"Z", "K", "4", "", "AA", " ", "-"})
        EXPECT_EQ(KRAXCore::GetSprite(code, &level), error) << code;
    // The level's own codes need a level.
    for (const char* code : {"0", "1", "2"})
        EXPECT_EQ(KRAXCore::GetSprite(code, nullptr), error) << code;

    // Inside their values none of them answers it.
    level = KRAXDaror();
    // The fresh level has usable ids again, so its three codes get real tiles. Enemy letters are
    // accepted in lower case too.
    for (const char* code : {"0", "1", "2", "3", "+", "X", "Y", "*", "A", "J", "a", "j"})
        EXPECT_NE(KRAXCore::GetSprite(code, &level), error) << code;
    // Only the sheet number is held to a range: a piece of -5 still gives a tile on all eleven
    // sheets.
    for (qint32 sheet = 0; sheet <= 10; ++sheet)
        EXPECT_NE(KRAXCore::GetBorder(sheet, -5), error) << sheet;
}

// Compares tiles pixel by pixel with the place they should be cut from. Fixed blocks lie side by
// side, so id 7 is at x = 224; breakable blocks are taken downwards, one row for every 4 ids, so
// id 28 is at y = 28 / 4 * 32 = 224.
TEST_F(GameImagesTest, TilesAreTheBlocksOfTheirSheets)
{
    locateGame("game");
    ASSERT_TRUE(KRAXCore::LoadKRAXImages());
    const QString fixed = "KRAX Graphics/Fixed Blocks.png";
    const QString breakable = "KRAX Graphics/Breakable Blocks.png";
    struct Case
    {
        const char* name;
        PictureRef tile;
        QImage expected;
    };
    KRAXDaror level;
    // Id 8 is the third row, y = 64, and fixed block 3 below is at x = 96, as the last rows of the
    // table expect.
    level.BreakableBlockID = 8;
    level.FixedBlockID = 3;
    level.BGPatternID = 0;
    const QList<Case> cases{
        {"fixed 0", KRAXCore::GetFixedBlock(0), block(fixed, 0, 0)},
        {"fixed 7", KRAXCore::GetFixedBlock(7), block(fixed, 224, 0)},
        {"breakable 4", KRAXCore::GetBreakableBlock(4), block(breakable, 0, 32)},
        {"breakable 28", KRAXCore::GetBreakableBlock(28), block(breakable, 0, 224)},
        {"border 3, piece 0", KRAXCore::GetBorder(3, 0), block("KRAX Graphics/Border 04.png", 0, 0)},
        {"border 0, piece 9", KRAXCore::GetBorder(0, 9), block("KRAX Graphics/Border 01.png", 0, 0)},
        {"border 7, piece 7", KRAXCore::GetBorder(7, 7), block("KRAX Graphics/Border 08.png", 224, 0)},
        {"border 8, piece 2", KRAXCore::GetBorder(8, 2), block("KRAX Graphics/Enemy I.png", 64, 0)},
        {"border 9, piece 1", KRAXCore::GetBorder(9, 1), block("KRAX Graphics/Enemy J.png", 32, 0)},
        {"border 10, piece 0", KRAXCore::GetBorder(10, 0), pixels(KRAXCore::picHeadBossTiny())},
        {"sprite *", KRAXCore::GetSprite("*", nullptr), pixels(KRAXCore::picHeadBossTiny())},
        {"sprite A", KRAXCore::GetSprite("A", nullptr), block("KRAX Graphics/Enemy A.png", 0, 0)},
        {"sprite e", KRAXCore::GetSprite("e", nullptr), block("KRAX Graphics/Enemy E.png", 0, 0)},
        {"sprite J", KRAXCore::GetSprite("J", nullptr), block("KRAX Graphics/Enemy J.png", 0, 0)},
        {"sprite X", KRAXCore::GetSprite("X", nullptr), block("player1_icon.png", 0, 0)},
        {"sprite Y", KRAXCore::GetSprite("Y", nullptr), block("player2_icon.png", 0, 0)},
        {"sprite 3", KRAXCore::GetSprite("3", nullptr), block("KRAX Graphics/Coin.png", 0, 0)},
        {"sprite +", KRAXCore::GetSprite("+", nullptr), block("KRAX Graphics/Teleporter.png", 0, 0)},
        {"sprite 1", KRAXCore::GetSprite("1", &level), block(fixed, 96, 0)},
        {"sprite 2", KRAXCore::GetSprite("2", &level), block(breakable, 0, 64)},
        {"sprite 0", KRAXCore::GetSprite("0", &level), sheet("KRAX Graphics/BGPattern 01.png")},
    };
    for (const Case& c : cases) {
        // Has to come before the size check, which dereferences the tile.
        ASSERT_NE(c.tile, nullptr) << c.name;
        EXPECT_EQ(c.tile->size(), QSize(32, 32)) << c.name;
        EXPECT_EQ(pixels(c.tile), c.expected) << c.name;
    }
}

// Checks the alpha values on their own, pixel by pixel, for an enemy, a player and the coin; none
// of these codes needs a level.
TEST_F(GameImagesTest, TilesKeepTheTransparencyOfTheirSheets)
{
    locateGame("game");
    ASSERT_TRUE(KRAXCore::LoadKRAXImages());
    struct Case
    {
        const char* code;
        QString path;
    };
    for (const Case& c : {Case{"A", "KRAX Graphics/Enemy A.png"}, Case{"X", "player1_icon.png"},
                          Case{"3", "KRAX Graphics/Coin.png"}}) {
        SCOPED_TRACE(c.code);
        const QImage original = QImage(m_resources + "/" + c.path).convertToFormat(QImage::Format_ARGB32);
        const QImage tile =
            KRAXCore::GetSprite(c.code, nullptr)->image().convertToFormat(QImage::Format_ARGB32);
        int transparent = 0;
        int opaque = 0;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                // The tiles come from the top left block of their sheets, so the same x and y fit
                // both images.
                const int alpha = qAlpha(original.pixel(x, y));
                EXPECT_EQ(qAlpha(tile.pixel(x, y)), alpha) << x << "," << y;
                // A comparison adds 1 or 0, so these count the fully clear and the fully solid
                // pixels; those in between are in neither count.
                transparent += alpha == 0;
                opaque += alpha == 255;
            }
        }
        // The sheet shows both, or the test shows nothing.
        EXPECT_GT(transparent, 0);
        EXPECT_GT(opaque, 0);
    }
}

} // namespace
