#include "controls/networkpage/MeasuredPageLayout.h"

#include "HangWatchdog.h"
#include "MeasuredPages.h"
#include "OrdinaryNotices.h"
#include "QtPrinters.h"
#include "RebuiltPageShape.h"
#include "ThreadTime.h"
#include "controls/networkpage/NetworkPageRebuilder.h"

#include <QGuiApplication>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using krax::controls::MeasuredPageLayout;
using krax::controls::NetworkPageRebuilder;
using krax::test::normalisedText;
using krax::test::scanRebuiltPage;
using namespace std::chrono_literals;

namespace {

constexpr std::chrono::milliseconds kDeadline = 100ms;

MeasuredPageLayout::View noticeView()
{
    MeasuredPageLayout::View view;
    view.textWidth = 522;
    view.font = QGuiApplication::font();
    view.textOption.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return view;
}

// Bounds under which the view pays a page's layout once per stretch: a
// trial that passes `stretch` with its fonts warm does not fit.
MeasuredPageLayout::Bounds once(std::chrono::nanoseconds stretch)
{
    MeasuredPageLayout::Bounds bounds;
    bounds.stretch = stretch;
    bounds.viewPerLayout = 1;
    bounds.viewPaint = 0ns;
    bounds.firstUseMargin = 1;
    bounds.measuring = 60s;
    return bounds;
}

// A layout that turns slow, past the deadline, at the first block that ends
// beyond the character at `from` (the closing line of a cut page aside); the
// texts of the blocks it laid out, trial after trial.
struct SlowAfter
{
    qsizetype from;
    std::vector<QStringList>* trials;

    void operator()(const QTextBlock& block) const
    {
        if (block.blockNumber() == 0)
            trials->emplace_back();
        trials->back().append(block.text());
        if (block.position() + block.length() - 1 > from &&
            !block.text().startsWith(QStringLiteral("The rest of this page")))
            krax::test::spendThreadTime(kDeadline);
    }
};

// Stands for the first use of a font on a thread: the first block of a
// thread's trials that holds `word` costs so much, and no later one on that
// thread does.
struct FirstUseOf
{
    QString word;
    std::chrono::milliseconds cost;

    void operator()(const QTextBlock& block) const
    {
        static thread_local QStringList met;
        if (block.text().contains(word) && !met.contains(word)) {
            met.append(word);
            krax::test::spendThreadTime(cost);
        }
    }
};

QString paragraphs(int count, int wordsEach)
{
    QString page;
    for (int index = 0; index < count; ++index)
        page += QStringLiteral("<p>") + QStringList(wordsEach, QStringLiteral("word")).join(u' ') +
                QStringLiteral("</p>");
    return page;
}

TEST(MeasuredPageLayoutTest, APageThatLaysOutInTimeIsShownAsRebuilt)
{
    const QByteArray page = paragraphs(20, 50).toUtf8();
    const std::atomic<bool> cancelled = false;
    // A first use that could decide what is shown is sampled on each new
    // thread; one too slight to, only once, and the time goes to the trials.
    const struct
    {
        std::chrono::milliseconds firstUse;
        int samples;
    } cases[] = {
        {150ms * MeasuredPageLayout::kSlowdown, MeasuredPageLayout::Bounds().firstUseSamples},
        {0ms, 1},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.firstUse.count());
        // Far off, even for the first use of the fonts under a sanitizer.
        MeasuredPageLayout layout(noticeView(), once(1s * MeasuredPageLayout::kSlowdown));
        // Each block of each pass and trial costs a little, on whichever
        // thread makes it, and the first that holds a word, once a thread.
        const FirstUseOf firstUse{QStringLiteral("word"), each.firstUse};
        layout.SetStep([&](const QTextBlock& block) {
            firstUse(block);
            krax::test::spendThreadTime(2ms);
        });
        const std::chrono::nanoseconds processBefore = krax::test::processTime();
        const MeasuredPageLayout::Measured measured = layout.Measure(page, cancelled);
        const std::chrono::nanoseconds process = krax::test::processTime() - processBefore;
        EXPECT_EQ(measured.page, NetworkPageRebuilder::Rebuild(QByteArrayView(page)));
        // Its fonts sampled on each new thread (new, then warm), and laid
        // out once; every pass counted.
        EXPECT_EQ(measured.trials, 1 + 2 * each.samples);
        EXPECT_GE(measured.costs.layout, 20 * 2ms);
        // What measuring took is all the process did meanwhile, on every
        // thread that measured, not only the one that asked (which waits
        // for the others).
        EXPECT_GE(measured.measuring, process * 8 / 10);
        EXPECT_LE(measured.measuring, process);
    }
}

TEST(MeasuredPageLayoutTest, APageIsCutToWhatLaidOutInTimeAndTheCutPageIsTheOneMeasured)
{
    const struct
    {
        const char* name;
        QString page;
        qsizetype slowFrom;
        // The least text the cut keeps: of many blocks, what laid out in
        // time but the block that overran; within one block, a share of it.
        qsizetype leastShown;
    } cases[] = {
        {"many paragraphs", paragraphs(40, 50), 2000, 1500},
        {"one paragraph that overruns", paragraphs(1, 4000), 3000, 3000 / 4},
        {"a heading of one endless word",
         QStringLiteral("<h1>") + QString(8000, u'w') + QStringLiteral("</h1>"), 500, 500 / 4},
        {"slow from the first character", paragraphs(3, 50), 0, 0},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const krax::test::HangWatchdog watchdog(each.name, std::chrono::seconds(60));
        std::vector<QStringList> trials;
        MeasuredPageLayout layout(noticeView(), once(kDeadline));
        layout.SetStep(SlowAfter{each.slowFrom, &trials});
        const std::atomic<bool> cancelled = false;
        const QByteArray shown = layout.PageToShow(each.page.toUtf8(), cancelled);

        const krax::test::RebuiltPageShape shape = scanRebuiltPage(shown);
        EXPECT_EQ(shape.fault, QString());
        EXPECT_GT(shape.notShownKB, 0);
        const QString whole = normalisedText(QTextDocumentFragment::fromHtml(each.page).toPlainText());
        EXPECT_TRUE(krax::test::isShownInOrder(normalisedText(shape.text), whole, true))
            << shape.text.left(200).toStdString();
        EXPECT_LE(shape.characters, each.slowFrom);
        EXPECT_GE(shape.characters, each.leastShown);
        // The page answered is the one laid out last, whole, before the clock ran out.
        ASSERT_FALSE(trials.empty());
        QTextDocument answered;
        answered.setHtml(QString::fromUtf8(shown));
        QStringList blocks;
        for (QTextBlock block = answered.begin(); block.isValid(); block = block.next())
            blocks.append(block.text());
        EXPECT_EQ(trials.back(), blocks);
        EXPECT_TRUE(blocks.last().startsWith(QStringLiteral("The rest of this page")));
    }
}

TEST(MeasuredPageLayoutTest, AFontsFirstUseIsChargedOnceAndEachLayoutAsOftenAsTheViewPaysIt)
{
    // A notice whose last word stands for one of a script met for the first
    // time: its first use costs as much as a few layouts of the whole page.
    const QString notice = paragraphs(6, 30) + QStringLiteral("<p>Thanks: zebra</p>");
    MeasuredPageLayout::Bounds bounds;
    bounds.stretch = 250ms * MeasuredPageLayout::kSlowdown;
    bounds.viewPerLayout = 4;
    // However the page widens.
    bounds.viewPerOrdinaryLayout = 4;
    bounds.viewPaint = 0ns;
    bounds.firstUseMargin = 1;
    const struct
    {
        const char* name;
        std::chrono::milliseconds firstUse;
        std::chrono::milliseconds eachBlock; // in every trial, fonts new or warm
        bool whole;
    } cases[] = {
        // 120 ms once and next to nothing each layout: within 250 ms,
        // though past what one layout may take were it paid four times.
        {"first use within the stretch", 120ms * MeasuredPageLayout::kSlowdown, 0ms, true},
        // The first use alone passes the stretch: the page is cut before it.
        {"first use past the stretch", 300ms * MeasuredPageLayout::kSlowdown, 0ms, false},
        // 7 blocks of 10 ms: within 250 ms laid out once, not four times.
        {"layout paid as often as the view lays out", 0ms, 10ms * MeasuredPageLayout::kSlowdown, false},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const krax::test::HangWatchdog watchdog(each.name, std::chrono::seconds(60));
        MeasuredPageLayout layout(noticeView(), bounds);
        const FirstUseOf firstUse{QStringLiteral("zebra"), each.firstUse};
        layout.SetStep([&](const QTextBlock& block) {
            firstUse(block);
            krax::test::spendThreadTime(each.eachBlock);
        });
        const std::atomic<bool> cancelled = false;
        const MeasuredPageLayout::Measured measured = layout.Measure(notice.toUtf8(), cancelled);
        const krax::test::RebuiltPageShape shape = scanRebuiltPage(measured.page);
        EXPECT_EQ(shape.notShownKB == 0, each.whole) << shape.text.toStdString();
        EXPECT_EQ(shape.text.contains(QStringLiteral("zebra")), each.whole);
        if (each.whole) {
            // The difference of two passes, each with its own noise.
            EXPECT_GE(measured.costs.firstUse, each.firstUse * 9 / 10);
            EXPECT_LT(measured.costs.layout, each.firstUse / 2);
        }
    }
}

TEST(MeasuredPageLayoutTest, APageThatFitsOnlyWideningAsPlainTextIsWidenedAndShownWholeWhereItDoes)
{
    // Five paragraphs of 20 ms each to lay out, as the program bounds them:
    // 2.75 layouts beside a screen's paint pass 250 ms from the fourth
    // paragraph on, 1.6 layouts of the whole page do not.
    // Widened at the same cost per block, the page widens as plain text
    // does and is shown whole; at twice the cost, as one long line or many
    // changes of direction would, it is cut.
    const std::chrono::milliseconds eachBlock = 20ms * MeasuredPageLayout::kSlowdown;
    const QByteArray page = paragraphs(5, 30).toUtf8();
    for (const auto& [wideningCosts, whole] : {std::pair{1, true}, std::pair{2, false}}) {
        SCOPED_TRACE(wideningCosts);
        const krax::test::HangWatchdog watchdog("a page widened", std::chrono::seconds(60));
        MeasuredPageLayout layout(noticeView());
        std::atomic<int> widened = 0;
        layout.SetStep([&](const QTextBlock& block) {
            const bool wide = block.document()->textWidth() >= layout.Allowed().widestView.width();
            widened += wide ? 1 : 0;
            krax::test::spendThreadTime(eachBlock * (wide ? wideningCosts : 1));
        });
        const std::atomic<bool> cancelled = false;
        const MeasuredPageLayout::Measured measured = layout.Measure(page, cancelled);
        const krax::test::RebuiltPageShape shape = scanRebuiltPage(measured.page);
        EXPECT_GT(widened, 0);
        EXPECT_EQ(shape.notShownKB == 0, whole);
        EXPECT_EQ(shape.text.count(QStringLiteral("word")) == 5 * 30, whole);
        if (whole) {
            const MeasuredPageLayout::Bounds& bounds = layout.Allowed();
            EXPECT_GT(std::chrono::nanoseconds(
                          qint64(bounds.viewPerLayout * double(measured.costs.layout.count()))) +
                          bounds.viewPaint,
                      bounds.stretch);
        }
    }
}

TEST(MeasuredPageLayoutTest, TrialsLayOutNoFurtherThanTheFontsTheirThreadMet)
{
    // A row of ten cells, each with a word of its own whose first use on a
    // thread costs 25 ms: 250 ms in all, which the first sample measures
    // whole, past the 154 ms the view may spend on it. The later samples stop
    // a little past what the view could afford, and the trials on the last
    // one's thread go no further than it went: a table is laid out in one
    // step, and a font met for the first time inside it could not be stopped.
    const QStringList words = {QStringLiteral("alpha"), QStringLiteral("bravo"), QStringLiteral("charlie"),
                               QStringLiteral("delta"), QStringLiteral("echo"),  QStringLiteral("foxtrot"),
                               QStringLiteral("golf"),  QStringLiteral("hotel"), QStringLiteral("india"),
                               QStringLiteral("juliet")};
    QString notice = QStringLiteral("<table><tr>");
    for (const QString& word : words)
        notice += QStringLiteral("<td>Levels ") + word + QStringLiteral("</td>");
    notice += QStringLiteral("</tr></table>");
    const std::chrono::milliseconds eachFirstUse = 25ms * MeasuredPageLayout::kSlowdown;
    const krax::test::HangWatchdog watchdog("trials on a thread that met the fonts",
                                            std::chrono::seconds(60));
    MeasuredPageLayout layout(noticeView());
    std::atomic<int> firstUsesInTrials = 0;
    layout.SetStep([&](const QTextBlock& block) {
        static thread_local QStringList met;
        // The passes over the fonts lay out documents of no page height, a
        // block at a time; a trial, the blocks of a step at once, and meets
        // the fonts of them all as it lays out the first.
        const bool trial = block.document()->pageSize().height() != 0;
        for (QTextBlock laidOut = block;
             laidOut.isValid() && (laidOut == block || (trial && laidOut.layout()->lineCount() > 0));
             laidOut = laidOut.next()) {
            for (const QString& word : words) {
                if (!laidOut.text().contains(word) || met.contains(word))
                    continue;
                met.append(word);
                krax::test::spendThreadTime(eachFirstUse);
                if (trial)
                    ++firstUsesInTrials;
            }
        }
    });
    const std::atomic<bool> cancelled = false;
    const krax::test::RebuiltPageShape shape = scanRebuiltPage(layout.PageToShow(notice.toUtf8(), cancelled));
    EXPECT_EQ(firstUsesInTrials, 0);
    EXPECT_GT(shape.notShownKB, 0);
    EXPECT_TRUE(shape.text.contains(words.front()));
    EXPECT_FALSE(shape.text.contains(words.back()));
}

TEST(MeasuredPageLayoutTest, AsTheProgramBoundsItAFontsFirstUseCountsBesideTheLayoutAndThePaint)
{
    // A first use that fits the stretch by itself, measured whole, but not
    // beside the painting of a screen.
    const QString notice = paragraphs(6, 30) + QStringLiteral("<p>Thanks: zebra</p>");
    for (const auto& [firstUse, whole] : {std::pair{100ms, true}, std::pair{220ms, false}}) {
        SCOPED_TRACE(firstUse.count());
        const krax::test::HangWatchdog watchdog("a first use beside the paint", std::chrono::seconds(60));
        MeasuredPageLayout layout(noticeView());
        layout.SetStep(FirstUseOf{QStringLiteral("zebra"), firstUse * MeasuredPageLayout::kSlowdown});
        const std::atomic<bool> cancelled = false;
        const krax::test::RebuiltPageShape shape =
            scanRebuiltPage(layout.PageToShow(notice.toUtf8(), cancelled));
        EXPECT_EQ(shape.text.contains(QStringLiteral("zebra")), whole);
        EXPECT_EQ(shape.notShownKB == 0, whole);
    }
}

TEST(MeasuredPageLayoutTest, AnErrorWhileMeasuringGivesThePageAsItsClosingLineAlone)
{
    // Memory running out under a tight address space, wherever it happens:
    // as the page's fonts are looked for on a thread new to them, or as a
    // trial lays it out.
    const QByteArray page = paragraphs(4, 20).toUtf8();
    const struct
    {
        const char* name;
        bool inATrial; // else in the first pass over the fonts
    } cases[] = {
        {"looking for the fonts", false},
        {"in a trial", true},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        MeasuredPageLayout layout(noticeView(), once(10s));
        std::atomic<bool> thrown = false;
        layout.SetStep([&](const QTextBlock& block) {
            // A trial lays the page out at the view's width; a pass over
            // the fonts lays its lines out alone.
            const bool trial = block.document()->pageSize().width() > 0;
            if (trial == each.inATrial && !thrown.exchange(true))
                throw std::bad_alloc();
        });
        const std::atomic<bool> cancelled = false;
        const MeasuredPageLayout::Measured measured = layout.Measure(page, cancelled);
        ASSERT_TRUE(thrown);
        ASSERT_TRUE(measured.failure);
        EXPECT_THROW(std::rethrow_exception(measured.failure), std::bad_alloc);
        const krax::test::RebuiltPageShape shape = scanRebuiltPage(measured.page);
        EXPECT_EQ(shape.fault, QString());
        EXPECT_EQ(shape.characters, 0);
        EXPECT_GT(shape.notShownKB, 0);
    }
}

TEST(MeasuredPageLayoutTest, OrdinaryNoticesInAnyScriptAreShownWhole)
{
    // Measured as the program measures them, each first on a thread new to
    // its fonts: where the machine has no font for a script, its first use
    // searches every installed font, and costs far more than a layout.
    const MeasuredPageLayout layout(noticeView());
    const std::atomic<bool> cancelled = false;
    const std::vector<krax::test::OrdinaryNotice> notices = krax::test::ordinaryNoticesInManyScripts();
    ASSERT_GE(notices.size(), 19u);
    for (const krax::test::OrdinaryNotice& notice : notices) {
        SCOPED_TRACE(notice.name);
        const QByteArray& page = notice.page;
        const MeasuredPageLayout::Measured measured = layout.Measure(page, cancelled);
        using std::chrono::duration_cast;
        using std::chrono::milliseconds;
        EXPECT_EQ(measured.page, NetworkPageRebuilder::Rebuild(QByteArrayView(page)))
            << "first use of its fonts " << duration_cast<milliseconds>(measured.costs.firstUse).count()
            << " ms, layout " << duration_cast<milliseconds>(measured.costs.layout).count() << " ms";
        // Sampled as often as the bound allows, and laid out.
        EXPECT_GE(measured.trials, 3);
        EXPECT_LE(measured.trials, 2 + 2 * MeasuredPageLayout::Bounds().firstUseSamples);
    }
}

TEST(MeasuredPageLayoutTest, OnlyTheMeasuringThreadsWorkCountsNotTheTimeItWaits)
{
    // A machine so busy that each block takes a long while by the clock on
    // the wall, while the thread's own work stays what it is.
    MeasuredPageLayout layout(noticeView(), once(100ms * MeasuredPageLayout::kSlowdown));
    layout.SetStep([](const QTextBlock&) { QThread::msleep(60); });
    const QByteArray page = paragraphs(4, 20).toUtf8();
    const std::atomic<bool> cancelled = false;
    EXPECT_EQ(layout.PageToShow(page, cancelled), NetworkPageRebuilder::Rebuild(QByteArrayView(page)));
}

TEST(MeasuredPageLayoutTest, ACutThatMissesByTheTextItCountsIsHalvedAndTheSearchIsBounded)
{
    // Pictures are laid out as characters of their own but are no text of
    // the page: a cut by the characters laid out keeps them all, and the cut
    // is halved until the page fits, in a few trials.
    QString page;
    for (int index = 0; index < 30; ++index)
        page += QStringLiteral("<p>") + QStringLiteral("<img src=\"a.png\">").repeated(6) +
                QStringLiteral(" %1</p>").arg(index);
    const auto slowPastTheFifthBlock = [](const QTextBlock& block) {
        if (block.blockNumber() >= 5 && !block.text().startsWith(QStringLiteral("The rest of this page")))
            krax::test::spendThreadTime(kDeadline);
    };
    const std::atomic<bool> cancelled = false;
    {
        const krax::test::HangWatchdog watchdog("halving the cut", std::chrono::seconds(60));
        MeasuredPageLayout layout(noticeView(), once(kDeadline));
        layout.SetStep(slowPastTheFifthBlock);
        const MeasuredPageLayout::Measured measured = layout.Measure(page.toUtf8(), cancelled);
        const krax::test::RebuiltPageShape shape = scanRebuiltPage(measured.page);
        EXPECT_GT(shape.notShownKB, 0);
        EXPECT_GT(shape.characters, 0) << "cut to its closing line alone";
        EXPECT_LE(measured.trials, 1 + 2 * 12);
    }
    {
        // However long the search would take, the threads stop soon after
        // their bound, with what was found to fit before the slow blocks.
        const krax::test::HangWatchdog watchdog("a bounded search", std::chrono::seconds(60));
        MeasuredPageLayout::Bounds bounds = once(kDeadline);
        bounds.measuring = kDeadline * 3;
        MeasuredPageLayout layout(noticeView(), bounds);
        layout.SetStep(slowPastTheFifthBlock);
        const MeasuredPageLayout::Measured measured = layout.Measure(page.toUtf8(), cancelled);
        const krax::test::RebuiltPageShape shape = scanRebuiltPage(measured.page);
        EXPECT_EQ(shape.fault, QString());
        EXPECT_GT(shape.notShownKB, 0);
        EXPECT_LE(shape.characters, QStringLiteral(" 0 1 2 3 4").size());
        // A round of two trials, each stopped by a slow block, past the
        // bound at most, with the page's own reading in and layout.
        EXPECT_LT(measured.measuring,
                  bounds.measuring + 5 * kDeadline + 100ms * MeasuredPageLayout::kSlowdown);
    }
}

TEST(MeasuredPageLayoutTest, ACancelledMeasurementEndsAtTheNextBlockWithNoPage)
{
    std::atomic<bool> cancelled = false;
    int blocks = 0;
    MeasuredPageLayout layout(noticeView(), once(10s));
    layout.SetStep([&](const QTextBlock&) {
        if (++blocks == 3)
            cancelled = true;
    });
    EXPECT_TRUE(layout.PageToShow(paragraphs(100, 10).toUtf8(), cancelled).isEmpty());
    EXPECT_EQ(blocks, 3);
}

// A notice whose words each meet fonts no earlier word met: in scripts that
// no installed font has, each in a size and style of its own.
QByteArray pageSlowToMeasure()
{
    for (const krax::test::MeasuredPage& page : krax::test::hardMeasuredPages()) {
        if (page.name == "many-variants-no-font.html")
            return page.page;
    }
    return {};
}

TEST(MeasuredPageLayoutTest, AMeasurementAsTheProgramRunsItEndsSoonAfterItIsCancelledAndKeepsItsBound)
{
    // No step of a test's: the checks the program itself makes, between
    // pieces of text and steps of layout, whatever the measurement is doing
    // when it is cancelled (looking for fonts, sampling them, laying out).
    const QByteArray page = pageSlowToMeasure();
    ASSERT_FALSE(page.isEmpty());
    const MeasuredPageLayout layout(noticeView());
    for (const int cancelAfter : {30, 150, 300, 500, 700}) {
        SCOPED_TRACE(cancelAfter);
        const krax::test::HangWatchdog watchdog("cancelling a measurement", std::chrono::seconds(60));
        std::atomic<bool> cancelled = false;
        std::atomic<bool> returned = false;
        // The process's processor time, every thread's: what the measurement
        // still spends after it is cancelled, however busy the machine.
        std::chrono::nanoseconds returnedAt{0};
        bool answered = false;
        std::thread measuring([&] {
            const MeasuredPageLayout::Measured measured = layout.Measure(page, cancelled);
            returnedAt = krax::test::processTime();
            returned = true;
            answered = !measured.page.isEmpty();
        });
        QThread::msleep(cancelAfter);
        const bool doneBefore = returned;
        const std::chrono::nanoseconds cancelledAt = krax::test::processTime();
        cancelled = true;
        measuring.join();
        if (doneBefore)
            continue;
        EXPECT_LT(returnedAt - cancelledAt, 100ms * MeasuredPageLayout::kSlowdown);
        // Cancelled while it ran, it answers no page, unless it was done the
        // moment the flag was set.
        EXPECT_TRUE(!answered || returnedAt - cancelledAt < 1ms);
    }
    // Left to run, it keeps its bound: every thread's processor time, all
    // its passes and trials, within the bound and one last trial. The page's
    // layout is next to nothing, the first use of its fonts far past the
    // stretch: it is cut where what it costs the view's thread, that first
    // use among it, fits.
    const std::atomic<bool> cancelled = false;
    const MeasuredPageLayout::Measured measured = layout.Measure(page, cancelled);
    EXPECT_LT(measured.measuring, layout.Allowed().measuring + layout.Allowed().stretch);
    const krax::test::RebuiltPageShape shape = scanRebuiltPage(measured.page);
    // The sanitizer build allows ten times the time for what it slows ten
    // times, but the font search runs in libraries it does not slow: there
    // the whole page may fit.
    if (MeasuredPageLayout::kSlowdown == 1) {
        EXPECT_GT(shape.notShownKB, 0);
    }
    EXPECT_GT(shape.characters, 0) << "cut to its closing line alone";
    const MeasuredPageLayout::Bounds& bounds = layout.Allowed();
    EXPECT_LE(
        measured.costs.firstUse +
            std::chrono::nanoseconds(qint64(bounds.viewPerLayout * double(measured.costs.layout.count()))) +
            bounds.viewPaint,
        bounds.stretch);
}

TEST(MeasuredPageLayoutTest, AsTheProgramBoundsItEachLayoutIsPaidAsOftenAsTheViewPaysItBesideAScreensPaint)
{
    // Twenty paragraphs whose layout costs 10 ms each, with fonts new or
    // warm: laid out once and painted, within the stretch; laid out as
    // often as the view lays it out, beside the painting of a screen, only
    // the first few.
    const std::chrono::milliseconds eachBlock = 10ms * MeasuredPageLayout::kSlowdown;
    MeasuredPageLayout layout(noticeView());
    layout.SetStep([&](const QTextBlock& block) {
        if (!block.text().startsWith(QStringLiteral("The rest of this page")))
            krax::test::spendThreadTime(eachBlock);
    });
    const krax::test::HangWatchdog watchdog("a page paid as often as the view pays it",
                                            std::chrono::seconds(60));
    const std::atomic<bool> cancelled = false;
    const QByteArray page = paragraphs(20, 5).toUtf8();
    const krax::test::RebuiltPageShape shape = scanRebuiltPage(layout.PageToShow(page, cancelled));
    EXPECT_GT(shape.notShownKB, 0);
    // (250 ms - 50 ms) / 2.75 of 10 ms each, less the one that overran.
    const qsizetype paragraphsShown = shape.text.count(QStringLiteral("word")) / 5;
    EXPECT_GE(paragraphsShown, 5);
    EXPECT_LE(paragraphsShown, 7);
}

} // namespace
