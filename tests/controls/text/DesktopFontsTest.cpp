#include "ChildTestRun.h"
#include "ExpectRebuiltWhole.h"
#include "FontSearches.h"
#include "HangWatchdog.h"
#include "HardPages.h"
#include "ShownPage.h"
#include "controls/networkpage/ClusterFonts.h"
#include "controls/networkpage/LayoutSteps.h"
#include "controls/networkpage/NetworkPageRebuilder.h"
#include "controls/text/HTMLViewerTVX.h"
#include "platform/InstalledFonts.h"
#include "platform/MissingGlyphFont.h"

#include <QCoreApplication>
#include <QFile>
#include <QFontInfo>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRawFont>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <set>

using krax::controls::ClusterFonts;
using krax::controls::HTMLViewerTVX;
using krax::controls::LayoutSteps;
using krax::controls::NetworkPageRebuilder;
using krax::platform::InstalledFonts;
using krax::platform::MissingGlyphFont;

namespace {

// Set in the child that shows the page with a desktop's font set.
constexpr char kDesktopFontsChild[] = "KRAX_DESKTOP_FONTS_CHILD";

// Words of each script the text engine shapes only through a font's
// OpenType tables, among digits and punctuation, and one leading the line.
const QStringList kScriptLines = {
    QStringLiteral("12 \u0723\u0720\u0721\u0710 34, (\u0725\u0720\u0721\u0710)."),             // Syriac
    QStringLiteral("12 \u078b\u07a8\u0788\u07ac\u0780\u07a8 34, (\u0784\u07a6\u0790\u07b0)."), // Thaana
    QStringLiteral("12 \u0928\u092e\u0938\u094d\u0924\u0947 34, (\u0926\u0941\u0928\u093f\u092f\u093e)."),
    QStringLiteral("12 \u09ac\u09be\u0982\u09b2\u09be 34, (\u09ad\u09be\u09b7\u09be)."),
    QStringLiteral("12 \u0a2a\u0a70\u0a1c\u0a3e\u0a2c\u0a40 34, (\u0a2d\u0a3e\u0a36\u0a3e)."),
    QStringLiteral("12 \u0a97\u0ac1\u0a9c\u0ab0\u0abe\u0aa4\u0ac0 34, (\u0aad\u0abe\u0ab7\u0abe)."),
    QStringLiteral("12 \u0b13\u0b21\u0b3c\u0b3f\u0b06 34, (\u0b2d\u0b3e\u0b37\u0b3e)."),
    QStringLiteral("12 \u0ba4\u0bae\u0bbf\u0bb4\u0bcd 34, (\u0bae\u0bca\u0bb4\u0bbf)."),
    QStringLiteral("12 \u0c24\u0c46\u0c32\u0c41\u0c17\u0c41 34, (\u0c2d\u0c3e\u0c37)."),
    QStringLiteral("12 \u0c95\u0ca8\u0ccd\u0ca8\u0ca1 34, (\u0cad\u0cbe\u0cb7\u0cc6)."),
    QStringLiteral("12 \u0d2e\u0d32\u0d2f\u0d3e\u0d33\u0d02 34, (\u0d2d\u0d3e\u0d37)."),
    QStringLiteral("12 \u0dc3\u0dd2\u0d82\u0dc4\u0dbd 34, (\u0db7\u0dcf\u0dc2\u0dcf\u0dc0)."),
    QStringLiteral(
        "12 \u1797\u17b6\u179f\u17b6\u1781\u17d2\u1798\u17c2\u179a 34, (\u1781\u17d2\u1798\u17c2\u179a)."),
    QStringLiteral("12 \u07d2\u07de\u07cf 34, (\u07de\u07ca\u07f2)."), // N'Ko
};

// Each line in every style the rebuilt page keeps.
QString pageOfEveryStyle(const QStringList& lines = kScriptLines)
{
    QString body;
    for (const QString& line : lines) {
        const QString text = line.toHtmlEscaped();
        for (int level = 1; level <= 6; ++level)
            body += QStringLiteral("<h%1>%2</h%1>").arg(level).arg(text);
        for (const char* inline_ : {"i", "b", "big", "small", "tt", "sub", "sup"})
            body += QStringLiteral("<p><%1>%2</%1></p>").arg(QLatin1String(inline_), text);
        body += QStringLiteral("<table><tr><td>") + text + QStringLiteral("</td></tr></table><ul><li>") +
                text + QStringLiteral("</li></ul><pre>") + text + QStringLiteral("</pre>");
    }
    return QStringLiteral("<html><body>") + body + QStringLiteral("</body></html>");
}

// The engine's word that it refused a font for a script and goes on to
// look through the others.
std::atomic<int> g_refused{0};

void countRefusals(QtMsgType, const QMessageLogContext&, const QString& message)
{
    if (message.contains(QStringLiteral("OpenType support missing")))
        ++g_refused;
}

// Whether the layout draws the cluster with a glyph of a font, rather than
// as boxes (the engine's own, or the program's).
bool drawnWithAGlyph(const QTextLayout& layout, const ClusterFonts::Cluster& cluster)
{
    for (const QGlyphRun& run : layout.glyphRuns(cluster.start, cluster.end - cluster.start)) {
        // The engine's own boxes come from no font file, and name no family.
        const QRawFont font = run.rawFont();
        if (!font.isValid() || font.fontTable("head").isEmpty() ||
            font.familyName() == MissingGlyphFont::Family())
            continue;
        for (const quint32 glyph : run.glyphIndexes()) {
            if (glyph != 0)
                return true;
        }
    }
    return false;
}

// Shows the page in a view of the notice window's size, laid out whole and
// painted, as it is read and scrolled through.
void showWhole(HTMLViewerTVX& view, const QString& page)
{
    view.resize(800, 600);
    view.LoadTemporaryPageTVX(page);
    ASSERT_TRUE(krax::test::waitForPage(view));
    const krax::test::HangWatchdog watchdog("the layout of the page", std::chrono::seconds(120));
    while (!LayoutSteps::LaidOutWhole(*view.document()))
        QCoreApplication::processEvents();
    view.grab();
    QTextDocument& document = *view.document();
    QImage image(document.size().toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    document.drawContents(&painter);
}

// The families the document's text is drawn from: its own font's, and each
// its formats name.
std::set<QString> familiesNamed(const QTextDocument& document)
{
    std::set<QString> families{QFontInfo(document.defaultFont()).family()};
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            families.insert(QFontInfo(format.font()).family());
            for (const QString& family : format.fontFamilies().toStringList())
                families.insert(family);
        }
    }
    return families;
}

// The families the font configuration names the file's faces by.
QStringList familiesOfFile(const QString& file)
{
    const std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(FcPatternCreate(),
                                                                          &FcPatternDestroy);
    const QByteArray name = QFile::encodeName(file);
    FcPatternAddString(pattern.get(), FC_FILE, reinterpret_cast<const FcChar8*>(name.constData()));
    const std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> objects(
        FcObjectSetBuild(FC_FAMILY, nullptr), &FcObjectSetDestroy);
    const std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> faces(
        FcFontList(nullptr, pattern.get(), objects.get()), &FcFontSetDestroy);
    QStringList families;
    for (int face = 0; faces && face < faces->nfont; ++face) {
        FcChar8* family = nullptr;
        for (int at = 0; FcPatternGetString(faces->fonts[face], FC_FAMILY, at, &family) == FcResultMatch;
             ++at)
            families.append(QString::fromUtf8(reinterpret_cast<const char*>(family)));
    }
    return families;
}

} // namespace

// Emoji and symbols after a word of a script take the word's script, in the
// text engine's items as in the program's account of them: they are drawn
// from a family the engine takes for the script, falling back to the one
// that has them, with no look through the other fonts.
TEST(DesktopFontsChild, ShowsEmojiAndSymbolsAfterEachScriptWithNoSearch)
{
    if (qEnvironmentVariableIsEmpty(kDesktopFontsChild))
        GTEST_SKIP() << "only run as the child of DesktopFontsTest";
    QStringList lines;
    for (const QString& line : kScriptLines)
        lines.append(line + QStringLiteral(" \u2705 \U0001F680 \u2605 \u2211 \u2318 12."));
    for (const char* word : {"\u0395\u03ba\u03b4\u03bf\u03c3\u03b7", "\u05d2\u05e8\u05e1\u05d4",
                             "\u0627\u0644\u0625\u0635\u062f\u0627\u0631", "\u0e40\u0e27\u0e2d\u0e23\u0e4c",
                             "\u7248\u672c", "\ubc84\uc804", "\u10d5\u10d4\u10e0\u10e1\u10d8\u10d0"})
        lines.append(QString::fromUtf8(word) + QStringLiteral(" \u2705 \U0001F680 \u2605 \u2211 12."));
    // Those leading a word, joined into sequences, marked and selected.
    lines.append(QStringLiteral("\u2705 \U0001F680 \u0928\u092e\u0938\u094d\u0924\u0947"));
    lines.append(QStringLiteral("\u0928\u092e\u0938\u094d\u0924\u0947 \U0001F469\u200D\U0001F4BB "
                                "\u270C\uFE0F 1\uFE0F\u20E3 \U0001F1EE\U0001F1F3 \u2605\u0300"));
    lines.append(
        QStringLiteral("\u0dc3\u0dd2\u0d82\u0dc4\u0dbd\u0300 \u00a9\u00ae \u2122 \u20b9 \u2014 \u2026"));
    HTMLViewerTVX view(nullptr, HTMLViewerTVX::PageOrigin::Network);
    std::set<QString> named;
    QStringList opened;
    QStringList matched;
    int matches = 0;
    {
        const krax::test::FontSearches searches;
        showWhole(view, pageOfEveryStyle(lines));
        named = familiesNamed(*view.document());
        opened = searches.OpenedFiles();
        matched = searches.MatchedFamilies();
        matches = searches.Matches();
    }
    named.insert(InstalledFonts::MonospacedFamily());
    named.insert(MissingGlyphFont::Family());
    QStringList unnamed;
    for (const QString& family : matched) {
        if (!named.count(family))
            unnamed.append(family);
    }
    QStringList openedUnnamed;
    for (const QString& file : opened) {
        const QStringList families = familiesOfFile(file);
        if (std::none_of(families.begin(), families.end(),
                         [&named](const QString& family) { return named.count(family) > 0; }))
            openedUnnamed.append(file);
    }
    std::printf("matches: %d\nopened: %lld\nmatched unnamed: %lld %s\nopened unnamed: %lld %s\n", matches,
                qlonglong(opened.size()), qlonglong(unnamed.size()),
                qPrintable(unnamed.join(QStringLiteral(" | ")).left(400)), qlonglong(openedUnnamed.size()),
                qPrintable(openedUnnamed.join(QStringLiteral(" | ")).left(400)));
    std::fflush(stdout);
}

TEST(DesktopFontsChild, ShowsAPageOfEachOpenTypeScriptInEveryStyle)
{
    if (qEnvironmentVariableIsEmpty(kDesktopFontsChild))
        GTEST_SKIP() << "only run as the child of DesktopFontsTest";
    const QtMessageHandler previous = qInstallMessageHandler(&countRefusals);
    HTMLViewerTVX view(nullptr, HTMLViewerTVX::PageOrigin::Network);
    showWhole(view, pageOfEveryStyle());
    QTextDocument& document = *view.document();
    const int refused = g_refused;

    // Each cluster against the same text laid out by the engine as it
    // comes, in the family the block is drawn in: glyph or box alike.
    const QString text = document.toPlainText();
    int lines = 0;
    for (const QString& line : kScriptLines)
        lines += int(text.count(line));
    int clusters = 0;
    int glyphs = 0;
    QStringList unlike;
    const int own = InstalledFonts::IndexOf(QFontInfo(document.defaultFont()).family());
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.text().trimmed().isEmpty())
            continue;
        const std::vector<ClusterFonts::DefaultFrom> defaults = ClusterFonts::DefaultsOf(block, own);
        QFont unmarked = block.charFormat().font();
        unmarked.setFamilies({InstalledFonts::Family(defaults.back().family)});
        unmarked.setStyleStrategy(QFont::PreferDefault);
        QTextLayout reference(block.text(), unmarked);
        reference.beginLayout();
        reference.createLine();
        reference.endLayout();
        for (const ClusterFonts::Cluster& cluster : ClusterFonts::OfBlock(block.text(), defaults)) {
            if (block.text().mid(cluster.start, cluster.end - cluster.start).trimmed().isEmpty())
                continue;
            ++clusters;
            const bool glyph = drawnWithAGlyph(*block.layout(), cluster);
            glyphs += glyph ? 1 : 0;
            if (glyph != drawnWithAGlyph(reference, cluster))
                unlike.append(block.text().mid(cluster.start, cluster.end - cluster.start) +
                              (glyph ? QStringLiteral(" a glyph, not a box,")
                                     : QStringLiteral(" a box, not a glyph,")) +
                              QStringLiteral(" in ") + block.text());
        }
    }
    qInstallMessageHandler(previous);
    std::printf("refused: %d\nlines: %d\nclusters: %d\nglyphs: %d\nunlike: %lld %s\n", refused, lines,
                clusters, glyphs, qlonglong(unlike.size()),
                qPrintable(unlike.join(QStringLiteral(" | ")).left(400)));
    std::fflush(stdout);
}

// An emoji drawn from a colour font has its bitmap read and decoded each
// time it is laid out or drawn, however often it was met before: a page of
// one such emoji over and over ends far sooner than one of a glyph drawn in
// outline from another font.
TEST(DesktopFontsChild, EachCharacterOfAColourFontIsCharged)
{
    if (qEnvironmentVariableIsEmpty(kDesktopFontsChild))
        GTEST_SKIP() << "only run as the child of DesktopFontsTest";
    // The first emoji only a colour font has, and a symbol no colour font draws.
    char32_t colored = 0;
    for (char32_t c = 0x1F300; c < 0x1F400 && colored == 0; ++c) {
        const int family = InstalledFonts::FirstWith(c);
        if (family >= 0 && InstalledFonts::FamilyIsColored(family))
            colored = c;
    }
    ASSERT_NE(colored, 0U) << "the desktop's font set has no colour emoji";
    const char32_t outlined = 0x2605; // BLACK STAR
    ASSERT_FALSE(InstalledFonts::FamilyIsColored(InstalledFonts::FirstWith(outlined)));
    const auto shown = [](char32_t c, const QString& open = QStringLiteral("<p>")) {
        const QString each = QString::fromUcs4(&c, 1) + u' ';
        const QByteArray page = (open + each.repeated(3000)).toUtf8();
        const QString text =
            QString::fromUtf8(NetworkPageRebuilder::Rebuild(QByteArrayView(page))).remove(u' ');
        return text.count(QString::fromUcs4(&c, 1));
    };
    const qsizetype coloredShown = shown(colored);
    EXPECT_EQ(shown(outlined), 3000);
    EXPECT_GT(coloredShown, 0);
    EXPECT_LT(coloredShown * 2, 3000);
    // A cell wider than a paragraph's lines charges them no less.
    EXPECT_LE(shown(colored, QStringLiteral("<table><tr><td width=2000>")), coloredShown);
}

// With a hundred families and more, more of what a notice holds is drawn
// from another family than the default one: a direction mark between Latin
// words (Noto Sans has no U+061C), say. The pages the bench calls ordinary
// are shown whole still.
TEST(DesktopFontsChild, OrdinaryPagesAreRebuiltWhole)
{
    if (qEnvironmentVariableIsEmpty(kDesktopFontsChild))
        GTEST_SKIP() << "only run as the child of DesktopFontsTest";
    ASSERT_FALSE(InstalledFonts::FamilyHas(0, 0x061C, {}));
    ASSERT_TRUE(InstalledFonts::AnyHas(0x061C));
    krax::test::expectRebuiltWhole(krax::test::ordinaryPages());
}

// With a desktop's font set (about 480 families, Noto Sans Thaana among them,
// which has every Thaana glyph but no GSUB table), a page of each
// script the text engine shapes only through OpenType tables, in every
// style, has the engine open no font beyond those the program chose for it,
// and draws each cluster as the engine itself would, with a glyph or as a
// box; and with emoji and symbols after each script's words, it matches and
// opens no font but those the page's text is drawn from.
TEST(DesktopFontsTest, APageOfEachOpenTypeScriptIsDrawnFromTheFontsChosenAlone)
{
    const krax::test::ChildTestRun child = krax::test::runChildTestsWithDesktopFonts(
        QStringLiteral("DesktopFontsChild.*"), kDesktopFontsChild, 300000);
    const QString& output = child.output;
    ASSERT_TRUE(child.finished) << output.toStdString();
    ASSERT_EQ(child.exitCode, 0) << output.toStdString();
    const auto value = [&child](const char* name) { return child.Value(QString::fromLatin1(name)); };
    ASSERT_FALSE(value("refused").isEmpty()) << output.toStdString();
    EXPECT_EQ(value("refused").toInt(), 0);
    // Every line in every style (the cell, the item and the rest), shown whole.
    EXPECT_EQ(value("lines").toInt(), kScriptLines.size() * 16);
    EXPECT_EQ(value("unlike").section(u' ', 0, 0).toInt(), 0) << value("unlike").toStdString();
    // Most with glyphs (but Thaana's, which no family the engine takes has).
    const int clusters = value("clusters").toInt();
    const int glyphs = value("glyphs").toInt();
    EXPECT_GT(glyphs, clusters / 2);
    EXPECT_LT(glyphs, clusters);
    RecordProperty("clusters", clusters);
    RecordProperty("glyphs", glyphs);
    // No family matched, no font opened, but those the page is drawn from.
    ASSERT_FALSE(value("matches").isEmpty()) << output.toStdString();
    EXPECT_EQ(value("matched unnamed").section(u' ', 0, 0).toInt(), 0)
        << value("matched unnamed").toStdString();
    EXPECT_EQ(value("opened unnamed").section(u' ', 0, 0).toInt(), 0)
        << value("opened unnamed").toStdString();
    EXPECT_GT(value("opened").toInt(), 0);
    RecordProperty("matches", value("matches").toInt());
}
