/*
 * Ties the path of each image to its size, its transparency and the artist that draws it. The
 * paths are built by a few small helpers, and the lookups compare against the same helpers'
 * results, so listing and lookup agree on the spelling. There is no central table: a new image
 * needs an entry in imagePaths, imageSize and render, and in hasTransparency too if it is opaque.
 */
#include "samplegame/SampleGameArt.h"

#include "samplegame/BlockArtist.h"
#include "samplegame/BorderArtist.h"
#include "samplegame/CharacterArtist.h"
#include "samplegame/EnemyArtist.h"
#include "samplegame/FloorArtist.h"
#include "samplegame/ItemArtist.h"

namespace krax::tools {
namespace {

const QString kGraphics = QStringLiteral("KRAX Graphics");

QString graphic(const QString& name)
{
    return kGraphics + QLatin1Char('/') + name + QStringLiteral(".png");
}

QString numbered(const QString& stem, int number)
{
    // Pads to two digits: "Border" and 3 give "KRAX Graphics/Border 03.png".
    return graphic(stem + QLatin1Char(' ') + QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0')));
}

QString enemy(int index)
{
    // Index 0 is "Enemy A", so the scheme works for up to 26 kinds.
    return graphic(QStringLiteral("Enemy ") + QChar(QLatin1Char('A' + index)));
}

// Index of `path` among the numbered files `stem 01` .., or -1.
int numberedIndex(const QString& path, const QString& stem, int count)
{
    // Builds each valid name and compares it whole instead of parsing digits, so "Border 3.png"
    // without the zero gives -1. Names count from 1 but the result counts from 0: "Border 03.png"
    // gives 2.
    for (int i = 0; i < count; ++i) {
        if (path == numbered(stem, i + 1))
            return i;
    }
    return -1;
}

int enemyIndex(const QString& path)
{
    for (int i = 0; i < EnemyArtist::kKindCount; ++i) {
        if (path == enemy(i))
            return i;
    }
    return -1;
}

const QSize kTile(32, 32);
const QSize kStrip(256, 32);

} // namespace

QString SampleGameArt::graphicsFolder()
{
    return kGraphics;
}

QStringList SampleGameArt::imagePaths()
{
    // The icons lie directly in the resources folder, so they do not go through graphic().
    QStringList paths = {QStringLiteral("player1_icon.png"), QStringLiteral("player2_icon.png")};
    for (int i = 1; i <= FloorArtist::kPatternCount; ++i)
        paths << numbered(QStringLiteral("BGPattern"), i);
    for (int i = 1; i <= BorderArtist::kSheetCount; ++i)
        paths << numbered(QStringLiteral("Border"), i);
    paths << graphic(QStringLiteral("Fixed Blocks")) << graphic(QStringLiteral("Breakable Blocks"))
          << graphic(QStringLiteral("Coin")) << graphic(QStringLiteral("Teleporter"))
          << graphic(QStringLiteral("Head Boss"));
    // Counts from 0, unlike the numbered loops above, because enemy() adds the index to 'A'.
    for (int i = 0; i < EnemyArtist::kKindCount; ++i)
        paths << enemy(i);
    return paths;
}

QSize SampleGameArt::imageSize(const QString& path)
{
    if (path == QLatin1String("player1_icon.png") || path == QLatin1String("player2_icon.png"))
        return kTile;
    if (numberedIndex(path, QStringLiteral("BGPattern"), FloorArtist::kPatternCount) >= 0)
        return kTile;
    if (numberedIndex(path, QStringLiteral("Border"), BorderArtist::kSheetCount) >= 0)
        return kStrip;
    if (path == graphic(QStringLiteral("Fixed Blocks")) || path == graphic(QStringLiteral("Coin")) ||
        path == graphic(QStringLiteral("Teleporter")) || enemyIndex(path) >= 0)
        return kStrip;
    // 32 wide and 256 high: this sheet runs downwards, not across.
    if (path == graphic(QStringLiteral("Breakable Blocks")))
        return kStrip.transposed();
    // 96 by 96, three tiles each way, like the boss's 3 by 3 cells in a level grid.
    if (path == graphic(QStringLiteral("Head Boss")))
        return kTile * 3;
    // A default QSize is -1 by -1 and so invalid, which hasTransparency relies on.
    return {};
}

bool SampleGameArt::hasTransparency(const QString& path)
{
    if (numberedIndex(path, QStringLiteral("BGPattern"), FloorArtist::kPatternCount) >= 0 ||
        numberedIndex(path, QStringLiteral("Border"), BorderArtist::kSheetCount) >= 0 ||
        path == graphic(QStringLiteral("Fixed Blocks")))
        return false;
    // The opaque files have already returned, so a valid size here means one of the remaining
    // images; an unknown path gives false.
    return imageSize(path).isValid();
}

QImage SampleGameArt::render(const QString& path)
{
    if (path == QLatin1String("player1_icon.png"))
        return CharacterArtist::playerIcon(1);
    if (path == QLatin1String("player2_icon.png"))
        return CharacterArtist::playerIcon(2);
    // The artist gets the index counted from 0, so "BGPattern 01.png" draws pattern 0.
    if (const int i = numberedIndex(path, QStringLiteral("BGPattern"), FloorArtist::kPatternCount); i >= 0)
        return FloorArtist::pattern(i);
    if (const int i = numberedIndex(path, QStringLiteral("Border"), BorderArtist::kSheetCount); i >= 0)
        return BorderArtist::sheet(i);
    // EnemyArtist is asked by letter, so the index is turned back into one: 2 becomes 'C'.
    if (const int i = enemyIndex(path); i >= 0)
        return EnemyArtist::sheet(QChar(QLatin1Char('A' + i)));
    if (path == graphic(QStringLiteral("Fixed Blocks")))
        return BlockArtist::fixedBlocks();
    if (path == graphic(QStringLiteral("Breakable Blocks")))
        return BlockArtist::breakableBlocks();
    if (path == graphic(QStringLiteral("Coin")))
        return ItemArtist::coinSheet();
    if (path == graphic(QStringLiteral("Teleporter")))
        return ItemArtist::teleporterSheet();
    if (path == graphic(QStringLiteral("Head Boss")))
        return CharacterArtist::headBoss();
    // SampleGameWriter::writeImage reports a null image as an error, so a path listed in
    // imagePaths but not handled here makes the write fail.
    return {};
}

} // namespace krax::tools
