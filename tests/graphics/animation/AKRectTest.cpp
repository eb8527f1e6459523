/*
 * Pins down the integer rectangle: its argument order, its 16-byte form, its wrapping in a
 * QVariant and its use as widget bounds. The byte tests pair fixed hex with round trips, since a
 * writer and reader that shared a wrong field order would still round-trip. The widget tests need
 * a QApplication to exist before they run.
 */
#include "graphics/animation/AKRect.h"

#include "AKRectPrinter.h"
#include "graphics/animation/AKCore.h"

#include <QPoint>
#include <QRect>
#include <QWidget>

#include <gtest/gtest.h>

#include <limits>

using namespace krax::graphics;

TEST(AKRectTest, CreateRectTakesTopLeftHeightWidth)
{
    // Four different values show up any swap: top 10 and left 20 come first, then height 30 before
    // width 40, whereas the fields run Left, Top, Width, Height.
    EXPECT_EQ(AKCore::CreateRect(10, 20, 30, 40), (AKRect{.Left = 20, .Top = 10, .Width = 40, .Height = 30}));
    EXPECT_EQ(AKRect{}, (AKRect{0, 0, 0, 0}));
}

TEST(AKRectTest, ByteFormHasEachFieldInTheChosenOrder)
{
    const AKRect rect{1, 2, 3, 4};
    EXPECT_EQ(rect.StringValue(true), QByteArray::fromHex("01000000020000000300000004000000"));
    EXPECT_EQ(rect.StringValue(false), QByteArray::fromHex("00000001000000020000000300000004"));

    constexpr qint32 kMin = std::numeric_limits<qint32>::min();
    constexpr qint32 kMax = std::numeric_limits<qint32>::max();
    // The extremes and negatives use the sign bit and all four bytes of a field.
    for (const AKRect& sample : {rect, AKRect{-1, kMin, kMax, -300}}) {
        for (const bool littleEndian : {true, false}) {
            EXPECT_EQ(AKRect::FromStringValue(sample.StringValue(littleEndian), littleEndian), sample)
                << "little-endian " << littleEndian;
        }
    }
    // Only Left is given; -2 is 0xFFFFFFFE in two's complement, so its low byte FE leads.
    EXPECT_EQ(AKRect{-2}.StringValue(true).left(4), QByteArray::fromHex("feffffff"));
}

TEST(AKRectTest, ByteFormOfAnyOtherLengthIsRefused)
{
    const QByteArray bytes = AKRect{1, 2, 3, 4}.StringValue(true);
    EXPECT_FALSE(AKRect::FromStringValue(bytes.left(15), true).has_value());
    // One byte either side of 16 is tried, so neither a short read nor ignored trailing bytes
    // would pass.
    EXPECT_FALSE(AKRect::FromStringValue(bytes + '\0', true).has_value());
    EXPECT_FALSE(AKRect::FromStringValue(QByteArray(), false).has_value());
}

TEST(AKRectTest, OnlyARectangleVariantUnwrapsAsOne)
{
    const AKRect rect{5, -6, 7, 8};
    EXPECT_EQ(AKRect::fromVariant(rect.toVariant()), rect);

    // Not even a rectangle's own bytes or a Qt rectangle pass for one.
    for (const QVariant& other : {QVariant(), QVariant(42), QVariant(rect.StringValue(true)),
                                  QVariant(QRect(5, -6, 7, 8)), QVariant(QStringLiteral("AKRect"))}) {
        EXPECT_FALSE(AKRect::fromVariant(other).has_value()) << other.typeName();
    }
}

TEST(AKRectTest, ControlBoundsAreItsGeometryInItsParent)
{
    QWidget window;
    QWidget control(&window);
    control.setGeometry(15, 25, 80, 20);
    EXPECT_EQ(AKCore::AKBounds(control), (AKRect{15, 25, 80, 20}));

    const AKRect moved{-4, 300, 120, 45};
    // Qt's own geometry is checked too, as a setter and getter with the same error would agree
    // with each other.
    AKCore::SetAKBounds(control, moved);
    EXPECT_EQ(control.geometry(), QRect(-4, 300, 120, 45));
    EXPECT_EQ(AKCore::AKBounds(control), moved);
}

TEST(AKRectTest, WindowBoundsAreItsContentArea)
{
    QWidget window;
    window.setGeometry(100, 120, 300, 200);
    EXPECT_EQ(AKCore::AKBounds(window), (AKRect{100, 120, 300, 200}));

    const AKRect moved{50, 60, 320, 240};
    AKCore::SetAKBounds(window, moved);
    EXPECT_EQ(window.geometry(), QRect(50, 60, 320, 240));
    EXPECT_EQ(AKCore::AKBounds(window), moved);

    // Repeated on a visible window, where the new bounds must read back at once, with no event
    // loop run between.
    window.show();
    AKCore::SetAKBounds(window, {70, 90, 200, 150});
    EXPECT_EQ(AKCore::AKBounds(window), (AKRect{70, 90, 200, 150}));
}
