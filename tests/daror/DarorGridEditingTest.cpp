// The editor window's level display, grid painting and cell editing, border
// frame, tool chest and level-property buttons, with the sample game's artwork.

#include "EditorFixture.h"
#include "app/ProgramPictures.h"
#include "controls/sidebar_listbox/SidebarListbox.h"
#include "controls/text/TextFieldUndo.h"
#include "daror/BossCellInfo.h"
#include "daror/KRAXCoreImages.h"
#include "daror/wndDarorEditor.h"
#include "graphics/Graphics.h"

#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

using krax::daror::BevelButton;
using krax::daror::BossCellInfo;
using krax::daror::KRAXDaror;
using krax::daror::wndDarorEditor;
namespace KRAXCore = krax::daror::KRAXCore;

namespace {

using krax::test::kPixelFormat;
// The codes of the tool chest's 18 buttons, one character each. Tests walk this string to visit
// every tool, and the order matters where a test relies on which tool was chosen last.
const QString kTools = QStringLiteral("XY+321ABCDEFGHIJ*0");

// One cell and its code. Rows run from 0 to 12 and columns from 0 to 14.
struct Code
{
    int row;
    int column;
    QString code;
};

// A grid of empty floor with the codes in their cells.
QString gridWith(const std::vector<Code>& codes)
{
    KRAXDaror level;
    // Starts from floor everywhere instead of the default grid, so that the codes named by the
    // test are the sole contents.
    level.GridDescString = QString(KRAXDaror::kCellCount, QLatin1Char('0'));
    // Codes are set in the order given, and a refused cell fails the test, so a typing slip in a
    // test's table does not pass unseen.
    for (const Code& c : codes)
        EXPECT_TRUE(level.SetCellAt(c.row, c.column, c.code)) << c.row << "," << c.column;
    return level.GridDescString;
}

QImage converted(const QImage& image)
{
    // QImage's comparison also looks at the pixel format, so both sides of a comparison are
    // brought to one format first.
    return image.convertToFormat(kPixelFormat);
}

QImage iconImage(const QAbstractButton* button)
{
    return converted(button->icon().pixmap(QSize(32, 32)).toImage());
}

// The widget drawn offscreen, on black.
QImage rendered(QWidget* widget)
{
    QImage image(widget->size(), kPixelFormat);
    // A new QImage holds arbitrary pixels. Without the fill, parts that the widget leaves
    // unpainted would differ from run to run.
    image.fill(Qt::black);
    widget->render(&image);
    return image;
}

QImage cellOf(const QImage& grid, int row, int column)
{
    // Columns run along x and rows along y: row 2, column 7 is the square that starts at x = 224,
    // y = 64.
    return grid.copy(32 * column, 32 * row, 32, 32);
}

// The first pixel of the picture whose alpha is the given one.
std::optional<QPoint> pixelWithAlpha(const QImage& image, int alpha)
{
    // Searches row by row from the top. The result is empty when no pixel has that alpha, so
    // callers test it before use.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) == alpha)
                return QPoint(x, y);
    return std::nullopt;
}

class DarorGridEditingTest : public krax::test::EditorArtworkTest
{
protected:
    // A set-up window whose only level holds the grid, unchanged.
    std::unique_ptr<wndDarorEditor> editorShowing(const QString& grid)
    {
        // The order matters. SetupWindow creates the blank level that receives the grid,
        // DisplayDaror then carries the grid to the list box, and the changed flag is cleared last
        // so that a later mark comes from the test's own action.
        auto editor = krax::test::newEditor();
        editor->SetupWindow(std::nullopt, false);
        editor->xLevels[0].GridDescString = grid;
        editor->DisplayDaror(0);
        editor->setWindowModified(false);
        return editor;
    }

    static void chooseTool(wndDarorEditor& editor, const QString& code)
    {
        editor.ToolchestButtonForCode(code.at(0))->click();
        // A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_EQ(editor.Tool(), code);
    }

    static void clickCell(wndDarorEditor& editor, int row, int column)
    {
        // Calls the handler directly, without a mouse event, so any cell can be reached in the
        // same way. False leaves the event to the list box.
        EXPECT_FALSE(editor.lstLines_CellClick(*editor.lstLines(), row, column, 10, 10))
            << "the list box goes on with its own click handling";
    }

    static const BossCellInfo* bossAt(const wndDarorEditor& editor, int row, int column)
    {
        // Null means that the cell's tag is not a boss; the cell then carries a code, which codeAt
        // reads.
        return editor.lstLines()->CellTag(row, column).object<BossCellInfo>();
    }

    static QString codeAt(const wndDarorEditor& editor, int row, int column)
    {
        // The tag is a copy; the text it holds lives only as long as it does.
        const krax::foundation::Variant tag = editor.lstLines()->CellTag(row, column);
        const auto* text = tag.as<krax::foundation::Text>();
        return text ? text->toString() : QStringLiteral("<none>");
    }

    // The folder where the program looks for its own pictures; the eraser test saves one there.
    QString resourcesFolder() const { return homePath() + "/program/share/krax-daror-editor"; }
};

// --- Cell clicks ---

struct ClickCase
{
    // One click: the grid before it, the tool in hand, the cell clicked and the whole grid
    // expected after it. Comparing whole grids also catches changes in cells far from the click.
    const char* what;
    QString before;
    QString tool;
    int row;
    int column;
    QString after;
};

TEST_F(DarorGridEditingTest, ACellClickPlacesTheToolUnderThePlacementRules)
{
    // This character takes two UTF-16 units but fills one cell. Code that took each unit for a
    // cell would shift all that follows by one.
    const QString face = QString::fromUcs4(U"\U0001F600");
    // A complete grid of 195 floor cells, so whatever is appended lies past the last cell.
    const QString floor(KRAXDaror::kCellCount, QLatin1Char('0'));
    // A boss covers three rows and three columns from its top-left cell, as far as the grid
    // reaches. Placed at 5,5 it takes rows and columns 5 to 7, so the codes at 6,6 and 7,7 go and
    // the one at 8,8 stays. At 0,13 it takes columns 13 and 14 of rows 0 to 2. The enemy at 1,0
    // follows directly after 0,14 in the text and would be lost if the area wrapped. Placing a
    // player first clears that player's other cells, in either letter case; touching a boss
    // removes all of it.
    const std::vector<ClickCase> cases{
        {"coin on empty floor", gridWith({}), "3", 4, 4, gridWith({{4, 4, "3"}})},
        {"player one moves", gridWith({{0, 0, "X"}, {12, 14, "Y"}}), "X", 3, 3,
         gridWith({{3, 3, "X"}, {12, 14, "Y"}})},
        {"player two moves", gridWith({{0, 0, "X"}, {12, 14, "Y"}}), "Y", 3, 3,
         gridWith({{0, 0, "X"}, {3, 3, "Y"}})},
        {"two players from a file stay until one is placed", gridWith({{0, 0, "X"}, {1, 1, "X"}}), "3", 4, 4,
         gridWith({{0, 0, "X"}, {1, 1, "X"}, {4, 4, "3"}})},
        {"a lower-case player counts when cleared", gridWith({{0, 0, "X"}, {1, 1, "x"}, {2, 2, "X"}}), "X", 5,
         5, gridWith({{5, 5, "X"}})},
        {"player one on player two", gridWith({{0, 0, "X"}, {12, 14, "Y"}}), "X", 12, 14,
         gridWith({{12, 14, "X"}})},
        {"eraser on a boss body", gridWith({{2, 2, "*"}}), "0", 3, 4, gridWith({})},
        {"player on a boss body", gridWith({{2, 2, "*"}, {0, 0, "X"}}), "X", 4, 4, gridWith({{4, 4, "X"}})},
        {"enemy on a boss's top-left cell", gridWith({{2, 2, "*"}}), "A", 2, 2, gridWith({{2, 2, "A"}})},
        {"boss over a coin and player one", gridWith({{6, 6, "3"}, {7, 7, "X"}, {8, 8, "2"}}), "*", 5, 5,
         gridWith({{5, 5, "*"}, {8, 8, "2"}})},
        {"boss at column 13", gridWith({{0, 14, "3"}, {2, 13, "1"}, {3, 13, "2"}, {1, 0, "A"}}), "*", 0, 13,
         gridWith({{0, 13, "*"}, {3, 13, "2"}, {1, 0, "A"}})},
        {"boss at column 14", gridWith({{1, 14, "3"}, {1, 0, "A"}}), "*", 0, 14,
         gridWith({{0, 14, "*"}, {1, 0, "A"}})},
        {"boss at row 11", gridWith({{12, 2, "3"}, {10, 0, "3"}}), "*", 11, 0,
         gridWith({{11, 0, "*"}, {10, 0, "3"}})},
        {"boss at row 12, column 14", gridWith({{12, 13, "3"}, {12, 14, "Y"}}), "*", 12, 14,
         gridWith({{12, 14, "*"}, {12, 13, "3"}})},
        {"boss touching another boss removes it whole", gridWith({{0, 0, "*"}, {0, 5, "3"}}), "*", 2, 2,
         gridWith({{2, 2, "*"}, {0, 5, "3"}})},
        {"boss on a boss erases what it hid", gridWith({{3, 3, "*"}, {4, 4, "3"}}), "*", 3, 3,
         gridWith({{3, 3, "*"}})},
        {"overlapping bosses: a shared cell removes the later boss",
         gridWith({{0, 0, "*"}, {1, 1, "*"}, {1, 2, "3"}}), "3", 1, 1, gridWith({{0, 0, "*"}, {1, 1, "3"}})},
        {"overlapping bosses: a cell of the first alone removes the first",
         gridWith({{0, 0, "*"}, {1, 1, "*"}}), "0", 0, 2, gridWith({{1, 1, "*"}})},
        {"a code hidden under a boss goes at the next click", gridWith({{0, 0, "*"}, {1, 1, "3"}}), "3", 10,
         10, gridWith({{0, 0, "*"}, {10, 10, "3"}})},
        {"the same code again changes nothing", gridWith({{4, 4, "3"}}), "3", 4, 4, gridWith({{4, 4, "3"}})},
        {"a character outside the basic plane keeps its cell", gridWith({{0, 1, face}, {0, 2, "3"}}), "A", 0,
         3, gridWith({{0, 1, face}, {0, 2, "3"}, {0, 3, "A"}})},
        {"a grid cut short is completed with floor", QStringLiteral("X3"), "A", 0, 5,
         gridWith({{0, 0, "X"}, {0, 1, "3"}, {0, 5, "A"}})},
        {"codes beyond the last cell are dropped", floor + "XYZ", "A", 0, 5, gridWith({{0, 5, "A"}})},
    };
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new window per case, so no grid, tool or flag carries over from the case before.
        const auto editor = editorShowing(c.before);
        chooseTool(*editor, c.tool);
        clickCell(*editor, c.row, c.column);
        EXPECT_EQ(editor->xLevels[0].GridDescString, c.after);
        // This holds also for the case where the same code is placed again and the grid stays
        // equal.
        EXPECT_TRUE(editor->isWindowModified()) << "every click marks the set changed";
        EXPECT_EQ(editor->Tool(), c.tool);
        EXPECT_EQ(editor->CurrentDaror(), 0);
    }
}

TEST_F(DarorGridEditingTest, ABossPlacedAtRowFiveColumnFiveStandsAtPositionEighty)
{
    const auto editor = editorShowing(gridWith({{6, 6, "3"}, {7, 7, "X"}}));
    chooseTool(*editor, "*");
    clickCell(*editor, 5, 5);
    const QString& grid = editor->xLevels[0].GridDescString;
    // Cells are stored row by row with 15 to a row, so row 5, column 5 is at 5 * 15 + 5 = 80.
    EXPECT_EQ(grid.indexOf('*'), 80);
    EXPECT_EQ(grid.count('*'), 1);
    // The boss is stored as one character in its top-left cell. The coin and the player it covered
    // became floor, so all other cells read '0'.
    EXPECT_EQ(grid.count('0'), KRAXDaror::kCellCount - 1);
    // The display shows the new boss over its whole area at once.
    for (int r = 5; r < 8; ++r)
        for (int c = 5; c < 8; ++c)
            ASSERT_NE(bossAt(*editor, r, c), nullptr) << r << "," << c;
}

TEST_F(DarorGridEditingTest, AMouseClickOnTheGridEditsTheCellUnderIt)
{
    const auto editor = editorShowing(gridWith({}));
    chooseTool(*editor, "3");
    // The point is the middle of the cell: x = 32 * 7 + 16 = 240, y = 32 * 2 + 16 = 80. The event
    // goes to the viewport, the widget inside the scroll area that receives the mouse.
    QTest::mouseClick(editor->lstLines()->viewport(), Qt::LeftButton, {}, QPoint(32 * 7 + 16, 32 * 2 + 16));
    EXPECT_EQ(editor->xLevels[0].GridDescString, gridWith({{2, 7, "3"}}));
    EXPECT_TRUE(editor->isWindowModified());
    // No DisplayDaror call comes in between, so the click itself has to bring the cell up to date.
    EXPECT_EQ(cellOf(renderGrid(*editor), 2, 7), expectedCell(editor->xLevels[0], "3"));
}

// --- Display ---

TEST_F(DarorGridEditingTest, BossesTagTheCellsTheyCoverAndTheLaterBossWins)
{
    // A cell and the boss expected to own it, given by that boss's top-left cell. When primaryRow
    // is -1 the cell must be floor and primaryColumn is not read.
    struct Owner
    {
        int row;
        int column;
        int primaryRow; // -1: the cell carries its code
        int primaryColumn;
    };
    struct DisplayCase
    {
        const char* what;
        QString grid;
        std::vector<Owner> cells;
    };
    // Bosses at 0,0 and 1,1 share the four cells from 1,1 to 2,2. The later one in reading order
    // gets them, which leaves the first with its five outer cells.
    const std::vector<DisplayCase> cases{
        {"boss in the top-left corner",
         gridWith({{0, 0, "*"}}),
         {{0, 0, 0, 0}, {0, 2, 0, 0}, {2, 0, 0, 0}, {2, 2, 0, 0}, {0, 3, -1, 0}, {3, 0, -1, 0}}},
        {"boss at column 13 is cut off, not wrapped",
         gridWith({{0, 13, "*"}}),
         {{0, 13, 0, 13}, {0, 14, 0, 13}, {2, 14, 0, 13}, {0, 12, -1, 0}, {1, 0, -1, 0}, {3, 13, -1, 0}}},
        {"boss in the bottom-right cell", gridWith({{12, 14, "*"}}), {{12, 14, 12, 14}, {12, 13, -1, 0}}},
        {"a coin inside a boss area", gridWith({{5, 5, "*"}, {6, 6, "3"}}), {{6, 6, 5, 5}}},
        {"two bosses overlapping",
         gridWith({{0, 0, "*"}, {1, 1, "*"}}),
         {{1, 1, 1, 1},
          {1, 2, 1, 1},
          {2, 1, 1, 1},
          {2, 2, 1, 1},
          {0, 0, 0, 0},
          {0, 1, 0, 0},
          {0, 2, 0, 0},
          {1, 0, 0, 0},
          {2, 0, 0, 0},
          {3, 3, 1, 1}}},
    };
    for (const DisplayCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto editor = editorShowing(c.grid);
        for (const Owner& o : c.cells) {
            SCOPED_TRACE(testing::Message() << "cell " << o.row << "," << o.column);
            const BossCellInfo* boss = bossAt(*editor, o.row, o.column);
            if (o.primaryRow < 0) {
                EXPECT_EQ(boss, nullptr);
                EXPECT_EQ(codeAt(*editor, o.row, o.column), "0");
                continue;
            }
            ASSERT_NE(boss, nullptr);
            EXPECT_EQ(boss->PrimaryRow, o.primaryRow);
            EXPECT_EQ(boss->PrimaryColumn, o.primaryColumn);
            EXPECT_EQ(boss->CurrentRow, o.row);
            EXPECT_EQ(boss->CurrentColumn, o.column);
            // The block is the offset from the boss's top-left cell, with x taken from the columns
            // and y from the rows. Cell 2,1 of a boss at 1,1 shows block x = 0, y = 1.
            EXPECT_EQ(boss->DrawBlockX, o.column - o.primaryColumn);
            EXPECT_EQ(boss->DrawBlockY, o.row - o.primaryRow);
        }
    }
}

TEST_F(DarorGridEditingTest, DisplayClampsTheIndexAndShowsTheLevelEverywhereWithoutMarkingTheSetChanged)
{
    const auto editor = editorShowing(gridWith({}));
    // The list is refilled with twelve levels whose times are 101 to 112 and whose first cell is n
    // % 4, so the shown time and cell both tell which level is on display.
    editor->xLevels.clear();
    for (int n = 1; n <= 12; ++n) {
        KRAXDaror level;
        level.Time = 100 + n;
        level.GridDescString = gridWith({{0, 0, QString::number(n % 4)}});
        editor->xLevels.push_back(level);
    }
    struct Shown
    {
        qint32 asked;
        qint32 shown;
    };
    // Index -5 becomes 0, while 12, one past the end, and 1000 become 11. The run ends on level 0,
    // which the title checks further down count on.
    for (const Shown& s : {Shown{-5, 0}, Shown{1000, 11}, Shown{3, 3}, Shown{12, 11}, Shown{0, 0}}) {
        SCOPED_TRACE(s.asked);
        editor->DisplayDaror(s.asked);
        EXPECT_EQ(editor->CurrentDaror(), s.shown);
        // The jump field counts levels from 1, the index from 0.
        EXPECT_EQ(editor->txtJumpToDaror()->text(), QString::number(s.shown + 1));
        EXPECT_EQ(editor->txtTime()->text(), QString::number(101 + s.shown));
        // Filling the time field must not write back into the level, nor into the level shown
        // before.
        EXPECT_EQ(editor->xLevels[size_t(s.shown)].Time, 101 + s.shown);
        EXPECT_EQ(codeAt(*editor, 0, 0), QString::number((s.shown + 1) % 4));
        EXPECT_EQ(editor->windowTitle(), QStringLiteral("Daror Editor (Daror %1 of 12)[*]").arg(s.shown + 1));
        EXPECT_FALSE(editor->isWindowModified());
    }

    // The title bar marks unsaved changes; the window stays titled the same.
    ASSERT_NE(editor->windowHandle(), nullptr);
    // The native title has the placeholder resolved: nothing while unchanged and a star once
    // changed, whereas windowTitle() keeps "[*]" in both states.
    EXPECT_EQ(editor->windowHandle()->title(), "Daror Editor (Daror 1 of 12)");
    chooseTool(*editor, "3");
    clickCell(*editor, 1, 1);
    EXPECT_EQ(editor->windowHandle()->title(), "Daror Editor (Daror 1 of 12)*");

    // With a file, the title begins with the file's name.
    editor->SetWindowFileTVX(krax::platform::FolderItem(homePath() + "/My Levels.plist"));
    // The title is checked after a new display, which builds it from the file name, the position
    // and the number of levels.
    editor->DisplayDaror(1);
    EXPECT_EQ(editor->windowTitle(), "My Levels.plist (Daror 2 of 12)[*]");
}

TEST_F(DarorGridEditingTest, AGridTextOfTheWrongLengthIsShownWithoutShiftingAndLeftAsItIs)
{
    // Cut short: the missing cells show empty floor.
    auto editor = editorShowing(QStringLiteral("X3*"));
    EXPECT_EQ(codeAt(*editor, 0, 0), "X");
    EXPECT_EQ(codeAt(*editor, 0, 1), "3");
    EXPECT_NE(bossAt(*editor, 1, 3), nullptr) << "the boss in the last cell given still covers its area";
    EXPECT_EQ(codeAt(*editor, 12, 14), "0");
    EXPECT_EQ(editor->xLevels[0].GridDescString, "X3*") << "showing a level does not change it";
    const KRAXDaror& level = editor->xLevels[0];
    EXPECT_EQ(cellOf(renderGrid(*editor), 12, 14), expectedCell(level, "0"));

    // Too long: only the grid's cells are shown.
    editor = editorShowing(gridWith({{12, 14, "Y"}}) + "ABC");
    EXPECT_EQ(codeAt(*editor, 12, 14), "Y");
    // The three extra characters stay in the text, 198 in all; they are dropped at an edit, not by
    // showing the level.
    EXPECT_EQ(editor->xLevels[0].GridDescString.size(), KRAXDaror::kCellCount + 3);
}

// --- Painting ---

TEST_F(DarorGridEditingTest, TheGridDrawsFloorSpritesBossBlocksAndTheErrorPicture)
{
    const QString face = QString::fromUcs4(U"\U0001F600");
    // Fifteen codes, one for each column of row 0, so a code's place in this text is its column.
    const QString row0 = QStringLiteral("0123+XYABCDEFGH");
    std::vector<Code> codes;
    for (int c = 0; c < row0.size(); ++c)
        codes.push_back({0, c, row0.mid(c, 1)});
    codes.insert(codes.end(),
                 {{1, 0, "I"}, {1, 1, "J"}, {1, 2, "a"}, {1, 3, "?"}, {1, 4, face}, {5, 5, "*"}});
    auto editor = editorShowing(gridWith(codes));
    KRAXDaror& level = editor->xLevels[0];
    // Styles other than those of a new level, so drawing with the default ones would be noticed.
    level.BGPatternID = 3;
    level.FixedBlockID = 2;
    level.BreakableBlockID = 8;
    // The styles changed after the helper had shown the level, so it has to be shown again.
    editor->DisplayDaror(0);
    const QImage grid = renderGrid(*editor);
    // One cell's worth of the floor picture, used below wherever floor should shine through.
    const QImage floor = converted(KRAXCore::GetSprite("0", &level)->image().copy(0, 0, 32, 32));

    for (const Code& c : codes) {
        // These three are not drawn from a sprite of their own code, so they are checked
        // separately below.
        if (c.code == "?" || c.code == face || c.code == "*")
            continue;
        EXPECT_EQ(cellOf(grid, c.row, c.column), expectedCell(level, c.code)) << c.code.toStdString();
    }

    // Through a sprite's transparent pixels the floor shows; its opaque ones cover it.
    const QImage coin = converted(KRAXCore::GetSprite("3", &level)->image());
    const std::optional<QPoint> clear = pixelWithAlpha(coin, 0);
    const std::optional<QPoint> solid = pixelWithAlpha(coin, 255);
    // Both pixels must exist before they are used; without either one the two comparisons would
    // say nothing.
    ASSERT_TRUE(clear && solid) << "the sample coin has transparent and opaque pixels";
    EXPECT_EQ(cellOf(grid, 0, 3).pixel(*clear), floor.pixel(*clear));
    EXPECT_EQ(cellOf(grid, 0, 3).pixel(*solid), coin.pixel(*solid));

    // The boss: each of its nine cells shows its own block of the full-size
    // picture over the floor.
    const QImage boss = converted(KRAXCore::picHeadBossActualSize()->image());
    // Nine blocks of 32 pixels, three by three, need a picture of at least 96 by 96.
    ASSERT_GE(boss.width(), 96);
    ASSERT_GE(boss.height(), 96);
    for (int dy = 0; dy < 3; ++dy)
        for (int dx = 0; dx < 3; ++dx) {
            // Block dx = 2, dy = 1 starts at x = 64, y = 32 of the picture and belongs in the cell
            // two to the right of the boss's corner and one below it.
            const QImage block = boss.copy(32 * dx, 32 * dy, 32, 32);
            const QImage shown = cellOf(grid, 5 + dy, 5 + dx);
            // A block may lack a fully opaque or a fully transparent pixel, so each check runs
            // only where the block has one.
            if (const std::optional<QPoint> opaque = pixelWithAlpha(block, 255)) {
                EXPECT_EQ(shown.pixel(*opaque), block.pixel(*opaque)) << dx << "," << dy;
            }
            if (const std::optional<QPoint> see = pixelWithAlpha(block, 0)) {
                EXPECT_EQ(shown.pixel(*see), floor.pixel(*see)) << dx << "," << dy;
            }
        }
    // A transparent pixel somewhere in the nine blocks means that the comparison with the floor
    // ran at least once.
    ASSERT_TRUE(pixelWithAlpha(boss.copy(0, 0, 96, 96), 0)) << "the sample boss has transparent pixels";
    EXPECT_EQ(cellOf(grid, 8, 5), expectedCell(level, "0")) << "below the boss lies plain floor";

    // An unknown code and a character outside the basic plane show the error
    // picture (the fixture's opaque magenta square) over the floor.
    for (const int column : {3, 4}) {
        const QImage shown = cellOf(grid, 1, column);
        // Two opposite corners are compared, so a picture covering just part of the cell would be
        // noticed.
        EXPECT_EQ(QColor(shown.pixel(0, 0)), QColor(Qt::magenta)) << column;
        EXPECT_EQ(QColor(shown.pixel(31, 31)), QColor(Qt::magenta)) << column;
    }
}

TEST_F(DarorGridEditingTest, ThePainterDrawsNothingOutsideTheGridsRowsAndColumns)
{
    const auto editor = editorShowing(gridWith({{0, 0, "X"}}));
    QImage cell(32, 32, kPixelFormat);
    // One step past each side of the grid: right, left, bottom and top.
    for (const auto& [row, column] : {std::pair{0, 15}, {0, -1}, {13, 0}, {-1, 0}}) {
        // Cyan marks the untouched state; any floor or sprite drawn over the middle would change
        // it.
        cell.fill(Qt::cyan);
        krax::graphics::Graphics g(cell);
        // The handler reports the cell as dealt with even when it draws nothing.
        EXPECT_TRUE(editor->lstLines_CellBackgroundPaint(*editor->lstLines(), g, row, column));
        EXPECT_EQ(cell.pixel(16, 16), QColor(Qt::cyan).rgba()) << row << "," << column;
    }
    krax::graphics::Graphics g(cell);
    EXPECT_TRUE(editor->lstLines_CellBackgroundPaint(*editor->lstLines(), g, 0, 0));
    // The cell still held cyan from the loop, so equality shows that a painted cell is covered
    // completely.
    EXPECT_EQ(cell, expectedCell(editor->xLevels[0], "X"));
}

// --- Border frame ---

TEST_F(DarorGridEditingTest, TheBorderFrameShowsTheLevelsBorderSheet)
{
    const auto editor = editorShowing(gridWith({}));
    const auto sheetPiece = [this](int sheet, int x) {
        // BorderID counts from 0 and the file names from 1 with two digits: border 0 is "Border
        // 01.png", border 6 is "Border 07.png".
        const QImage image(homePath() +
                           QStringLiteral("/game/KRAX.app/Contents/Resources/KRAX Graphics/Border "
                                          "%1.png")
                               .arg(sheet + 1, 2, 10, QLatin1Char('0')));
        EXPECT_FALSE(image.isNull());
        return converted(image).copy(x, 0, 32, 32);
    };
    // The piece drawn once, or repeated along the canvas, over its background.
    const auto expected = [&editor](int index, const QImage& piece) {
        QWidget* canvas = editor->cvsDisplayBorderAt(index);
        QImage image(canvas->size(), kPixelFormat);
        // The canvas's own background goes underneath, so transparent parts of a piece compare
        // equal too.
        image.fill(canvas->palette().color(canvas->backgroundRole()));
        QPainter painter(&image);
        // Canvases 0 to 3 are edges and repeat the piece; 4 to 7 are corners and show it once.
        const bool edge = index < 4;
        for (int y = 0; y < image.height(); y += 32)
            for (int x = 0; x < image.width(); x += 32)
                if (edge || (x == 0 && y == 0))
                    painter.drawImage(QPoint(x, y), piece);
        return image;
    };
    // Canvas n takes the sheet's piece at x = 32 * n, so all eight pieces lie side by side in one
    // row of the sheet.
    const auto expectFrame = [&](int sheet) {
        SCOPED_TRACE(sheet);
        for (int index = 0; index < 8; ++index)
            EXPECT_EQ(rendered(editor->cvsDisplayBorderAt(index)),
                      expected(index, sheetPiece(sheet, 32 * index)))
                << "canvas " << index;
    };

    // BorderID 0: the top-left corner is the sheet's piece at x = 224, the top
    // edge its piece at x = 64, fifteen times.
    EXPECT_EQ(rendered(editor->cvsDisplayBorderAt(7)), expected(7, sheetPiece(0, 224)));
    const QImage top = rendered(editor->cvsDisplayBorderAt(2));
    ASSERT_EQ(top.size(), QSize(480, 32));
    // The canvas is 480 wide, so 480 / 32 = 15 pieces fit. Corner 7 serves here as a canvas of a
    // single cell, giving one piece over its background to compare with.
    for (int n = 0; n < 15; ++n)
        EXPECT_EQ(top.copy(32 * n, 0, 32, 32), expected(7, sheetPiece(0, 64))) << n;
    expectFrame(0);

    // Another border chosen for the level, or a level with another border.
    editor->cvsBorderAt(3)->click();
    expectFrame(3);
    KRAXDaror other;
    other.BorderID = 6;
    editor->xLevels.push_back(other);
    // The second level brings its own BorderID, so moving to it has to replace all eight pieces.
    editor->DisplayDaror(1);
    expectFrame(6);
}

// --- Tool chest ---

int pressedTools(const wndDarorEditor& editor)
{
    int pressed = 0;
    // Goes through every tool code, so a second button left pressed would raise the sum above 1.
    for (const QChar code : kTools)
        pressed += editor.ToolchestButtonForCode(code)->isChecked() ? 1 : 0;
    return pressed;
}

TEST_F(DarorGridEditingTest, ExactlyOneToolIsPressedAndItIsTheCurrentTool)
{
    const auto editor = editorShowing(gridWith({}));
    // A fresh window starts with the breakable-block tool.
    EXPECT_EQ(editor->Tool(), "2");
    EXPECT_TRUE(editor->ToolchestButtonForCode(u'2')->isChecked());
    EXPECT_EQ(pressedTools(*editor), 1);

    // The first three codes are added again at the end, so those tools are also chosen after all
    // others have been used. The last one is "+", which the check after the edit relies on.
    for (const QChar code : kTools + kTools.left(3)) {
        SCOPED_TRACE(QString(code).toStdString());
        BevelButton* button = editor->ToolchestButtonForCode(code);
        // A full press and release, as from a user, so the button's own toggling takes part.
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(editor->Tool(), QString(code));
        EXPECT_TRUE(button->isChecked());
        EXPECT_EQ(pressedTools(*editor), 1);
        // Clicking the tool that is already pressed keeps it.
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(button->isChecked());
        EXPECT_EQ(pressedTools(*editor), 1);
    }
    EXPECT_FALSE(editor->isWindowModified()) << "choosing a tool changes no level";

    // Moving between levels and editing keep the tool.
    editor->xLevels.push_back(KRAXDaror());
    editor->DisplayDaror(1);
    // The edit is made on the second level, after a display and with the last tool still in hand.
    clickCell(*editor, 3, 3);
    EXPECT_EQ(editor->Tool(), "+");
    EXPECT_EQ(pressedTools(*editor), 1);
}

TEST_F(DarorGridEditingTest, WhileALevelIsDisplayedTheToolAndPropertyControlsIgnoreTheirEvents)
{
    const auto editor = editorShowing(gridWith({}));
    KRAXDaror& level = editor->xLevels[0];
    // More than the time field's seven digits hold: the field shows what fits,
    // the level keeps its time.
    level.Time = 123456789;
    int raised = 0;
    // Showing a level sets the time field, which raises this signal in the middle of DisplayDaror.
    // The handlers called here therefore run while the display is still under way, and they must
    // do nothing.
    QObject::connect(editor->txtTime(), &krax::controls::TextFieldUndo::textChange, editor.get(), [&] {
        ++raised;
        editor->cvsToolchest_Action(*editor->ToolchestButtonForCode(u'3'), u'3');
        editor->cvsBackdrop_Action(*editor->cvsBackdropAt(4));
        editor->cvsBorder_Action(*editor->cvsBorderAt(4));
    });
    editor->DisplayDaror(0);
    // Without this the checks below would also pass if the signal had not come and no handler had
    // run.
    ASSERT_EQ(raised, 1);
    EXPECT_EQ(editor->Tool(), "2");
    EXPECT_EQ(pressedTools(*editor), 1);
    // Backdrop button 4 would have written 5 and border button 4 would have written 4, so the
    // defaults show that both were ignored.
    EXPECT_EQ(level.BGPatternID, 1);
    EXPECT_EQ(level.BorderID, 0);
    // The field can hold 1234567 at most. Had its text been taken back, the level would have lost
    // its last two digits.
    EXPECT_EQ(level.Time, 123456789);
    EXPECT_FALSE(editor->isWindowModified());
    EXPECT_TRUE(editor->cvsBackdropAt(0)->isChecked());
    EXPECT_FALSE(editor->cvsBackdropAt(4)->isChecked());
}

TEST_F(DarorGridEditingTest, TheBlockToolsShowTheLevelsStylesAndTheEraserItsOwnPicture)
{
    const auto editor = editorShowing(gridWith({}));
    BevelButton* fixed = editor->ToolchestButtonForCode(u'1');
    BevelButton* breakable = editor->ToolchestButtonForCode(u'2');
    BevelButton* eraser = editor->ToolchestButtonForCode(u'0');
    // The two block icons depend on the level's styles, so the expected pictures are made from the
    // given level.
    const auto expectBlockIcons = [&](const KRAXDaror& level) {
        EXPECT_EQ(iconImage(fixed), converted(KRAXCore::GetSprite("1", &level)->image()));
        EXPECT_EQ(iconImage(breakable), converted(KRAXCore::GetSprite("2", &level)->image()));
    };
    expectBlockIcons(editor->xLevels[0]);
    EXPECT_EQ(iconImage(editor->ToolchestButtonForCode(u'*')),
              converted(KRAXCore::picHeadBossTiny()->image()));
    // The coin looks the same in every style, so its picture is fetched without a level.
    EXPECT_EQ(iconImage(editor->ToolchestButtonForCode(u'3')),
              converted(KRAXCore::GetSprite("3", nullptr)->image()));

    // The fixture's resources hold no eraser picture: no icon, until there is one.
    EXPECT_TRUE(eraser->icon().isNull());
    QImage picture(32, 32, QImage::Format_ARGB32);
    picture.fill(Qt::green);
    ASSERT_TRUE(picture.save(resourcesFolder() + "/picIconEraser.png"));
    // The picture was saved after the window had been set up, so the display has to look for it
    // again and not settle for the earlier failure.
    editor->DisplayDaror(0);
    ASSERT_FALSE(eraser->icon().isNull());
    EXPECT_EQ(QColor(iconImage(eraser).pixel(16, 16)), QColor(Qt::green));

    // Another level shows its own styles; a style without a picture the error picture.
    KRAXDaror other;
    other.FixedBlockID = 5;
    other.BreakableBlockID = 20;
    editor->xLevels.push_back(other);
    editor->DisplayDaror(1);
    expectBlockIcons(other);
    // No picture exists for this style, so the icon has to change to the magenta error square and
    // not keep the one shown before.
    editor->xLevels[1].FixedBlockID = 9;
    editor->DisplayDaror(1);
    EXPECT_EQ(QColor(iconImage(fixed).pixel(16, 16)), QColor(Qt::magenta));
}

// --- Level-property buttons and time ---

TEST_F(DarorGridEditingTest, APropertyButtonWritesItsValueShowsPressedAndMarksTheSetChanged)
{
    // One group of eight buttons: how to get a button by its index, which level field it writes,
    // and the value that button i stands for. Pointers to members let the same steps run for all
    // four groups.
    struct Column
    {
        const char* what;
        BevelButton* (wndDarorEditor::*member)(qint32) const;
        qint32 KRAXDaror::*field;
        std::function<qint32(int)> value;
    };
    // The groups count differently. Button 3 means backdrop 4, border 3, fixed block 3 and
    // breakable block 12.
    const std::vector<Column> columns{
        {"backdrop", &wndDarorEditor::cvsBackdropAt, &KRAXDaror::BGPatternID, [](int i) { return i + 1; }},
        {"border", &wndDarorEditor::cvsBorderAt, &KRAXDaror::BorderID, [](int i) { return i; }},
        {"fixed blocks", &wndDarorEditor::cvsFixedBlocksAt, &KRAXDaror::FixedBlockID,
         [](int i) { return i; }},
        {"breakable blocks", &wndDarorEditor::cvsBreakableBlocksAt, &KRAXDaror::BreakableBlockID,
         [](int i) { return 4 * i; }},
    };
    const auto editor = editorShowing(gridWith({}));
    const KRAXDaror& level = editor->xLevels[0];
    for (const Column& column : columns) {
        SCOPED_TRACE(column.what);
        // Lists all pressed buttons, so one comparison shows that the right one is down and the
        // others are up.
        const auto pressed = [&] {
            std::vector<int> members;
            for (int i = 0; i < 8; ++i)
                if (((*editor).*column.member)(i)->isChecked())
                    members.push_back(i);
            return members;
        };
        EXPECT_EQ(pressed(), std::vector<int>{0}) << "a new level shows member 0 pressed";
        // Going back to 3 after 7 shows that a button released by another can be pressed again.
        for (const int i : {3, 7, 3}) {
            // The flag is cleared before the click, so that it is this click that sets it.
            editor->setWindowModified(false);
            QTest::mouseClick(((*editor).*column.member)(i), Qt::LeftButton);
            EXPECT_EQ(level.*column.field, column.value(i));
            EXPECT_EQ(pressed(), std::vector<int>{i});
            EXPECT_TRUE(editor->isWindowModified());
        }
        // Clicking the member already pressed still counts as a change.
        editor->setWindowModified(false);
        ((*editor).*column.member)(3)->click();
        EXPECT_EQ(pressed(), std::vector<int>{3});
        EXPECT_TRUE(editor->isWindowModified());
    }

    // Values no member offers leave their column released.
    KRAXDaror odd;
    odd.BGPatternID = 9;
    odd.BorderID = 8;
    odd.FixedBlockID = -1;
    odd.BreakableBlockID = 3;
    editor->xLevels.push_back(odd);
    editor->DisplayDaror(1);
    for (const Column& column : columns)
        for (int i = 0; i < 8; ++i)
            EXPECT_FALSE(((*editor).*column.member)(i)->isChecked()) << column.what << " " << i;
    // Showing the level must not pull the value to the nearest button, or merely looking at a
    // level would change it.
    EXPECT_EQ(editor->xLevels[1].BGPatternID, 9) << "kept as read";
}

TEST_F(DarorGridEditingTest, StyleButtonsRedrawTheGridAndTheirBlockTool)
{
    // One breakable and one fixed block, so each style has a cell in which a change can be seen.
    const auto editor = editorShowing(gridWith({{0, 0, "2"}, {0, 1, "1"}}));
    const KRAXDaror& level = editor->xLevels[0];
    BevelButton* fixed = editor->ToolchestButtonForCode(u'1');
    BevelButton* breakable = editor->ToolchestButtonForCode(u'2');

    editor->cvsBackdropAt(4)->click();
    ASSERT_EQ(level.BGPatternID, 5);
    editor->cvsBreakableBlocksAt(3)->click();
    ASSERT_EQ(level.BreakableBlockID, 12);
    editor->cvsFixedBlocksAt(6)->click();
    ASSERT_EQ(level.FixedBlockID, 6);
    // The level is not displayed again after the clicks, so the buttons themselves have to refresh
    // the grid.
    const QImage grid = renderGrid(*editor);
    EXPECT_EQ(cellOf(grid, 0, 0), expectedCell(level, "2"));
    EXPECT_EQ(cellOf(grid, 0, 1), expectedCell(level, "1"));
    EXPECT_EQ(cellOf(grid, 5, 5), expectedCell(level, "0"));
    EXPECT_EQ(iconImage(breakable), converted(KRAXCore::GetBreakableBlock(12)->image()));
    EXPECT_EQ(iconImage(fixed), converted(KRAXCore::GetFixedBlock(6)->image()));

    // Background and border leave the tool icons alone.
    const QImage fixedBefore = iconImage(fixed);
    const QImage breakableBefore = iconImage(breakable);
    editor->cvsBackdropAt(1)->click();
    editor->cvsBorderAt(5)->click();
    EXPECT_EQ(iconImage(fixed), fixedBefore);
    EXPECT_EQ(iconImage(breakable), breakableBefore);
}

TEST_F(DarorGridEditingTest, TheTimeFieldTakesItsLeadingDigitsUpToSevenAtEachKeystroke)
{
    const auto editor = editorShowing(gridWith({}));
    krax::controls::TextFieldUndo* field = editor->txtTime();
    const KRAXDaror& level = editor->xLevels[0];
    EXPECT_EQ(field->text(), "60");

    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    // The level follows the field at once, without waiting for the focus to move on.
    EXPECT_EQ(level.Time, 0) << "an empty field is no time";
    EXPECT_TRUE(editor->isWindowModified());
    // The zeros leave the time at 0, then 6 makes it 6 and the last 0 makes it 60. The first two
    // keystrokes still mark the set although the number stays the same.
    for (const QChar digit : QStringLiteral("0060")) {
        editor->setWindowModified(false);
        QTest::keyClicks(field, QString(digit));
        EXPECT_TRUE(editor->isWindowModified()) << "each keystroke is a change";
    }
    EXPECT_EQ(level.Time, 60);

    // Letters do not go in; no more than seven digits do.
    QTest::keyClicks(field, "ab");
    EXPECT_EQ(field->text(), "0060");
    field->selectAll();
    QTest::keyClicks(field, "123456789");
    // The digits 8 and 9 find no room, so the time is 1234567 and not a shortened form of some
    // later number.
    EXPECT_EQ(field->text(), "1234567");
    EXPECT_EQ(level.Time, 1234567);

    // Text that reaches the field by other ways than typing.
    struct Given
    {
        const char* text;
        qint32 time;
    };
    // Reading starts at the first character and stops at the first non-digit: "12abc" gives 12,
    // while "-5" and " 7" give 0 because they do not begin with a digit. 9999999 is the largest
    // time that seven digits allow.
    for (const Given& g : {Given{"12abc", 12}, Given{"abc", 0}, Given{"-5", 0}, Given{" 7", 0},
                           Given{"9999999", 9999999}, Given{"", 0}}) {
        // setText bypasses the keyboard filter, so the level's own reading of the text is what is
        // tested.
        field->setText(g.text);
        EXPECT_EQ(level.Time, g.time) << g.text;
    }

    // Showing another level rewrites the field but changes nothing.
    KRAXDaror other;
    other.Time = 45;
    editor->xLevels.push_back(other);
    editor->setWindowModified(false);
    // The field's text changes from empty to "45", yet that change comes from the display and must
    // not count as an edit.
    editor->DisplayDaror(1);
    EXPECT_EQ(field->text(), "45");
    EXPECT_FALSE(editor->isWindowModified());
    EXPECT_EQ(editor->xLevels[1].Time, 45);
}

} // namespace
