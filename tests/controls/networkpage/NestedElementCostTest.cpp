#include "RebuiltPageShape.h"
#include "controls/networkpage/LayoutBudget.h"
#include "controls/networkpage/NetworkPageRebuilder.h"
#include "controls/networkpage/PageAllowList.h"

#include <gtest/gtest.h>

#include <functional>

// What an element costs what it holds: counted in the style and the nesting
// of the elements open around it, as the layout lays it out. Each test
// compares one count with another, never with a number of units: the
// weights are the bench's to set.

using krax::controls::LayoutBudget;
using krax::controls::NetworkPageRebuilder;

namespace {

const krax::controls::PageAllowList::Element& element(std::string_view name)
{
    return *krax::controls::PageAllowList::find(name);
}

// The units the budget takes for what `write` writes into it.
qsizetype unitsOf(LayoutBudget& budget, const std::function<void()>& write)
{
    const qsizetype before = budget.UnitsSpent();
    write();
    return budget.UnitsSpent() - before;
}

void take(LayoutBudget& budget, char32_t character)
{
    ASSERT_EQ(budget.TakeCharacter(character), LayoutBudget::Taken::Written);
}

// A block closed: what follows starts its word and its runs afresh.
void endBlock(LayoutBudget& budget)
{
    budget.ClusterEnded();
}

} // namespace

TEST(NestedElementCostTest, TextAfterAHeadingInsideAnotherIsCountedInTheOutersStyle)
{
    // A letter met again in the style it was met in costs less than one
    // met in a style of its own (its glyph is drawn once): the letter after
    // the inner heading closes is the outer heading's again.
    const NetworkPageRebuilder::Limits limits;
    LayoutBudget alone(limits);
    alone.Opened(element("h1"));
    take(alone, 'x');
    endBlock(alone);
    const qsizetype again = unitsOf(alone, [&] { take(alone, 'x'); });

    LayoutBudget around(limits);
    around.Opened(element("h1"));
    take(around, 'x');
    around.Opened(element("h2"));
    const qsizetype inner = unitsOf(around, [&] { take(around, 'x'); });
    around.Closed(element("h2"));
    endBlock(around);
    const qsizetype after = unitsOf(around, [&] { take(around, 'x'); });

    ASSERT_GT(inner, again) << "the letter costs the same in a style of its own: nothing to tell apart";
    EXPECT_EQ(after, again);
}

TEST(NestedElementCostTest, TextInTablesFourDeepIsCutEightTimesEarlierThanInOne)
{
    // Each table inside another lays what it holds out again: the same text
    // four tables deep costs eight times what it costs in one, less the
    // glyphs (drawn once) and the tables themselves. Words whose every
    // letter starts a run of its own cost many units for their bytes, so
    // that the budget ends the page before the tables' content is spent.
    const QString word = QStringLiteral("a\u03b1").repeated(20);
    const QByteArray text = QStringList(20000, word).join(QLatin1Char(' ')).toUtf8();
    const auto shownIn = [&](int depth) {
        const QByteArray page = QByteArray("<table><tr><td>").repeated(depth) + text +
                                QByteArray("</td></tr></table>").repeated(depth);
        const QByteArray rebuilt = NetworkPageRebuilder::Rebuild(QByteArrayView(page));
        const krax::test::RebuiltPageShape shape = krax::test::scanRebuiltPage(rebuilt);
        EXPECT_EQ(shape.fault, QString());
        EXPECT_GT(shape.notShownKB, 0) << "not cut";
        // Cut inside the tables, not past them.
        EXPECT_EQ(shape.tableDepth, depth);
        EXPECT_TRUE(rebuilt.contains(QByteArray("</td></tr></table>").repeated(depth) + "<p>The rest"))
            << rebuilt.right(300).toStdString();
        return shape.characters;
    };
    const int inOne = shownIn(1);
    const int fourDeep = shownIn(4);
    ASSERT_GT(fourDeep, 0);
    // Eight times, give or take what the doubling does not touch (the
    // glyphs, the tables' own elements): far from the same count, and from
    // a doubling more at each level.
    EXPECT_GT(inOne, 6 * fourDeep) << inOne << " characters shown in one table, " << fourDeep << " four deep";
    EXPECT_LT(inOne, 10 * fourDeep) << inOne << " characters shown in one table, " << fourDeep
                                    << " four deep";
}

TEST(NestedElementCostTest, CellsBeforeTextEndThePageSoonerThanAsManyParagraphs)
{
    // A table's cell is a frame of its own, laid out within its row at each
    // width the table is given: the text after so many cells is cut sooner
    // than after as many paragraphs, written with as many elements and the
    // same letters.
    constexpr int kBlocks = 400;
    const QByteArray text = "<p>" + QByteArray("word ").repeated(100000) + "</p>";
    const auto shownAfter = [&](const QByteArray& blocks) {
        const QByteArray page = blocks + text;
        const krax::test::RebuiltPageShape shape =
            krax::test::scanRebuiltPage(NetworkPageRebuilder::Rebuild(QByteArrayView(page)));
        EXPECT_EQ(shape.fault, QString());
        EXPECT_GT(shape.notShownKB, 0) << "not cut";
        return shape.characters;
    };
    const int afterCells =
        shownAfter("<table>" + QByteArray("<tr><td>x</td></tr>").repeated(kBlocks) + "</table>");
    const int afterParagraphs =
        shownAfter("<div>" + QByteArray("<div><p>x</p></div>").repeated(kBlocks) + "</div>");
    EXPECT_LT(afterCells, afterParagraphs) << afterCells << " characters shown after " << kBlocks
                                           << " cells, " << afterParagraphs << " after as many paragraphs";
}
