#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

// The page bench run on a page of the test's own, its pages and runs as few
// as it takes: what it says of a page, and how it ends. What the test asserts
// follows from what the bench says it did (the paints it slowed, counted)
// and from the figures it printed, never from how fast the machine is: a
// page is made slow by far more than the bound, or by more than the
// reference it is bounded by, or held to a bound no page comes near.

namespace {

constexpr char kPageName[] = "notice.html";
const char* const kWindows[] = {"web notice", "release notes"};
// The stretches of each row, as the table heads them.
const QStringList kStretches = {QStringLiteral("paint"),      QStringLiteral("narrower"),
                                QStringLiteral("widened"),    QStringLiteral("scroll"),
                                QStringLiteral("mid-narrow"), QStringLiteral("mid-widen"),
                                QStringLiteral("busiest")};

// What a run of the bench printed, and how it ended.
struct BenchRun
{
    bool finished = false;
    int exitCode = -1;
    QString output;

    // The line of the table that shows the page in the window: the row
    // whose name starts it, followed by its figures.
    QString Row(const QString& page, const char* window) const
    {
        const QString name = page + u'/' + QString::fromUtf8(window);
        for (const QString& line : output.split(u'\n')) {
            if (line.startsWith(name + u' '))
                return line;
        }
        return {};
    }

    // Where the row stands among the lines printed, -1 when it is not there.
    qsizetype RowAt(const QString& page, const char* window) const
    {
        return output.split(u'\n').indexOf(Row(page, window));
    }
};

// The fields of a row after its name.
QStringList fieldsOf(const QString& row, const QString& page, const char* window)
{
    return row.mid(page.size() + 1 + qsizetype(std::strlen(window))).split(u' ', Qt::SkipEmptyParts);
}

// The figures of a row, in the table's order: paint, narrower, widened,
// scroll, mid-narrow, mid-widen and busiest.
std::vector<double> figuresOf(const QString& row, const QString& page, const char* window)
{
    const QStringList fields = fieldsOf(row, page, window);
    std::vector<double> figures;
    for (qsizetype at = 0; at < std::min<qsizetype>(fields.size(), kStretches.size()); ++at)
        figures.push_back(fields[at].toDouble());
    EXPECT_EQ(figures.size(), std::size_t(kStretches.size())) << row.toStdString();
    return figures;
}

// What a row says the bench did to the page: how many of its paints it
// slowed, and by how many ms each.
struct Slowed
{
    int paints = -1;
    double milliseconds = -1;
};

Slowed slowedOf(const QString& row, const QString& page, const char* window)
{
    // After the figures, the units and the ms per 1000 of them.
    const QStringList fields = fieldsOf(row, page, window);
    const qsizetype at = kStretches.size() + 2;
    if (fields.size() < at + 2) {
        ADD_FAILURE() << "no paints slowed said: " << row.toStdString();
        return {};
    }
    bool paintsRead = false;
    bool millisecondsRead = false;
    const Slowed slowed{fields[at].toInt(&paintsRead), fields[at + 1].toDouble(&millisecondsRead)};
    EXPECT_TRUE(paintsRead && millisecondsRead) << row.toStdString();
    return slowed;
}

// Runs the bench on the page with the options; the limit only keeps a
// broken build from hanging. It is wide: under the sanitizers, beside the
// rest of the suite, the relative bound's run (references and slowed paints
// alike several times slower) has taken over five minutes.
BenchRun runBench(const QString& page, QStringList options)
{
    QProcess bench;
    bench.setProcessChannelMode(QProcess::MergedChannels);
    // The rebuild's own timing runs for half a second a page: not asked.
    options << QStringLiteral("--given-only") << QStringLiteral("--runs=1")
            << QStringLiteral("--benchmark_filter=BM_ShowPage") << page;
    bench.start(QStringLiteral(KRAX_NETWORK_PAGE_BENCH), options);
    BenchRun run;
    run.finished = bench.waitForFinished(900000);
    if (!run.finished) {
        bench.kill();
        bench.waitForFinished();
    }
    run.exitCode = bench.exitCode();
    run.output = QString::fromUtf8(bench.readAll());
    return run;
}

// A short notice, as the maker's server sends one.
QString writtenPage(const QTemporaryDir& folder)
{
    const QString path = QDir(folder.path()).filePath(QString::fromLatin1(kPageName));
    QFile page(path);
    EXPECT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<html><body><h1>Version 2.1 is out</h1><p>This release opens large level sets faster.</p>"
               "<ul><li>Faster opening</li><li>Safer saving</li></ul></body></html>");
    return path;
}

// The verdict a row must end with, from the figures it prints against the
// bound printed: the bench's own arithmetic, whatever the machine's speed.
QString verdictOf(const std::vector<double>& figures, double bound)
{
    QStringList over;
    for (std::size_t figure = 0; figure < figures.size(); ++figure) {
        if (figures[figure] > bound)
            over.append(kStretches[qsizetype(figure)]);
    }
    return over.isEmpty() ? QStringLiteral("ok")
                          : QStringLiteral("TOO SLOW: ") + over.join(QStringLiteral(", "));
}

} // namespace

// Each paint of the view slowed, or none: the paints slowed are counted in
// each window (every stretch paints the view), and each row's verdict, and
// the run's exit status, follow from the figures it prints against the
// bound given.
TEST(NetworkPageBenchTest, APageMadeSlowOnPurposeIsTooSlowInEveryStretch)
{
    const QTemporaryDir folder;
    const QString page = writtenPage(folder);
    const struct
    {
        const char* name;
        QStringList options;
        double slowedBy; // each paint, as the row says it
        double bound;    // ms, as given
    } cases[] = {
        {"each paint 40 ms slower, against a bound of 20 ms",
         {QStringLiteral("--bound-ms=20"), QStringLiteral("--slow-paint-ms=40")},
         40,
         20},
        {"not slowed, against a bound of a minute", {QStringLiteral("--bound-ms=60000")}, 0, 60000},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const BenchRun run = runBench(page, each.options);
        ASSERT_TRUE(run.finished);
        bool anyTooSlow = false;
        for (const char* window : kWindows) {
            const QString row = run.Row(QString::fromLatin1(kPageName), window);
            const QString verdict =
                verdictOf(figuresOf(row, QString::fromLatin1(kPageName), window), each.bound);
            EXPECT_TRUE(row.endsWith(u' ' + verdict)) << window << ": " << row.toStdString();
            anyTooSlow = anyTooSlow || verdict != QStringLiteral("ok");
            // Every stretch paints the view: a page slowed at all had a
            // paint slowed in each.
            const Slowed slowed = slowedOf(row, QString::fromLatin1(kPageName), window);
            EXPECT_EQ(slowed.milliseconds, each.slowedBy) << row.toStdString();
            if (each.slowedBy > 0)
                EXPECT_GE(slowed.paints, kStretches.size()) << row.toStdString();
            else
                EXPECT_EQ(slowed.paints, 0) << row.toStdString();
        }
        EXPECT_EQ(run.exitCode, anyTooSlow ? 1 : 0) << run.output.toStdString();
        const QString listed = QStringLiteral("notice.html/web notice, notice.html/release notes");
        EXPECT_EQ(run.output.contains(QStringLiteral("  TOO SLOW  ") + listed), anyTooSlow)
            << run.output.toStdString();
    }
}

// Under a relative bound the reference is measured five times, four before
// the one page given and one after it, each a row of its own, none of its
// paints slowed; the bound in each window is twice the median of its
// busiest stretches there, printed with how they spread; and each verdict,
// and the run's exit status, follow from the figures printed beside it. The
// page has every paint slowed, by three times the longest busiest stretch of
// the reference before it in the window (so that it comes out past the
// bound on any machine; the verdict is still read from what is printed). A
// reference slowed with the page would move the bound past the page and
// hide the very fault the bound is for: the paints slowed are counted.
TEST(NetworkPageBenchTest, ARelativeBoundIsTwiceTheMedianOfTheReferenceMeasuredThroughTheRun)
{
    constexpr double kSlowPaintTimes = 3;
    const QTemporaryDir folder;
    const QString page = writtenPage(folder);
    const BenchRun run = runBench(page, {QStringLiteral("--relative-bound"),
                                         QStringLiteral("--slow-paint-times=%1").arg(kSlowPaintTimes)});
    ASSERT_TRUE(run.finished);
    const std::string output = run.output.toStdString();
    const QString name = QString::fromLatin1(kPageName);
    bool anyTooSlow = false;
    for (const char* window : kWindows) {
        SCOPED_TRACE(window);
        std::vector<double> busiest;
        double longestBeforeThePage = 0;
        for (int measurement = 1; measurement <= 5; ++measurement) {
            const QString reference = QStringLiteral("1 MiB of words (reference %1 of 5)").arg(measurement);
            const QString row = run.Row(reference, window);
            ASSERT_TRUE(row.endsWith(QStringLiteral(" reference"))) << output;
            busiest.push_back(figuresOf(row, reference, window).back());
            // Four before the page, one after.
            const bool beforeThePage = run.RowAt(reference, window) < run.RowAt(name, window);
            EXPECT_EQ(beforeThePage, measurement < 5) << output;
            if (beforeThePage)
                longestBeforeThePage = std::max(longestBeforeThePage, busiest.back());
            const Slowed slowed = slowedOf(row, reference, window);
            EXPECT_EQ(slowed.paints, 0) << row.toStdString();
            EXPECT_EQ(slowed.milliseconds, 0) << row.toStdString();
        }
        std::sort(busiest.begin(), busiest.end());
        const QRegularExpressionMatch said =
            QRegularExpression(
                QString::fromLatin1(window) +
                QStringLiteral(" min ([0-9.]+), median ([0-9.]+), max ([0-9.]+) ms of ([0-9]+), "
                               "bound ([0-9.]+) ms"))
                .match(run.output);
        ASSERT_TRUE(said.hasMatch()) << output;
        // Printed to a tenth, as the rows print the measurements.
        EXPECT_EQ(said.captured(1).toDouble(), busiest.front());
        EXPECT_EQ(said.captured(2).toDouble(), busiest[2]);
        EXPECT_EQ(said.captured(3).toDouble(), busiest.back());
        EXPECT_EQ(said.captured(4).toInt(), 5);
        const double bound = said.captured(5).toDouble();
        EXPECT_NEAR(bound, 2 * busiest[2], 0.11);

        const QString row = run.Row(name, window);
        const Slowed slowed = slowedOf(row, name, window);
        EXPECT_GE(slowed.paints, kStretches.size()) << row.toStdString();
        // Each measurement and the slowing printed to a tenth.
        EXPECT_NEAR(slowed.milliseconds, kSlowPaintTimes * longestBeforeThePage, 0.21) << row.toStdString();
        const QString verdict = verdictOf(figuresOf(row, name, window), bound);
        EXPECT_TRUE(row.endsWith(u' ' + verdict))
            << verdict.toStdString() << " expected of " << row.toStdString();
        anyTooSlow = anyTooSlow || verdict != QStringLiteral("ok");
    }
    EXPECT_EQ(run.exitCode, anyTooSlow ? 1 : 0) << output;
}
