/*
 * Checks the level editor window in two stages. The layout tests use the bare window without a
 * located game and never call SetupWindow, so they see no levels and an empty grid; they check
 * places, texts, focus order, colours and how the window grows with the font. The artwork tests
 * call SetupWindow first, which creates the blank level and fills the grid, and then compare drawn
 * cells or load level files. Places are measured in the content area's coordinates, whichever
 * group box a control lies in.
 */
#include "daror/wndDarorEditor.h"

#include "AskedFontFamily.h"
#include "EditorFixture.h"
#include "GameFixture.h"
#include "LabelFitExpectations.h"
#include "ScopedApplicationFont.h"
#include "app/ProgramPictures.h"
#include "app/ProgramPicturesTesting.h"
#include "controls/sidebar_listbox/SidebarListbox.h"
#include "controls/text/TextFieldUndo.h"
#include "daror/KRAXCoreImages.h"
#include "daror/KRAXCoreImagesTesting.h"
#include "daror/UpDownArrows.h"
#include "platform/FolderItem.h"
#include "samplegame/SampleGameWriter.h"

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using krax::daror::BevelButton;
using krax::daror::KRAXDaror;
using krax::daror::wndDarorEditor;
namespace KRAXCore = krax::daror::KRAXCore;
namespace Pictures = krax::app::ProgramPictures;

namespace {

using krax::test::newEditor;

// The control's box in the window's content area.
QRect placeOf(const wndDarorEditor& editor, const QWidget* control)
{
    // A missing control gives an empty rectangle, so the comparison with its expected box fails
    // instead of the test crashing here.
    if (!control)
        return QRect();
    // mapTo adds up the offsets of the parents on the way to the content, so a button inside a
    // group is measured like a control that lies on the content itself.
    return QRect(control->mapTo(editor.Content(), QPoint(0, 0)), control->size());
}

// The box the style gives the group's caption.
QRect captionOf(const QGroupBox& group)
{
    // The style draws the caption, which is no widget with a geometry of its own, so the style has
    // to be asked. initFrom supplies the group's rectangle and font metrics; the title is filled
    // in by hand, as the caption's width depends on it.
    QStyleOptionGroupBox option;
    option.initFrom(&group);
    option.text = group.title();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    return group.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &group);
}

// How far right and down the controls placed on the container reach.
QSize reachOf(const QWidget& container)
{
    // right() and bottom() of a QRect name the last pixel inside, hence the + 1: a control at x
    // 168 that is 40 wide has right() 207 and reaches 208. A container without controls gives 0 by
    // 0.
    QSize reach(0, 0);
    for (const QWidget* control : container.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        reach = reach.expandedTo(QSize(control->geometry().right() + 1, control->geometry().bottom() + 1));
    return reach;
}

// Whether a box of that size shows the whole of the label's one-line text,
// in whole pixels.
bool holdsItsText(const QLabel& label, QSize box)
{
    // The box is passed in and not taken from the label, because the label may already have grown;
    // the caller asks about the size the design gives it.
    return QFontMetrics(label.font()).size(0, label.text()).width() <= box.width() &&
           krax::test::wrappedTextHeight(label) <= box.height();
}

using krax::test::ScopedApplicationFont;

using EditorLayoutTest = krax::test::NoGameLocatedTest;

} // namespace

TEST_F(EditorLayoutTest, TheWindowIsMadeHiddenAtItsFixedSizeWithItsSeventyOneControls)
{
    const auto editor = newEditor();
    EXPECT_FALSE(editor->isVisible());
    EXPECT_FALSE(editor->WindowHasBeenPrepared());
    EXPECT_TRUE(editor->xLevels.empty());
    EXPECT_EQ(editor->Content()->size(), QSize(956, 554));
    EXPECT_EQ(editor->Content()->minimumSize(), editor->Content()->maximumSize())
        << "the user cannot resize it";
    EXPECT_FALSE(editor->HasMaximizeBoxTVX());
    EXPECT_TRUE(editor->HasMinimizeBoxTVX());
    EXPECT_TRUE(editor->HasCloseBoxTVX());

    // 70 visual controls under the content, and the toolbar.
    int visual = 0;
    // findChildren also returns the inner parts of compound controls, such as the list's viewport,
    // and the check of the parent leaves those out. What remains is 4 groups, 32 property buttons,
    // 18 tools, 8 border canvases, the grid, 2 fields, 2 labels, the arrows, the Display button
    // and the separator: 70.
    for (const QWidget* control : editor->Content()->findChildren<QWidget*>()) {
        const QWidget* holder = control->parentWidget();
        if (holder == editor->Content() || qobject_cast<const QGroupBox*>(holder))
            ++visual;
    }
    EXPECT_EQ(visual, 70);
    EXPECT_NE(editor->xToolbar(), nullptr);
}

TEST_F(EditorLayoutTest, EveryControlStandsInItsPlaceWithItsValues)
{
    const auto editor = newEditor();
    const wndDarorEditor& e = *editor;
    struct Place
    {
        const char* name;
        const QWidget* control;
        QRect box;
    };
    // The tools stand in two columns of 40-pixel squares that start at 264, 44. The eraser, in
    // column 1 and row 8, is therefore at 264 + 40 = 304 and 44 + 8 * 40 = 364.
    QList<Place> places = {
        {"grpJumpToDaror", e.grpJumpToDaror(), {20, 14, 220, 65}},
        {"grpDarorInformation", e.grpDarorInformation(), {20, 86, 220, 406}},
        {"grpToolchest", e.grpToolchest(), {252, 14, 104, 402}},
        {"grpDarorDesign", e.grpDarorDesign(), {368, 14, 568, 520}},
        {"txtJumpToDaror", e.txtJumpToDaror(), {32, 44, 80, 22}},
        {"udDaror", e.udDaror(), {119, 44, 13, 23}},
        {"btnDisplay", e.btnDisplay(), {144, 44, 84, 20}},
        {"txtTime", e.txtTime(), {84, 114, 74, 22}},
        {"Separator1", e.Separator1(), {32, 145, 196, 2}},
        {"lstLines", e.lstLines(), {412, 74, 480, 416}},
        {"cvsToolchestPlayer1", e.ToolchestButton("cvsToolchestPlayer1"), {264, 44, 40, 40}},
        {"cvsToolchestCoin", e.ToolchestButton("cvsToolchestCoin"), {304, 84, 40, 40}},
        {"cvsToolchestEnemyH", e.ToolchestButton("cvsToolchestEnemyH"), {304, 284, 40, 40}},
        {"cvsToolchestEnemyI", e.ToolchestButton("cvsToolchestEnemyI"), {264, 324, 40, 40}},
        {"cvsToolchestEnemyBoss", e.ToolchestButton("cvsToolchestEnemyBoss"), {264, 364, 40, 40}},
        {"cvsToolchestEnemyEraser", e.ToolchestButton("cvsToolchestEnemyEraser"), {304, 364, 40, 40}},
        {"border left", e.cvsDisplayBorderAt(0), {380, 74, 32, 416}},
        {"border right", e.cvsDisplayBorderAt(1), {892, 74, 32, 416}},
        {"border top", e.cvsDisplayBorderAt(2), {412, 42, 480, 32}},
        {"border bottom", e.cvsDisplayBorderAt(3), {412, 490, 480, 32}},
        {"corner bottom-left", e.cvsDisplayBorderAt(4), {380, 490, 32, 32}},
        {"corner bottom-right", e.cvsDisplayBorderAt(5), {892, 490, 32, 32}},
        {"corner top-right", e.cvsDisplayBorderAt(6), {892, 42, 32, 32}},
        {"corner top-left", e.cvsDisplayBorderAt(7), {380, 42, 32, 32}},
    };
    // Each set is a column of touching 40-pixel squares. Index 7 stands at 159 + 7 * 40 = 439 and
    // ends at 479, inside the group, whose bottom edge is at 86 + 406 = 492.
    for (int i = 0; i < wndDarorEditor::kSetSize; ++i) {
        places.append({"cvsBackdrop", e.cvsBackdropAt(i), {32, 159 + 40 * i, 40, 40}});
        places.append({"cvsBorder", e.cvsBorderAt(i), {84, 159 + 40 * i, 40, 40}});
        places.append({"cvsFixedBlocks", e.cvsFixedBlocksAt(i), {136, 159 + 40 * i, 40, 40}});
        places.append({"cvsBreakableBlocks", e.cvsBreakableBlocksAt(i), {188, 159 + 40 * i, 40, 40}});
    }
    for (const Place& p : places) {
        ASSERT_NE(p.control, nullptr) << p.name;
        EXPECT_EQ(placeOf(e, p.control), p.box) << p.name;
    }

    // Set members know their index; the sets are distinct classes.
    for (int i = 0; i < wndDarorEditor::kSetSize; ++i) {
        EXPECT_EQ(e.cvsBackdropAt(i)->Index(), i);
        EXPECT_EQ(e.cvsFixedBlocksAt(i)->Index(), i);
        EXPECT_NE(dynamic_cast<wndDarorEditor::cvsBreakableBlocks*>(e.cvsBreakableBlocksAt(i)), nullptr);
        EXPECT_EQ(e.cvsDisplayBorderAt(i)->Index(), i);
        EXPECT_EQ(e.cvsBorderAt(i)->ButtonType(), BevelButton::kPlain);
    }
    // An index past the end or below zero gives null, so a caller with a computed index has to
    // check the result.
    EXPECT_EQ(e.cvsBackdropAt(8), nullptr);
    EXPECT_EQ(e.cvsDisplayBorderAt(-1), nullptr);

    // Texts and captions.
    EXPECT_EQ(e.windowTitle(), "Daror Editor");
    EXPECT_EQ(e.grpJumpToDaror()->title(), "Jump to Daror");
    EXPECT_EQ(e.grpDarorInformation()->title(), "Daror Information");
    EXPECT_EQ(e.grpToolchest()->title(), "Toolchest");
    EXPECT_EQ(e.grpDarorDesign()->title(), "Daror Design");
    EXPECT_EQ(e.btnDisplay()->text(), "Display");
    EXPECT_FALSE(e.btnDisplay()->isDefault());
    EXPECT_EQ(e.Label2()->text(), "Time:");
    EXPECT_TRUE(e.Label2()->alignment() & Qt::AlignRight);
    EXPECT_EQ(e.Label3()->text(), "seconds");
    EXPECT_TRUE(e.Label3()->alignment() & Qt::AlignLeft);
    EXPECT_EQ(e.txtJumpToDaror()->text(), "");
    EXPECT_EQ(e.txtTime()->text(), "");
    EXPECT_EQ(e.udDaror()->focusPolicy(), Qt::NoFocus);

    // The tool chest: eighteen toggles, each for its cell code.
    const QString codes = "XY+321ABCDEFGHIJ*0";
    // Finding a button for each of the codes shows that no cell code lacks a tool. None is checked
    // yet, because the first tool is chosen in SetupWindow.
    for (const QChar code : codes) {
        const BevelButton* tool = e.ToolchestButtonForCode(code);
        ASSERT_NE(tool, nullptr) << QString(code).toStdString();
        EXPECT_EQ(tool->ButtonType(), BevelButton::kToggle);
        EXPECT_FALSE(tool->isChecked());
        EXPECT_EQ(tool->focusPolicy(), Qt::NoFocus);
    }
    // The small letter finds the tool of its capital, so a code typed without Shift works as well.
    EXPECT_EQ(e.ToolchestButtonForCode('h'), e.ToolchestButton("cvsToolchestEnemyH"));
}

TEST_F(EditorLayoutTest, TheGridShowsExactlyFifteenByThirteenCellsFramedWithoutGapOrOverlap)
{
    const auto editor = newEditor();
    editor->show();
    const krax::controls::SidebarListbox& grid = *editor->lstLines();
    EXPECT_EQ(grid.ColumnCount(), 15);
    for (int column = 0; column < 15; ++column)
        EXPECT_EQ(grid.Column(column).WidthActual, 32) << column;
    EXPECT_EQ(grid.DefaultRowHeight(), 32);
    EXPECT_FALSE(grid.HasHeading());
    // The rows come with a level, and none exists before SetupWindow; afterwards the count is 13.
    EXPECT_EQ(grid.ListCount(), 0);
    EXPECT_EQ(grid.BackgroundStyle(), krax::controls::SidebarListbox::Default);
    EXPECT_EQ(grid.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(grid.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(grid.frameShape(), QFrame::NoFrame);
    // 15 columns of 32 make 480 and 13 rows of 32 make 416, so the cells fill the viewport to the
    // pixel. A frame or a visible scroll bar would take room from them.
    EXPECT_EQ(grid.viewport()->size(), QSize(480, 416)) << "the cells take the whole list";

    // The eight canvases tile the band around the grid exactly.
    const QRect gridBox = placeOf(*editor, &grid);
    // The band is 32 wide on every side, so the frame measures 544 by 480.
    const QRect frame = gridBox.adjusted(-32, -32, 32, 32);
    // The tiling follows from three facts together: no two boxes overlap, their bounding box is
    // the frame, and their areas add up to the frame's. In numbers, 199680 for the grid, 26624 for
    // the two sides, 30720 for top and bottom and 4096 for the corners make 261120, which is 544 *
    // 480.
    int area = gridBox.width() * gridBox.height();
    QRect covered = gridBox;
    for (int i = 0; i < wndDarorEditor::kSetSize; ++i) {
        const QRect canvas = placeOf(*editor, editor->cvsDisplayBorderAt(i));
        EXPECT_FALSE(canvas.intersects(gridBox)) << i;
        for (int j = 0; j < i; ++j)
            EXPECT_FALSE(canvas.intersects(placeOf(*editor, editor->cvsDisplayBorderAt(j)))) << i << " " << j;
        area += canvas.width() * canvas.height();
        // united() gives the bounding box of both, so a hole in the band would not show here; the
        // sum of the areas reveals it.
        covered = covered.united(canvas);
    }
    EXPECT_EQ(covered, frame);
    EXPECT_EQ(area, frame.width() * frame.height()) << "no gap";
}

TEST_F(EditorLayoutTest, TheFieldsTakeOnlyTheDigitsTheirMasksAdmit)
{
    const auto editor = newEditor();
    struct Case
    {
        krax::controls::TextFieldUndo* field;
        QString typed;
        QString kept;
    };
    // The time field stops at seven digits and the level number at eight. In the third case the
    // letter, the minus sign, the blank and the point are refused one by one, while the digits
    // around them stay.
    for (const Case& c : {Case{editor->txtTime(), "12345678", "1234567"},
                          Case{editor->txtJumpToDaror(), "1234567890", "12345678"},
                          Case{editor->txtTime(), "4a-2 .", "42"}}) {
        // The time field appears twice, so it is emptied first; digits left from the first case
        // would spoil the third.
        c.field->clear();
        QTest::keyClicks(c.field, c.typed);
        EXPECT_EQ(c.field->text(), c.kept) << c.field->objectName().toStdString();
    }
}

TEST_F(EditorLayoutTest, TabFollowsTheGroupsAndTheirControlsAndANewWindowStartsInTheLevelNumber)
{
    const auto editor = newEditor();
    editor->show();
    editor->activateWindow();
    // Qt names a focus widget only while a window of the program is active, so nothing below can
    // be read before that. The 30 seconds are an upper limit; the wait ends as soon as the window
    // is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get(), 30000));
    // The first control that takes the focus, not the level's time: a digit
    // typed at once must not change the level.
    EXPECT_EQ(QApplication::focusWidget(), editor->txtJumpToDaror());

    QWidget* const jump = editor->txtJumpToDaror();
    QWidget* const display = editor->btnDisplay();
    QWidget* const time = editor->txtTime();
    QWidget* const grid = editor->lstLines();
    // Comparing names and not pointers makes a failure readable, and the lambda copes with no
    // control having the focus.
    const auto nameOf = [](const QWidget* control) {
        return control ? control->objectName().toStdString() : std::string("(none)");
    };
    // The four stops form a ring: level number, Display, time, grid and back to the level number.
    // The table walks it once forwards and once backwards.
    struct Move
    {
        QWidget* from;
        Qt::Key key;
        QWidget* to;
    };
    // The property buttons, the tools and the border take no focus, so Tab
    // passes over them in their places.
    for (const Move& move :
         {Move{jump, Qt::Key_Tab, display}, Move{display, Qt::Key_Tab, time}, Move{time, Qt::Key_Tab, grid},
          Move{grid, Qt::Key_Tab, jump}, Move{jump, Qt::Key_Backtab, grid}, Move{grid, Qt::Key_Backtab, time},
          Move{time, Qt::Key_Backtab, display}, Move{display, Qt::Key_Backtab, jump}}) {
        SCOPED_TRACE(nameOf(move.from) + (move.key == Qt::Key_Tab ? " Tab" : " Shift+Tab"));
        // The start of every move is set anew, so a move does not depend on where the one before
        // it ended.
        move.from->setFocus(Qt::OtherFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), move.from);
        QTest::keyClick(move.from, move.key);
        EXPECT_EQ(nameOf(QApplication::focusWidget()), nameOf(move.to));
    }
}

TEST_F(EditorLayoutTest, TheFieldsAreWhiteWithBlackTextAndTheLabelsBlackUnderADarkPalette)
{
    const QPalette before = QApplication::palette();
    // The palette belongs to the whole application and would otherwise leak into later tests; the
    // guard puts it back even when the test ends early.
    const auto restore = qScopeGuard([&] { QApplication::setPalette(before); });
    QPalette dark = before;
    dark.setColor(QPalette::Window, QColor(60, 60, 60));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::Base, QColor(35, 35, 35));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    // Set before the window is built, so that the controls are created under the dark palette and
    // do not merely live through a change to it.
    QApplication::setPalette(dark);

    const auto editor = newEditor();
    editor->txtJumpToDaror()->setText("8");
    editor->txtTime()->setText("8");
    // The pixel that differs most from the ground the text stands on.
    const auto inkOf = [](const QImage& image, QColor ground) {
        QColor ink = ground;
        // Below every possible distance, so the first pixel is always taken and an image of one
        // colour yields that colour as its ink.
        int farthest = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel(image.pixel(x, y));
                const int distance = qAbs(qGray(pixel.rgb()) - qGray(ground.rgb()));
                if (distance > farthest) {
                    farthest = distance;
                    ink = pixel;
                }
            }
        return ink;
    };
    for (QWidget* field :
         {static_cast<QWidget*>(editor->txtJumpToDaror()), static_cast<QWidget*>(editor->txtTime())}) {
        SCOPED_TRACE(field->objectName().toStdString());
        const QImage image = field->grab().toImage();
        // Near the right edge at half height there is no writing, as a single digit does not fill
        // the field, so this pixel stands for the bare ground.
        const QColor ground(image.pixel(image.width() - 8, image.height() / 2));
        EXPECT_EQ(ground, QColor(Qt::white)) << ground.name().toStdString();
        // Smoothed digits may have no fully black pixel, so anything darker than 100 on the grey
        // scale of 0 to 255 counts as black. The palette's light text colour of 230 would fail.
        EXPECT_LT(qGray(inkOf(image, ground).rgb()), 100) << "black digits";
    }
    for (QWidget* label :
         {static_cast<QWidget*>(editor->Label2()), static_cast<QWidget*>(editor->Label3())}) {
        SCOPED_TRACE(label->objectName().toStdString());
        const QImage image = label->grab().toImage();
        const QColor ground(image.pixel(0, 0));
        const QColor ink = inkOf(image, ground);
        // Being darker than the ground does not suffice on a light ground, and being dark says
        // nothing about contrast on a dark one, so both are checked. Text in the palette's 230 on
        // its window colour of 60 would fail both.
        EXPECT_LT(qGray(ink.rgb()), qGray(ground.rgb()))
            << "the text is darker than its ground: " << ink.name().toStdString();
        EXPECT_LT(qGray(ink.rgb()), 40) << ink.name().toStdString();
    }
}

TEST_F(EditorLayoutTest, ToolsToggleAndLevelPropertyButtonsDoNotStayPressed)
{
    const auto editor = newEditor();
    BevelButton* coin = editor->ToolchestButton("cvsToolchestCoin");
    QTest::mouseClick(coin, Qt::LeftButton);
    EXPECT_TRUE(coin->isChecked());
    // Tool() returns the cell code that belongs to the chosen button, here "3" for the coin.
    EXPECT_EQ(editor->Tool(), "3");
    BevelButton* backdrop = editor->cvsBackdropAt(2);
    QTest::mouseClick(backdrop, Qt::LeftButton);
    // A toggle would stay checked and a button stuck in the middle of a click would stay down; a
    // property button must do neither, as it carries out one action for each click.
    EXPECT_FALSE(backdrop->isChecked());
    EXPECT_FALSE(backdrop->isDown());
}

TEST_F(EditorLayoutTest, EveryLabelShowsItsWholeTextAndEveryControlLiesInsideTheContentArea)
{
    // The widths measured below depend on the font family, so the test stops here if the check for
    // it fails.
    ASSERT_TRUE(krax::test::hasTheAskedFontFamily());
    for (const double scale : {1.0, 1.5}) {
        // Declared before the editor, so the editor is built in the scaled font and is gone again
        // before the font is put back.
        const ScopedApplicationFont font(scale);
        SCOPED_TRACE(std::to_string(scale) + " times the font");
        const auto editor = newEditor();
        editor->show();
        // Delivers the layout requests left in the queue by showing the window, so the boxes read
        // below are the final ones.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QRect content = editor->Content()->rect();
        int labels = 0;
        for (const QWidget* control : editor->Content()->findChildren<QWidget*>()) {
            // Only the window's own controls are measured; the inner widgets of a compound control
            // belong to that control and are passed over.
            const QWidget* holder = control->parentWidget();
            if (holder != editor->Content() && !qobject_cast<const QGroupBox*>(holder))
                continue;
            const std::string name = control->objectName().toStdString();
            const QRect box = placeOf(*editor, control);
            EXPECT_TRUE(content.contains(box)) << name << " lies outside the content area";
            if (qobject_cast<const QGroupBox*>(holder)) {
                EXPECT_TRUE(placeOf(*editor, holder).contains(box)) << name << " lies outside its group";
            }
            if (const auto* label = qobject_cast<const QLabel*>(control)) {
                ++labels;
                const QFontMetrics metrics(label->font());
                // These labels hold one line each, so the line height and the advance of the text
                // are enough and no wrapping has to be worked out.
                EXPECT_LE(metrics.height(), label->contentsRect().height()) << name;
                EXPECT_LE(metrics.horizontalAdvance(label->text()), label->contentsRect().width()) << name;
            }
            if (const auto* group = qobject_cast<const QGroupBox*>(control)) {
                EXPECT_TRUE(group->rect().contains(captionOf(*group))) << name << " cuts its caption off";
            }
        }
        // Label2 and Label3. The exact count also proves that the label checks above have really
        // run.
        EXPECT_EQ(labels, 2);
        // Whatever the font, the grid and its frame stay together.
        const QRect grid = placeOf(*editor, editor->lstLines());
        EXPECT_EQ(grid.size(), QSize(480, 416));
        // Index 3 is the bottom strip. bottom() is the last pixel row of the grid, so the strip
        // has to start one further down, without a gap.
        EXPECT_EQ(placeOf(*editor, editor->cvsDisplayBorderAt(3)),
                  QRect(grid.left(), grid.bottom() + 1, 480, 32));

        // The labels take no more room than their texts need: their group,
        // and the content around the groups, keep the design's margins.
        const QGroupBox* information = editor->grpDarorInformation();
        // In the designed layout the last property button ends at 208 and 393 within a group of
        // 220 by 406, which leaves 12 and 13. The margins have to stay the same when a larger font
        // widens the group.
        EXPECT_EQ(information->size() - reachOf(*information), QSize(12, 13));
        // In the designed layout the right-hand group ends at 368 + 568 = 936 and 14 + 520 = 534
        // within 956 by 554, which leaves 20 on both sides.
        EXPECT_EQ(editor->Content()->size() - reachOf(*editor->Content()), QSize(20, 20));
        EXPECT_EQ(editor->grpJumpToDaror()->width(), information->width()) << "the column keeps one edge";
        // Where the design's boxes hold the time row's texts, nothing moves.
        if (holdsItsText(*editor->Label2(), QSize(40, 17)) &&
            holdsItsText(*editor->Label3(), QSize(62, 17))) {
            // Exact positions are checked only when both texts fit the designed boxes, which
            // depends on the font in use. Otherwise the margins above are what can be relied on.
            EXPECT_EQ(editor->Content()->size(), QSize(956, 554));
            EXPECT_EQ(placeOf(*editor, information), QRect(20, 86, 220, 406));
            EXPECT_EQ(grid.topLeft(), QPoint(412, 74));
            EXPECT_EQ(placeOf(*editor, editor->cvsBreakableBlocksAt(7)), QRect(188, 439, 40, 40));
        }
    }
}

using krax::test::EditorArtworkTest;
using krax::test::kPixelFormat;

TEST_F(EditorArtworkTest, SetUpShowsOneBlankLevelDrawnWithTheGamesArtwork)
{
    const auto editor = newEditor();
    // Given no file, the set-up makes a single level with the default values, which is where the
    // 60 seconds and the player in the top-left cell come from.
    editor->SetupWindow(std::nullopt, false);
    EXPECT_TRUE(editor->WindowHasBeenPrepared());
    EXPECT_TRUE(editor->isVisible());
    EXPECT_FALSE(editor->isWindowModified());
    ASSERT_EQ(editor->xLevels.size(), 1u);
    EXPECT_EQ(editor->CurrentDaror(), 0);
    // The breakable block is the tool chosen from the start, so the code and the pressed button
    // have to agree.
    EXPECT_EQ(editor->Tool(), "2");
    EXPECT_TRUE(editor->ToolchestButton("cvsToolchestBlockBreakable")->isChecked());
    EXPECT_EQ(editor->lstLines()->ListCount(), 13);
    EXPECT_EQ(editor->txtTime()->text(), "60");
    EXPECT_EQ(editor->txtJumpToDaror()->text(), "1");
    // Qt puts its mark for unsaved changes where the title holds [*] and leaves it out while the
    // window is unmodified; windowTitle() returns the placeholder as it was set.
    EXPECT_EQ(editor->windowTitle(), "Daror Editor (Daror 1 of 1)[*]");
    EXPECT_FALSE(editor->ToolchestButton("cvsToolchestCoin")->icon().isNull());
    EXPECT_FALSE(editor->cvsBorderAt(7)->icon().isNull());

    QImage grid(editor->lstLines()->viewport()->size(), kPixelFormat);
    // A new QImage has undefined pixels, and render() changes only what it paints, so the ground
    // is filled first.
    grid.fill(Qt::black);
    editor->lstLines()->viewport()->render(&grid);
    const KRAXDaror& level = editor->xLevels[0];
    struct Cell
    {
        int row;
        int column;
        QString code;
    };
    for (const Cell& c :
         {Cell{0, 0, "X"}, Cell{0, 1, "0"}, Cell{6, 7, "A"}, Cell{12, 14, "Y"}, Cell{12, 0, "0"}}) {
        // A cell's square starts at column * 32 and row * 32, so row 6, column 7 is cut out at x
        // 224, y 192.
        EXPECT_EQ(grid.copy(c.column * 32, c.row * 32, 32, 32), expectedCell(level, c.code))
            << c.row << "," << c.column;
    }
    // Gives the comparisons above their weight: if both expected pictures were equal, the corner
    // cell would match even with no player drawn.
    EXPECT_NE(expectedCell(level, "X"), expectedCell(level, "0")) << "the player shows on the floor";
}

TEST_F(EditorArtworkTest, LoadingAFileReplacesTheLevelsAndABadFileLeavesThem)
{
    // Collects the message boxes that come up, so that a load without a report can be told from
    // one with a report.
    QStringList shown;
    krax::test::recordMessageBoxes(modal, shown);
    const auto editor = newEditor();
    editor->SetupWindow(std::nullopt, false);

    // The sample game's own levels: the window does not take the file.
    const krax::platform::FolderItem game(homePath() + "/game/KRAX.app/Contents/Resources/KRAX Levels.plist");
    // With true as the second argument the window does not take over the file. With false, as in
    // the loads below, it does, even when the file turns out to be unusable.
    editor->LoadLevelsFromFile(game, true);
    EXPECT_EQ(editor->GetWindowFileTVX(), std::nullopt);
    EXPECT_GT(editor->xLevels.size(), 1u);
    for (const KRAXDaror& level : editor->xLevels)
        EXPECT_EQ(level.GridDescString.size(), KRAXDaror::kCellCount);
    // Remembered so that the failed load can be shown to leave the levels alone.
    const size_t count = editor->xLevels.size();
    EXPECT_TRUE(shown.isEmpty());

    // Not a level set: reported, the levels stay, the window takes the file.
    const QString bad = homePath() + "/bad.plist";
    krax::test::writeFileBytes(bad, "no property list");
    editor->LoadLevelsFromFile(krax::platform::FolderItem(bad), false);
    EXPECT_EQ(editor->xLevels.size(), count);
    EXPECT_EQ(shown.size(), 1);
    EXPECT_EQ(editor->GetWindowFileTVX(), krax::platform::FolderItem(bad));
    EXPECT_FALSE(editor->isWindowModified());

    // A level whose grid is not 195 cells long is left out.
    krax::test::writeFileBytes(
        bad, "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>DarorDescription</key><array>"
             "<dict><key>Time</key><integer>7</integer><key>GridDescString</key><string>0123</string></dict>"
             "<dict><key>Time</key><integer>9</integer><key>GridDescString</key><string>" +
                 KRAXDaror::DefaultGrid().toLatin1() + "</string></dict></array></dict></plist>");
    // The first level's grid has four cells and is dropped, the second has the full 195 and stays.
    // A Time of 9 shows which of the two was kept, and the text field shows that the window has
    // switched to it.
    editor->LoadLevelsFromFile(krax::platform::FolderItem(bad), false);
    ASSERT_EQ(editor->xLevels.size(), 1u);
    EXPECT_EQ(editor->xLevels[0].Time, 9);
    EXPECT_EQ(editor->txtTime()->text(), "9");
}
