#include "QtPrinters.h"
#include "app/GlobalLocalization.h"

#include <gtest/gtest.h>

using krax::app::GlobalLocalization::LocalizeTVX;

TEST(LocalizeTest, FillsThePlaceholdersOnePositionAfterAnother)
{
    const QStringList eleven = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k"};
    struct Case
    {
        const char* text;
        QStringList values;
        const char* filled;
    };
    const Case cases[] = {
        {"Version ^0", {}, "Version ^0"},
        {"Version ^0", {"1.0"}, "Version 1.0"},
        {"^0 and ^0", {"x"}, "x and x"},
        {"^0 of ^1", {"file"}, "file of ^1"},
        {"[^0]", {""}, "[]"},
        // Nothing ends a placeholder: "^10" is "^1" followed by "0" to the second position.
        {"^10", {"first", "second"}, "second0"},
        {"^10", eleven, "b0"},
        // A value carrying a later placeholder is filled in turn, an earlier one is not.
        {"^0", {"^1", "second"}, "second"},
        {"^1", {"first", "^0"}, "^0"},
        {"^1", {"first", "^1"}, "^1"},
        {"^ ^a ^5", {"x", "y"}, "^ ^a ^5"},
        {"^^0", {"x"}, "^x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LocalizeTVX(QString::fromUtf8(c.text), c.values), QString::fromUtf8(c.filled));
    }
}
