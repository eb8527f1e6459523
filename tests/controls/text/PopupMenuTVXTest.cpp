/*
 * Checks how a popup menu finds the row to select and how it sizes and stores row icons. Each test
 * fills its own menu and reads it back through itemData, itemIcon and currentIndex, so no state
 * passes between tests. A QGuiApplication must exist before they run, since they use pixmaps and
 * the screen's pixel ratio. The two tests of that ratio skip themselves on screens of another, so
 * one run covers at most one of them.
 */
#include "controls/text/PopupMenuTVX.h"

#include "QtPrinters.h"
#include "graphics/NilObjectException.h"
#include "graphics/Picture.h"

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include <stdexcept>

using krax::controls::PopupMenuTVX;
using krax::graphics::Picture;
using krax::graphics::PictureRef;
using krax::graphics::PictureTVX;

namespace {

PictureRef solid(int width, int height, const QColor& colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return Picture::fromImage(image);
}

// The one picture behind a row's icon.
QPixmap iconPixmap(const PopupMenuTVX& menu, int row)
{
    // availableSizes counts device pixels while pixmap() takes a size in points, hence the
    // division: at ratio 2 a 32-pixel picture is asked for as 16 and comes back with its 32
    // pixels. An icon without sizes gives a null pixmap.
    const QIcon icon = menu.itemIcon(row);
    const QList<QSize> sizes = icon.availableSizes();
    return sizes.isEmpty() ? QPixmap() : icon.pixmap(sizes.first() / qGuiApp->devicePixelRatio());
}

TEST(PopupMenuTVXTest, SelectsTheFirstRowByTagOrByTextIgnoringCase)
{
    PopupMenuTVX menu;
    menu.AddRowWithTagTVX(QStringLiteral("Five"), 5, nullptr);
    menu.AddRowWithTagTVX(QStringLiteral("Seven"), 7, nullptr);
    menu.AddRowWithTagTVX(QStringLiteral("5"), 7, nullptr);
    // Rows 1 and 2 share tag 7, so the "tag 7" case can tell the first match from a later one.
    EXPECT_EQ(menu.itemData(2), QVariant(7));

    struct Case
    {
        const char* name;
        QVariant value;
        bool byTag;
        // A row index, or a second value to look up when fallbackIsValue is set. With 5 by tag it
        // finds row 0, not row 2, whose text is "5"; the index -2 leaves nothing selected.
        QVariant fallback;
        bool fallbackIsValue;
        int selected;
    };
    const Case cases[] = {
        {"tag 7", 7, true, -1, false, 1},
        {"text in another case", QStringLiteral("SEVEN"), false, -1, false, 1},
        {"the number 5 as text", 5, false, -1, false, 2},
        {"no match, index fallback", 9, true, 0, false, 0},
        {"no match, fallback -2", 9, true, -2, false, -1},
        {"no match, fallback value", 9, true, 5, true, 0},
        {"neither matches", 9, true, 8, true, -1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        menu.setCurrentIndex(2); // a selection that every call replaces
        menu.SetPopupSelectionTVX(test.value, test.byTag, test.fallback, test.fallbackIsValue);
        EXPECT_EQ(menu.currentIndex(), test.selected);
    }

    PopupMenuTVX empty;
    empty.SetPopupSelectionTVX(1, true, QStringLiteral("x"), true);
    EXPECT_EQ(empty.currentIndex(), -1);
}

TEST(PopupMenuTVXTest, ARowIconIsTheNormalPictureOnAnOrdinaryScreen)
{
    if (qGuiApp->devicePixelRatio() != 1.0)
        GTEST_SKIP() << "for a screen of ratio 1";
    const PictureTVX icon(solid(16, 16, Qt::red), solid(32, 32, Qt::blue));
    PopupMenuTVX menu;
    menu.AddRowWithTagTVX(QStringLiteral("plain"), 1, nullptr);
    menu.AddRowWithTagTVX(QStringLiteral("icon"), 2, &icon);
    EXPECT_TRUE(menu.itemIcon(0).isNull()) << "a row without an icon needs nothing";
    const QPixmap shown = iconPixmap(menu, 1);
    EXPECT_EQ(shown.size(), QSize(16, 16));
    EXPECT_EQ(shown.toImage().pixelColor(8, 8), QColor(Qt::red));
}

TEST(PopupMenuTVXTest, ARowIconIsTheDoublePictureAtTheNormalSizeAtDoubleScale)
{
    if (qGuiApp->devicePixelRatio() != 2.0)
        GTEST_SKIP() << "runs on a screen of ratio 2";
    const PictureTVX icon(solid(16, 16, Qt::red), solid(32, 32, Qt::blue));
    PopupMenuTVX menu;
    menu.AddRowWithTagTVX(QStringLiteral("icon"), 2, &icon);
    const QPixmap shown = iconPixmap(menu, 0);
    EXPECT_EQ(shown.size(), QSize(32, 32)) << "all the double-resolution pixels";
    EXPECT_EQ(shown.deviceIndependentSize(), QSizeF(16, 16));
    // toImage() is addressed in device pixels, so (16, 16) is the centre of the 32-pixel picture.
    EXPECT_EQ(shown.toImage().pixelColor(16, 16), QColor(Qt::blue));
}

TEST(PopupMenuTVXTest, AnIconWithoutItsPictureFailsAfterTheRowIsAdded)
{
    // An icon object holding no pictures, unlike the nullptr other rows pass, which just means no
    // icon.
    const PictureTVX empty(nullptr, nullptr);
    PopupMenuTVX menu;
    EXPECT_THROW(menu.AddRowWithTagTVX(QStringLiteral("row"), QStringLiteral("tag"), &empty),
                 krax::graphics::NilObjectException);
    ASSERT_EQ(menu.count(), 1);
    EXPECT_EQ(menu.itemData(0), QVariant(QStringLiteral("tag")));
    EXPECT_TRUE(menu.itemIcon(0).isNull());
}

TEST(PopupMenuTVXTest, AnIconSetOnARowIs16PointsSquareAndSoIsTheCallersImage)
{
    PopupMenuTVX menu;
    menu.AddRowWithTagTVX(QStringLiteral("row"), 0, nullptr);
    // The longer side becomes 16 points: 40x20 must end as 40x40 pixels at ratio 2.5, and 8x8
    // keeps its 8 pixels at ratio 0.5.
    for (const QSize size : {QSize(32, 32), QSize(16, 16), QSize(40, 20), QSize(8, 8)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        QPixmap image(size);
        image.fill(Qt::green);
        menu.SetPopMenuIconTVX(0, &image);
        EXPECT_EQ(image.deviceIndependentSize(), QSizeF(16, 16));
        EXPECT_EQ(image.width(), std::max(size.width(), size.height())) << "no pixel is thrown away";
        EXPECT_FALSE(menu.itemIcon(0).isNull());
    }

    QPixmap image(16, 16);
    // The menu has one row, so index 1 is the first past the end.
    EXPECT_THROW(menu.SetPopMenuIconTVX(1, &image), std::out_of_range);
    EXPECT_THROW(menu.SetPopMenuIconTVX(0, nullptr), krax::graphics::NilObjectException);
}

} // namespace
