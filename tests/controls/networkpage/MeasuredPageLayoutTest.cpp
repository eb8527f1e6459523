#include "controls/networkpage/MeasuredPageLayout.h"

#include "HangWatchdog.h"
#include "QtPrinters.h"
#include "RebuiltPageShape.h"
#include "ThreadTime.h"
#include "controls/networkpage/NetworkPageRebuilder.h"

#include <QGuiApplication>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>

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
    // Far off, even for the first use of the fonts under a sanitizer.
    EXPECT_EQ(MeasuredPageLayout(noticeView(), std::chrono::seconds(10)).PageToShow(page, cancelled),
              NetworkPageRebuilder::Rebuild(QByteArrayView(page)));
}

TEST(MeasuredPageLayoutTest, APageIsCutToWhatLaidOutInTimeAndTheCutPageIsTheOneMeasured)
{
    const struct
    {
        const char* name;
        QString page;
        qsizetype slowFrom;
    } cases[] = {
        {"many paragraphs", paragraphs(40, 50), 2000},
        {"one paragraph that overruns", paragraphs(1, 4000), 3000},
        {"a heading of one endless word",
         QStringLiteral("<h1>") + QString(8000, u'w') + QStringLiteral("</h1>"), 500},
        {"slow from the first character", paragraphs(3, 50), 0},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const krax::test::HangWatchdog watchdog(each.name, std::chrono::seconds(60));
        std::vector<QStringList> trials;
        MeasuredPageLayout layout(noticeView(), kDeadline);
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
        // Cut not far short of where the layout turned slow.
        EXPECT_GE(shape.characters, each.slowFrom / 4);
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

TEST(MeasuredPageLayoutTest, ACancelledMeasurementEndsAtTheNextBlockWithNoPage)
{
    std::atomic<bool> cancelled = false;
    int blocks = 0;
    MeasuredPageLayout layout(noticeView(), 10s);
    layout.SetStep([&](const QTextBlock&) {
        if (++blocks == 3)
            cancelled = true;
    });
    EXPECT_TRUE(layout.PageToShow(paragraphs(100, 10).toUtf8(), cancelled).isEmpty());
    EXPECT_EQ(blocks, 3);
}

TEST(MeasuredPageLayoutTest, LaysOutAwayFromTheGuiThread)
{
    const QByteArray page = paragraphs(30, 40).toUtf8();
    const std::atomic<bool> cancelled = false;
    const MeasuredPageLayout layout(noticeView(), std::chrono::seconds(10));
    QByteArray answered;
    std::thread worker([&] { answered = layout.PageToShow(page, cancelled); });
    worker.join();
    EXPECT_EQ(answered, NetworkPageRebuilder::Rebuild(QByteArrayView(page)));
}

} // namespace
