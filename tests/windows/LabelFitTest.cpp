/*
 * Tests the fitting of hand-placed controls to their text. FitLabelsToText makes wrapping labels
 * taller and moves what lies below them down, FitLabelsToTextWidth makes one-line labels wider and
 * moves what lies beside them right, and Grow enlarges a given control in both directions. Their
 * results tell how much further the contents reach afterwards. The containers have no layout, so
 * geometry changes through these calls alone. Expected growth is measured from the font at run
 * time, so the tests hold for different system fonts.
 */
#include "windows/LabelFit.h"

#include "QtPrinters.h"
#include "graphics/ExtensionRectControl.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

using krax::windows::LabelFit::FitLabelsToText;
using krax::windows::LabelFit::FitLabelsToTextWidth;
using krax::windows::LabelFit::Grow;

namespace {

// Asks for the height the text needs at the label's present width. A label that is too tall
// therefore fits as well.
bool textFits(const QLabel& label)
{
    return krax::graphics::ExtensionRectControl::GetBestHeightTVX(label) <= label.height();
}

QLabel* label(QWidget& container, const QString& text, const QRect& place)
{
    auto* made = new QLabel(text, &container);
    made->setWordWrap(true);
    made->setGeometry(place);
    return made;
}

// A label that shows its text on one line.
QLabel* caption(QWidget& container, const QString& text, const QRect& place)
{
    QLabel* made = label(container, text, place);
    made->setWordWrap(false);
    return made;
}

// The width the text takes on one line, whole pixels up.
int textWidth(const QString& text)
{
    // The labels set no font of their own, so the application's font serves to measure them.
    return QFontMetrics(QApplication::font()).size(0, text).width();
}

// A bare widget has no text to fit, so a change in its geometry comes from a neighbour that grew.
QWidget* control(QWidget& container, const QRect& place)
{
    auto* made = new QWidget(&container);
    made->setGeometry(place);
    return made;
}

// A text of exactly `lines` lines at the label's width and font.
int lineHeight()
{
    // Labels made with this height have room for one line; their growth is the height of the
    // wrapped text less this value.
    return QFontMetrics(QApplication::font()).lineSpacing();
}

} // namespace

// Heading and below have the same text, width and starting height, so both grow by the same
// amount. With a growth of 60, below moves from 40 to 100 and grows by 60 itself, the button goes
// from 100 to 220, and the result is 120.
TEST(LabelFitTest, ATooShortLabelGrowsAndOnlyWhatLiesBelowItMovesDown)
{
    QWidget container;
    auto* icon = new QWidget(&container);
    icon->setGeometry(10, 10, 32, 64);
    const QString longText = QString("word ").repeated(40).trimmed();
    QLabel* heading = label(container, longText, QRect(50, 10, 150, lineHeight()));
    // Starts at x 210, past the heading's right edge at 200. Its top is lower than the heading's,
    // yet it does not lie beneath it and must stay.
    QLabel* beside = label(container, "Side", QRect(210, 20, 40, lineHeight()));
    QLabel* below = label(container, longText, QRect(50, 40, 150, lineHeight()));
    auto* button = new QPushButton("OK", &container);
    button->setGeometry(120, 100, 80, 20);
    // Guards the test: if the text fitted from the start, nothing would grow and the checks below
    // would prove nothing.
    ASSERT_FALSE(textFits(*heading));

    // The rectangle is 150 wide like the label, and so tall that its height cannot limit the
    // wrapped text.
    const int headingGrowth = QFontMetrics(heading->font())
                                  .boundingRect(QRect(0, 0, 150, 100000), Qt::TextWordWrap, longText)
                                  .height() -
                              lineHeight();
    const int growth = FitLabelsToText(container);

    EXPECT_TRUE(textFits(*heading));
    EXPECT_TRUE(textFits(*below));
    EXPECT_EQ(heading->geometry(), QRect(50, 10, 150, lineHeight() + headingGrowth));
    EXPECT_EQ(icon->geometry(), QRect(10, 10, 32, 64)) << "beside the label, not below it";
    EXPECT_EQ(beside->geometry(), QRect(210, 20, 40, lineHeight()));
    EXPECT_EQ(below->geometry(), QRect(50, 40 + headingGrowth, 150, lineHeight() + headingGrowth))
        << "moved by the heading, then fitted at its new place";
    EXPECT_EQ(button->geometry(), QRect(120, 100 + 2 * headingGrowth, 80, 20));
    EXPECT_EQ(growth, 2 * headingGrowth);

    EXPECT_EQ(FitLabelsToText(container), 0) << "fitted once, nothing changes";
}

TEST(LabelFitTest, LabelsThatFitKeepTheirBoxesEvenWhenTheyAreTooTall)
{
    QWidget container;
    QLabel* roomy = label(container, "Short", QRect(10, 10, 200, 5 * lineHeight()));
    // Two pixels are less than a line, but a label without text needs no height and must not grow.
    QLabel* empty = label(container, QString(), QRect(10, 80, 200, 2));
    auto* button = new QPushButton("OK", &container);
    button->setGeometry(10, 120, 80, 20);

    EXPECT_EQ(FitLabelsToText(container), 0);

    EXPECT_EQ(roomy->geometry(), QRect(10, 10, 200, 5 * lineHeight()));
    EXPECT_EQ(empty->geometry(), QRect(10, 80, 200, 2));
    EXPECT_EQ(button->geometry(), QRect(10, 120, 80, 20));
}

// Both labels lie above the same control. If left grows by 40 and right by 90, it moves down by
// 90, not by 130, and 90 is the result.
TEST(LabelFitTest, LabelsSideBySidePushWhatLiesBelowThemOnceByAsMuchAsTheOneThatGrowsMost)
{
    QWidget container;
    const QString text = QString("word ").repeated(30).trimmed();
    QLabel* left = label(container, text, QRect(10, 10, 100, lineHeight()));
    // Twice the words at the same width need more lines, which makes this the label that decides
    // the push.
    QLabel* right = label(container, text + " " + text, QRect(120, 10, 100, lineHeight()));
    QWidget* below = control(container, QRect(10, 40, 210, 20));
    const int leftGrowth = krax::graphics::ExtensionRectControl::GetBestHeightTVX(*left) - lineHeight();
    const int rightGrowth = krax::graphics::ExtensionRectControl::GetBestHeightTVX(*right) - lineHeight();
    ASSERT_GT(rightGrowth, leftGrowth);
    ASSERT_GT(leftGrowth, 0);

    EXPECT_EQ(FitLabelsToText(container), rightGrowth);

    EXPECT_TRUE(textFits(*left));
    EXPECT_TRUE(textFits(*right));
    EXPECT_EQ(below->geometry(), QRect(10, 40 + rightGrowth, 210, 20));
}

// Growth adds up along the row. If name grows by 150 and unit by 40, field moves from 50 to 200,
// unit moves from 120 to 270 and becomes 60 wide, and the result is 190. The control before the
// caption ends at x 8, and the one below starts at y 40, under the row's end at 30, so neither
// moves.
TEST(LabelFitTest, ATooNarrowCaptionWidensAndOnlyWhatLiesBesideItMovesRight)
{
    QWidget container;
    QWidget* before = control(container, QRect(0, 10, 8, 20));
    QLabel* name = caption(container, "A caption much wider than its box", QRect(10, 10, 30, 20));
    // Taller than the caption and starting above it, at y 5 against 10: sharing part of the
    // caption's height is enough to count as beside it.
    QWidget* field = control(container, QRect(50, 5, 60, 30));
    QLabel* unit = caption(container, "units of time", QRect(120, 10, 20, 20));
    QWidget* below = control(container, QRect(50, 40, 60, 20));
    QLabel* wrapping = label(container, "A label that wraps its words", QRect(10, 70, 20, 200));
    QLabel* roomy = caption(container, "Short", QRect(10, 280, 100, 20));
    const int nameGrowth = textWidth(name->text()) - 30;
    const int unitGrowth = textWidth(unit->text()) - 20;
    ASSERT_GT(nameGrowth, 0);
    ASSERT_GT(unitGrowth, 0);

    EXPECT_EQ(FitLabelsToTextWidth(container), nameGrowth + unitGrowth);

    EXPECT_EQ(name->geometry(), QRect(10, 10, 30 + nameGrowth, 20));
    EXPECT_EQ(field->geometry(), QRect(50 + nameGrowth, 5, 60, 30));
    EXPECT_EQ(unit->geometry(), QRect(120 + nameGrowth, 10, 20 + unitGrowth, 20))
        << "moved by the caption before it, then fitted at its new place";
    EXPECT_EQ(before->geometry(), QRect(0, 10, 8, 20));
    EXPECT_EQ(below->geometry(), QRect(50, 40, 60, 20)) << "below the caption's row, not beside it";
    EXPECT_EQ(wrapping->geometry(), QRect(10, 70, 20, 200)) << "a label that wraps is left to the height";
    EXPECT_EQ(roomy->geometry(), QRect(10, 280, 100, 20));

    EXPECT_EQ(FitLabelsToTextWidth(container), 0) << "fitted once, nothing changes";
}

// The group's right edge is at 110 and its bottom at 130. The control beside it starts at 120 and
// moves right by 15; the one below starts at 140 and moves down by 8. The one above ends at y 20,
// over the group's top, and stays.
TEST(LabelFitTest, AGrownControlPushesWhatLiesBelowItDownAndWhatLiesBesideItRight)
{
    QWidget container;
    QWidget* group = control(container, QRect(10, 30, 100, 100));
    QWidget* above = control(container, QRect(10, 0, 130, 20));
    QWidget* beside = control(container, QRect(120, 10, 50, 200));
    QWidget* below = control(container, QRect(10, 140, 100, 20));
    // The window flag makes this child a window of its own. Counted as a control, its right edge
    // at 210 would be the furthest before and after, and the width in the result would be 0
    // instead of 15.
    QWidget* outside = new QWidget(&container, Qt::Window);
    outside->setGeometry(200, 200, 10, 10);

    // The result is the growth of the whole extent, not of the group. The right edge goes from 170
    // to 185, but the lowest edge stays at 210, since the control below reaches just 168 after its
    // move.
    EXPECT_EQ(Grow(*group, QSize(15, 8)), QSize(15, 0)) << "the one beside reaches furthest right and down";

    EXPECT_EQ(group->geometry(), QRect(10, 30, 115, 108));
    EXPECT_EQ(above->geometry(), QRect(10, 0, 130, 20));
    EXPECT_EQ(beside->geometry(), QRect(135, 10, 50, 200));
    EXPECT_EQ(below->geometry(), QRect(10, 148, 100, 20));
    EXPECT_EQ(outside->geometry(), QRect(200, 200, 10, 10)) << "a window of its own is no control of it";
    EXPECT_EQ(Grow(*group, QSize(0, 0)), QSize(0, 0));
    EXPECT_EQ(group->geometry(), QRect(10, 30, 115, 108));
}
