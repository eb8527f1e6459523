/*
 * Loads the game's pictures from the located bundle into one store and cuts tiles out of them on
 * request. LoadKRAXImages has to fill the store first; until then the background, block, border
 * and sprite getters answer with the error picture, as they do for ids they do not know. GetSprite
 * turns a one-character cell code into a picture and takes the ids of blocks and background from
 * the level.
 */
#include "daror/KRAXCoreImages.h"

#include "app/App.h"
#include "app/ProgramPictures.h"
#include "daror/KRAXCoreImagesTesting.h"
#include "foundation/files/FilePaths.h"
#include "graphics/ExtensionGraphics.h"
#include "platform/SystemLog.h"

#include <QImage>
#include <QImageReader>

#include <array>

namespace krax::daror::KRAXCore {
namespace {

constexpr int kPatternCount = 10;
constexpr int kBorderCount = 8;
constexpr int kEnemyCount = 10; // kinds "A" to "J"
constexpr int kFixedBlockCount = 8;
constexpr int kBreakableBlockStep = 4; // breakable-block ids are 0, 4, ..., 28
constexpr int kLastBreakableBlockID = 28;
// Sheet numbers that GetBorder takes besides the border sheets 0 to 7. They must stay at
// kBorderCount or above, since the border range is tested first.
constexpr int kBorderSheetEnemyI = 8;
constexpr int kBorderSheetEnemyJ = 9;
constexpr int kBorderSheetBoss = 10;
constexpr int kLastBorderPiece = 7;

// The game's pictures: none until LoadKRAXImages fills them, never replaced
// after that.
struct GameImages
{
    // Indexed by id from 0, while the file names count from 1: id 0 is "BGPattern 01.png".
    std::array<PictureRef, kPatternCount> bgPatterns;
    std::array<PictureRef, kBorderCount> borders;
    std::array<PictureRef, kEnemyCount> enemies;
    PictureRef fixedBlocks;
    PictureRef breakableBlocks;
    PictureRef player1;
    PictureRef player2;
    PictureRef coin;
    PictureRef teleporter;
    PictureRef headBossActualSize;
    PictureRef headBossTiny;
};

GameImages& images()
{
    // Made empty on the first call, so it exists however early a getter is used.
    static GameImages loaded;
    return loaded;
}

PictureRef& enemy(char kind)
{
    // The kind must be an upper-case letter from 'A' to 'J', giving 0 to 9; another character
    // would index outside the array, so callers check first.
    return images().enemies[std::size_t(kind - 'A')];
}

QString numbered(const char* stem, int number)
{
    // The number is padded with zeros to two digits, so "Border" and 3 give "KRAX Graphics/Border
    // 03.png".
    return QStringLiteral("KRAX Graphics/%1 %2.png")
        .arg(QLatin1String(stem))
        .arg(number, 2, 10, QLatin1Char('0'));
}

QString graphic(const QString& name)
{
    return QStringLiteral("KRAX Graphics/") + name + QStringLiteral(".png");
}

QString enemySheet(char kind)
{
    return graphic(QStringLiteral("Enemy ") + QLatin1Char(kind));
}

PictureRef errorPicture()
{
    return app::ProgramPictures::picErrorCube();
}

// A new 32 by 32 picture holding the block of the sheet whose top-left corner
// is (x, y), transparency and all; whatever of the block lies outside the
// sheet is transparent.
PictureRef tile(const PictureRef& sheet, int x, int y)
{
    // The sheet is empty as long as its picture has not been loaded.
    if (!sheet)
        return errorPicture();
    QImage block = sheet->image().copy(x, y, kTileSize, kTileSize);
    if (block.isNull())
        return errorPicture();
    // The copy has the sheet's format, premultiplied with an alpha channel,
    // so the tile carries the sheet's mask over.
    PictureRef cut = graphics::Picture::fromImage(block);
    return cut ? cut : errorPicture();
}

} // namespace

bool LoadKRAXGraphic(PictureRef& picture, const QString& path)
{
    app::App* application = app::App::Instance();
    QStringList names{QStringLiteral("Contents"), QStringLiteral("Resources")};
    // Each part of the path becomes a name of its own: "KRAX Graphics/Coin.png" is looked up as
    // Contents, Resources, KRAX Graphics, Coin.png.
    names += path.split(QLatin1Char('/'));
    const std::optional<platform::FolderItem> file = foundation::FolderItemExtension::GetSubFolderItem(
        application ? application->KRAXApp() : std::nullopt, names);
    if (!file || !file->exists()) {
        platform::SystemLog::write(QStringLiteral("Missing KRAX Image: ") + path);
        return false;
    }

    // Only the PNG reader is asked, never the detection of other formats;
    // it refuses a damaged file (bad checksums, cut short) as no PNG at all.
    QImageReader reader(file->path(), "png");
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    if (image.isNull()) {
        platform::SystemLog::write(QStringLiteral("Required image not a PNG: ") + path);
        return false;
    }

    // Made with an alpha channel always, so that every sheet carries its mask.
    PictureRef loaded =
        graphics::Picture::fromImage(image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    if (!loaded) {
        platform::SystemLog::write(QStringLiteral("Low memory failure with required PNG: ") + path);
        return false;
    }
    // The caller's picture changes only here, so a failed load leaves it as it was.
    picture = std::move(loaded);
    return true;
}

bool LoadKRAXImages()
{
    // Loading stops at the first picture that fails. Those loaded before it stay in the store, and
    // a later call starts again from the first.
    GameImages& loaded = images();
    for (int index = 0; index < kPatternCount; ++index) {
        if (!LoadKRAXGraphic(loaded.bgPatterns[std::size_t(index)], numbered("BGPattern", index + 1)))
            return false;
    }
    for (int index = 0; index < kBorderCount; ++index) {
        if (!LoadKRAXGraphic(loaded.borders[std::size_t(index)], numbered("Border", index + 1)))
            return false;
    }
    if (!LoadKRAXGraphic(loaded.breakableBlocks, graphic(QStringLiteral("Breakable Blocks"))) ||
        !LoadKRAXGraphic(loaded.coin, graphic(QStringLiteral("Coin"))) ||
        !LoadKRAXGraphic(loaded.fixedBlocks, graphic(QStringLiteral("Fixed Blocks"))))
        return false;
    // The enemies come in three groups, G J E C, then B I H A D, then F, which together make up
    // all ten. The order decides which of several missing files is the one logged.
    for (const char kind : {'G', 'J', 'E', 'C'}) {
        if (!LoadKRAXGraphic(enemy(kind), enemySheet(kind)))
            return false;
    }
    // The player icons lie directly in Resources, not in the "KRAX Graphics" folder, so graphic()
    // is not used for them.
    if (!LoadKRAXGraphic(loaded.player1, QStringLiteral("player1_icon.png")) ||
        !LoadKRAXGraphic(loaded.player2, QStringLiteral("player2_icon.png")))
        return false;
    for (const char kind : {'B', 'I', 'H', 'A', 'D'}) {
        if (!LoadKRAXGraphic(enemy(kind), enemySheet(kind)))
            return false;
    }
    if (!LoadKRAXGraphic(loaded.teleporter, graphic(QStringLiteral("Teleporter"))) ||
        !LoadKRAXGraphic(enemy('F'), enemySheet('F')) ||
        !LoadKRAXGraphic(loaded.headBossActualSize, graphic(QStringLiteral("Head Boss"))))
        return false;

    // The small boss has no file of its own: it is scaled from the full-size picture, so this must
    // come after that load.
    loaded.headBossTiny = graphics::ExtensionGraphics::ScaleTVX(loaded.headBossActualSize, kTileSize,
                                                                kTileSize, false, false, false, true);
    return true;
}

PictureRef GetBackground(qint32 id)
{
    if (id < 0 || id >= kPatternCount)
        return errorPicture();
    const PictureRef& pattern = images().bgPatterns[std::size_t(id)];
    // The pattern is given whole, not cut to a tile like the blocks.
    return pattern ? pattern : errorPicture();
}

PictureRef GetFixedBlock(qint32 id)
{
    if (id < 0 || id >= kFixedBlockCount)
        return errorPicture();
    // The blocks lie side by side in one row: id 3 starts at x = 96.
    return tile(images().fixedBlocks, kTileSize * id, 0);
}

PictureRef GetBreakableBlock(qint32 id)
{
    // Only multiples of 4 name a block, so 12 is accepted and 13 is not.
    if (id < 0 || id > kLastBreakableBlockID || id % kBreakableBlockStep != 0)
        return errorPicture();
    // The blocks are stacked in one column: id 12 is the fourth, 12 / 4 = 3, and starts at y = 96.
    return tile(images().breakableBlocks, 0, kTileSize * (id / kBreakableBlockStep));
}

PictureRef GetBorder(qint32 sheet, qint32 piece)
{
    const GameImages& loaded = images();
    PictureRef source;
    if (sheet >= 0 && sheet < kBorderCount)
        source = loaded.borders[std::size_t(sheet)];
    else if (sheet == kBorderSheetEnemyI)
        source = enemy('I');
    else if (sheet == kBorderSheetEnemyJ)
        source = enemy('J');
    else if (sheet == kBorderSheetBoss)
        source = loaded.headBossTiny;
    else
        return errorPicture();
    // Piece 3 starts at x = 96. A piece outside 1 to 7 is not refused but gives the first one, at
    // x = 0.
    const int x = piece >= 1 && piece <= kLastBorderPiece ? kTileSize * piece : 0;
    return tile(source, x, 0);
}

PictureRef GetSprite(const QString& code, const KRAXDaror* level)
{
    // An empty code or one of several characters names no sprite. This also keeps at(0) below
    // within the string.
    if (code.size() != 1)
        return errorPicture();
    // Letter case does not matter: "c" gives enemy C and "x" the first player.
    const QChar character = code.at(0).toUpper();
    const GameImages& loaded = images();
    // This range check is what makes the call of enemy() valid.
    if (character >= QLatin1Char('A') && character <= QLatin1Char('J'))
        return tile(enemy(char(character.unicode())), 0, 0);
    switch (character.unicode()) {
    case '*':
        return tile(loaded.headBossTiny, 0, 0);
    case 'X':
        return tile(loaded.player1, 0, 0);
    case 'Y':
        return tile(loaded.player2, 0, 0);
    case '3':
        return tile(loaded.coin, 0, 0);
    case '+':
        return tile(loaded.teleporter, 0, 0);
    // The codes 1, 2 and 0 look different from level to level, so they need one. With a
    // BreakableBlockID of 8, for example, "2" gives the block at y = 64.
    case '1':
        return level ? GetFixedBlock(level->FixedBlockID) : errorPicture();
    case '2':
        return level ? GetBreakableBlock(level->BreakableBlockID) : errorPicture();
    case '0':
        return level ? GetBackground(level->BGPatternID) : errorPicture();
    default:
        return errorPicture();
    }
}

PictureRef picHeadBossActualSize()
{
    // Handed out as stored: before loading this is an empty reference, not the error picture.
    return images().headBossActualSize;
}

PictureRef picHeadBossTiny()
{
    return images().headBossTiny;
}

namespace testing {

void ForgetImages()
{
    // Assigning a fresh record empties every picture at once, as before the first load.
    images() = GameImages();
}

} // namespace testing

} // namespace krax::daror::KRAXCore
