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

namespace {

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

// A text of exactly `lines` lines at the label's width and font.
int lineHeight()
{
    return QFontMetrics(QApplication::font()).lineSpacing();
}

} // namespace

TEST(LabelFitTest, ATooShortLabelGrowsAndOnlyWhatLiesBelowItMovesDown)
{
    QWidget container;
    auto* icon = new QWidget(&container);
    icon->setGeometry(10, 10, 32, 64);
    const QString longText = QString("word ").repeated(40).trimmed();
    QLabel* heading = label(container, longText, QRect(50, 10, 150, lineHeight()));
    QLabel* beside = label(container, "Side", QRect(210, 20, 40, lineHeight()));
    QLabel* below = label(container, longText, QRect(50, 40, 150, lineHeight()));
    auto* button = new QPushButton("OK", &container);
    button->setGeometry(120, 100, 80, 20);
    ASSERT_FALSE(textFits(*heading));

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
    QLabel* empty = label(container, QString(), QRect(10, 80, 200, 2));
    auto* button = new QPushButton("OK", &container);
    button->setGeometry(10, 120, 80, 20);

    EXPECT_EQ(FitLabelsToText(container), 0);

    EXPECT_EQ(roomy->geometry(), QRect(10, 10, 200, 5 * lineHeight()));
    EXPECT_EQ(empty->geometry(), QRect(10, 80, 200, 2));
    EXPECT_EQ(button->geometry(), QRect(10, 120, 80, 20));
}
