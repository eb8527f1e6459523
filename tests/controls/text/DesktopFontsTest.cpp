#include "CharactersThatDrawNothing.h"
#include "ChildTestRun.h"
#include "ExpectRebuiltWhole.h"
#include "FontSearches.h"
#include "FontSets.h"
#include "HangWatchdog.h"
#include "HardPages.h"
#include "OrdinaryNotices.h"
#include "ShownPage.h"
#include "TextViewGestures.h"
#include "controls/networkpage/ClusterFonts.h"
#include "controls/networkpage/GraphemeClusters.h"
#include "controls/networkpage/LayoutBudget.h"
#include "controls/networkpage/LayoutSteps.h"
#include "controls/networkpage/NetworkPageRebuilder.h"
#include "controls/networkpage/PageFontLoads.h"
#include "controls/networkpage/PageTextCharacters.h"
#include "controls/text/HTMLViewerTVX.h"
#include "fonts/InstalledFonts.h"
#include "fonts/MissingGlyphFont.h"
#include "fonts/ScriptTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRawFont>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QWheelEvent>

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <thread>
#include <vector>

using krax::controls::ClusterFonts;
using krax::controls::HTMLViewerTVX;
using krax::controls::LayoutBudget;
using krax::controls::LayoutSteps;
using krax::controls::NetworkPageRebuilder;
using krax::controls::PageFontLoads;
using krax::fonts::InstalledFonts;
using krax::fonts::MissingGlyphFont;
using krax::fonts::ScriptTable;

namespace {

// Set in the child that shows the page with a desktop's font set.
constexpr char kDesktopFontsChild[] = "KRAX_DESKTOP_FONTS_CHILD";

// Set in the child that rebuilds pages with the desktop set's Noto fonts
// alone beside the base set.
constexpr char kNotoFontsChild[] = "KRAX_NOTO_FONTS_CHILD";

// The emoji, a code point each, that the fonts installed draw from a colour
// font: those whose first family is one (none where another family comes
// before every colour one, as Symbola does in the desktop's set).
std::vector<char32_t> coloredEmoji()
{
    std::vector<char32_t> emoji;
    for (char32_t c = 0x1F300; c < 0x1FB00; ++c) {
        const int family = InstalledFonts::FirstWith(c);
        if (family >= 0 && InstalledFonts::FamilyIsColored(family) &&
            QChar::category(c) == QChar::Symbol_Other)
            emoji.push_back(c);
    }
    return emoji;
}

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

// The font of the first glyph the layout draws the cluster with, rather
// than as boxes (the engine's own, or the program's); none where it draws
// only boxes.
QRawFont glyphFont(const QTextLayout& layout, const ClusterFonts::Cluster& cluster)
{
    for (const QGlyphRun& run : layout.glyphRuns(cluster.start, cluster.end - cluster.start)) {
        // The engine's own boxes come from no font file, and name no family.
        const QRawFont font = run.rawFont();
        if (!font.isValid() || font.fontTable("head").isEmpty() ||
            font.familyName() == MissingGlyphFont::Family())
            continue;
        for (const quint32 glyph : run.glyphIndexes()) {
            if (glyph != 0)
                return font;
        }
    }
    return {};
}

// Whether the face lists the script in its GSUB table under a tag the
// engine looks for (or has Apple's tables): whether the engine takes it for
// text of the script, read here from the face the engine loaded.
bool listsScript(const QRawFont& font, QChar::Script script)
{
    const int index = ScriptTable::IndexOf(script);
    if (!ScriptTable::Needs(script, ScriptTable::Need::TakenByGsub) || !font.fontTable("morx").isEmpty() ||
        !font.fontTable("mort").isEmpty())
        return true;
    const QByteArray table = font.fontTable("GSUB");
    const auto word = [&table](qsizetype at) {
        return at >= 0 && at + 2 <= table.size() ? quint32(uchar(table[at]) << 8 | uchar(table[at + 1])) : 0u;
    };
    const std::vector<std::uint32_t> tags = ScriptTable::TagsOf(index);
    const qsizetype scripts = word(4);
    for (quint32 record = 0, count = word(scripts); record < count; ++record) {
        const qsizetype at = scripts + 2 + 6 * qsizetype(record);
        if (std::find(tags.begin(), tags.end(), word(at) << 16 | word(at + 2)) != tags.end())
            return true;
    }
    return false;
}

// How the text engine draws a cluster of the page unmarked: with a glyph or
// as a box, and whether from the face it loads for the family in the style
// of the text, which it took for the script of the line: without looking
// through other fonts and faces, as it does where it refuses that face.
struct Unmarked
{
    bool glyph = false;
    bool taken = false;
};

// The script of the line, the one of its words.
QChar::Script scriptOf(const QString& line)
{
    for (const QChar c : line) {
        if (c.script() > QChar::Script_Common)
            return c.script();
    }
    return QChar::Script_Common;
}

// Each cluster of each block of the page as the view reads it (its default
// font and style sheet), laid out unmarked on a thread of its own: the
// engine keeps its fonts per thread, and the fonts it loaded for the
// families the view named would otherwise stand in for those it looks for.
std::vector<std::vector<Unmarked>> drawnUnmarked(const QTextDocument& view, const QString& page)
{
    QTextDocument document;
    document.setDefaultFont(view.defaultFont());
    document.setDefaultStyleSheet(view.defaultStyleSheet());
    document.setHtml(page);
    const int own = InstalledFonts::IndexOf(QFontInfo(document.defaultFont()).family());
    std::vector<std::vector<Unmarked>> blocks;
    std::thread([&] {
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            const QFont style = block.charFormat().font().resolve(document.defaultFont());
            QTextLayout layout(block.text(), style);
            layout.setFormats(block.textFormats());
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            // The face the engine loads for a family in the style of the
            // block's text (each line of the page is in one).
            const QFont text =
                block.begin().atEnd() ? style : block.begin().fragment().charFormat().font().resolve(style);
            const auto loaded = [&text](const QString& family) {
                QFont font(family);
                font.setWeight(text.weight());
                font.setItalic(text.italic());
                return QRawFont::fromFont(font).styleName();
            };
            std::vector<Unmarked>& drawn = blocks.emplace_back();
            for (const ClusterFonts::Cluster& cluster :
                 ClusterFonts::OfBlock(block.text(), ClusterFonts::DefaultsOf(block, own))) {
                const QRawFont font = glyphFont(layout, cluster);
                drawn.push_back({font.isValid(), font.isValid() &&
                                                     listsScript(font, scriptOf(block.text())) &&
                                                     font.styleName() == loaded(font.familyName())});
            }
        }
    }).join();
    return blocks;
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
        const QtMessageHandler previous = qInstallMessageHandler(&countRefusals);
        showWhole(view, pageOfEveryStyle(lines));
        qInstallMessageHandler(previous);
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

// Each cluster of the page of every style against the same page as the
// engine draws it unmarked, added to the counts.
struct StyleCounts
{
    int lines = 0;
    int clusters = 0;
    int glyphs = 0;
    int searched = 0;
    QStringList unlike;
    QStringList unmarkedBoxes; // drawn with a glyph where the engine unmarked draws a box
    // The clusters drawn as boxes, and all, by the script of their line.
    std::map<QString, std::pair<int, int>> boxes;
};

void countStyles(HTMLViewerTVX& view, const QStringList& lines, StyleCounts& counts)
{
    QTextDocument& document = *view.document();
    // Each cluster against the same page as the engine draws it unmarked:
    // a glyph where the engine draws one from the face it loads for the
    // style and takes for the line's script, and a box wherever it draws
    // one. Where it refuses the face of every family for the style, it looks
    // through every font and face, and may draw some of the line from one it
    // loads for no script (digits, letters unshaped, or the regular face of
    // a family made bold) where the view draws boxes; and where it finds
    // none, it draws boxes where the view may draw glyphs of a family that
    // has them, which it names for no script (ClusterFonts).
    QFile rebuilt(view.source().toLocalFile());
    ASSERT_TRUE(rebuilt.open(QIODevice::ReadOnly));
    const std::vector<std::vector<Unmarked>> unmarked =
        drawnUnmarked(document, QString::fromUtf8(rebuilt.readAll()));
    ASSERT_EQ(unmarked.size(), std::size_t(document.blockCount()));
    const QString text = document.toPlainText();
    for (const QString& line : lines)
        counts.lines += int(text.count(line));
    const int own = InstalledFonts::IndexOf(QFontInfo(document.defaultFont()).family());
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const std::vector<Unmarked>& reference = unmarked[std::size_t(block.blockNumber())];
        const std::vector<ClusterFonts::Cluster> ofBlock =
            ClusterFonts::OfBlock(block.text(), ClusterFonts::DefaultsOf(block, own));
        ASSERT_EQ(ofBlock.size(), reference.size()) << block.text().toStdString();
        for (std::size_t index = 0; index < ofBlock.size(); ++index) {
            const ClusterFonts::Cluster& cluster = ofBlock[index];
            const QString drawn = block.text().mid(cluster.start, cluster.end - cluster.start);
            if (drawn.trimmed().isEmpty())
                continue;
            ++counts.clusters;
            const bool glyph = glyphFont(*block.layout(), cluster).isValid();
            counts.glyphs += glyph ? 1 : 0;
            // Named by the script's number in Qt's list (QChar::Script).
            std::pair<int, int>& ofScript =
                counts.boxes[QStringLiteral("script %1").arg(int(scriptOf(block.text())))];
            ofScript.first += glyph ? 0 : 1;
            ++ofScript.second;
            counts.searched += reference[index].glyph && !reference[index].taken ? 1 : 0;
            if (glyph == reference[index].glyph || (!glyph && !reference[index].taken))
                continue;
            const QFont font = block.begin().fragment().charFormat().font();
            const QString where = drawn + QStringLiteral(" in ") + block.text() +
                                  QStringLiteral(" (weight %1%2)")
                                      .arg(font.weight())
                                      .arg(font.italic() ? QStringLiteral(", italic") : QString());
            if (glyph)
                counts.unmarkedBoxes.append(where);
            else
                counts.unlike.append(where);
        }
    }
}

TEST(DesktopFontsChild, ShowsAPageOfEachOpenTypeScriptInEveryStyle)
{
    if (qEnvironmentVariableIsEmpty(kDesktopFontsChild))
        GTEST_SKIP() << "only run as the child of DesktopFontsTest";
    StyleCounts counts;
    QStringList unnamed;
    int matches = 0;
    // In parts of a few scripts each, every one shown whole: a part's every
    // line in every style has the engine make some two hundred fonts.
    constexpr qsizetype kScriptsInAPart = 5;
    for (qsizetype first = 0; first < kScriptLines.size(); first += kScriptsInAPart) {
        const QStringList lines = kScriptLines.mid(first, kScriptsInAPart);
        HTMLViewerTVX view(nullptr, HTMLViewerTVX::PageOrigin::Network);
        const krax::test::FontSearches searches;
        const QtMessageHandler previous = qInstallMessageHandler(&countRefusals);
        showWhole(view, pageOfEveryStyle(lines));
        qInstallMessageHandler(previous);
        // No font matched but of the families the page is drawn from.
        std::set<QString> named = familiesNamed(*view.document());
        named.insert(InstalledFonts::MonospacedFamily());
        named.insert(MissingGlyphFont::Family());
        for (const QString& family : searches.MatchedFamilies()) {
            if (!named.count(family))
                unnamed.append(family);
        }
        matches += searches.Matches();
        countStyles(view, lines, counts);
        if (HasFatalFailure())
            break;
    }
    const int refused = g_refused;
    QStringList boxed;
    for (const auto& [script, ofScript] : counts.boxes) {
        if (ofScript.first > 0)
            boxed.append(QStringLiteral("%1 %2 of %3").arg(script).arg(ofScript.first).arg(ofScript.second));
    }
    std::printf(
        "refused: %d\nlines: %d\nclusters: %d\nglyphs: %d\nsearched: %d\nunlike: %lld %s\n"
        "glyphs for unmarked boxes: %lld %s\nboxes: %s\nstyle matches: %d\nstyle matched unnamed: "
        "%lld %s\n",
        refused, counts.lines, counts.clusters, counts.glyphs, counts.searched,
        qlonglong(counts.unlike.size()), qPrintable(counts.unlike.join(QStringLiteral(" | ")).left(600)),
        qlonglong(counts.unmarkedBoxes.size()),
        qPrintable(counts.unmarkedBoxes.join(QStringLiteral(" | ")).left(600)), qPrintable(boxed.join(u", ")),
        matches, qlonglong(unnamed.size()), qPrintable(unnamed.join(QStringLiteral(" | ")).left(400)));
    std::fflush(stdout);
}

// An emoji drawn from a colour font has its bitmap read and decoded each
// time it is laid out or drawn, however often it was met before: a page of
// one such emoji over and over ends far sooner than one of a glyph drawn in
// outline from another font.
TEST(NotoFontsChild, EachCharacterOfAColourFontIsCharged)
{
    if (qEnvironmentVariableIsEmpty(kNotoFontsChild))
        GTEST_SKIP() << "only run as the child of DesktopFontsTest";
    // An emoji only a colour font has, and a symbol no colour font draws.
    const std::vector<char32_t> emoji = coloredEmoji();
    ASSERT_FALSE(emoji.empty()) << "the Noto fonts draw no emoji in colour";
    const char32_t colored = emoji.front();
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
    std::printf("colour emoji: %zu\n", emoji.size());
    std::fflush(stdout);
}

// How often the view reads a colour glyph from its font in the busiest
// stretch of its thread, as the bench shows each page below (its bitmaps
// decoded, counted by a spy on libpng, with the Noto fonts): once to lay out
// its line and once to draw it; twice more where it is drawn for the first
// time; more in a table, which lays its cells out at their narrowest too, in
// a preformatted line, and in a column narrower than a glyph, where the
// layout measures the glyph again at every line it breaks. A read takes
// 0.1 to 0.14 ms, what the busiest stretch of `1 MiB of words`, which fills
// the budget, spends on some 300 of its units. A page of such emoji is cut
// where what it shows costs between three quarters of that stretch and half
// as much again: well within the bound the bench holds every page to (twice
// the stretch), and whole where it costs the view less than the stretch. A
// cell may be squeezed by its neighbours to its widest glyph, and is charged
// as such: the one cell of a table may be cut at half the stretch.
struct ColoredEmojiPage
{
    const char* name;
    const char* open;
    const char* close;
    bool distinct; // each emoji another, or the same one over and over
    bool spaced;   // a space after each
    double reads;  // of each emoji, as measured
    double least;  // what it shows costs at the least, in stretches
    // What each emoji of a word longer than its line in a paragraph costs
    // beyond its reads (measured as time), in reads: the layout measures it
    // again as it breaks the word.
    double beyondReads = 0;
};

const ColoredEmojiPage kColoredEmojiPages[] = {
    {"distinct, in a paragraph", "<p>", "</p>", true, false, 4.06, 0.75, 2},
    {"the same, in a paragraph", "<p>", "</p>", false, false, 2.07, 0.75, 2},
    {"the same, spaced", "<p>", "</p>", false, true, 2.02, 0.75},
    {"distinct, in a heading", "<h1>", "</h1>", true, false, 3.88, 0.75},
    {"distinct, preformatted", "<pre>", "</pre>", true, true, 5.81, 0.75},
    {"distinct, in a cell", "<table border=1><tr><td>", "</td></tr></table>", true, false, 5.07, 0.5},
    {"distinct, in a cell one pixel wide", "<table width=1><tr><td width=1>", "</td></tr></table>", true,
     false, 6.97, 0.75},
    {"distinct, in four lists and quotations",
     "<ul><li><blockquote><ul><li><blockquote><ul><li><blockquote><ul><li><blockquote>",
     "</blockquote></li></ul></blockquote></li></ul></blockquote></li></ul></blockquote></li></ul>", true,
     false, 10.22, 0.75},
};
constexpr double kUnitsOfARead = 300;

TEST(NotoFontsChild, ColourEmojiAreShownAsFarAsWhatTheyCostAllows)
{
    if (qEnvironmentVariableIsEmpty(kNotoFontsChild))
        GTEST_SKIP() << "only run as the child of DesktopFontsTest";
    const std::vector<char32_t> emoji = coloredEmoji();
    ASSERT_GT(emoji.size(), 500u) << "the Noto fonts draw too few emoji in colour";
    constexpr int kEmojiOnAPage = 4000;
    for (const ColoredEmojiPage& page : kColoredEmojiPages) {
        SCOPED_TRACE(page.name);
        QString text;
        for (int at = 0; at < kEmojiOnAPage; ++at) {
            text += QString::fromUcs4(&emoji[page.distinct ? std::size_t(at) % emoji.size() : 0], 1);
            if (page.spaced)
                text += u' ';
        }
        const QByteArray bytes = QByteArray(page.open) + text.toUtf8() + QByteArray(page.close);
        const QString rebuilt = QString::fromUtf8(NetworkPageRebuilder::Rebuild(QByteArrayView(bytes)));
        qsizetype shown = 0;
        for (const char32_t c : QStringView(rebuilt).toUcs4())
            shown += std::binary_search(emoji.begin(), emoji.end(), c) ? 1 : 0;
        ASSERT_LT(shown, kEmojiOnAPage);
        const double cost = double(shown) * (page.reads + page.beyondReads) * kUnitsOfARead;
        EXPECT_GE(cost, page.least * LayoutBudget::kLayoutUnits) << shown << " shown";
        EXPECT_LE(cost, 1.5 * LayoutBudget::kLayoutUnits) << shown << " shown";
    }
}

// A notice of two kilobytes of emoji in every style the rebuilt page keeps,
// which costs the view far less than the bound, is shown whole, drawn from
// the colour font by the hundred.
TEST(NotoFontsChild, APageOfEmojiInEveryStyleIsShownWhole)
{
    if (qEnvironmentVariableIsEmpty(kNotoFontsChild))
        GTEST_SKIP() << "only run as the child of DesktopFontsTest";
    const std::vector<krax::test::HardPage> pages = krax::test::hardPages();
    const auto found = std::find_if(pages.begin(), pages.end(), [](const krax::test::HardPage& page) {
        return page.name == "emoji-every-style.html";
    });
    ASSERT_NE(found, pages.end());
    int colored = 0;
    for (const char32_t c : QString::fromUtf8(found->page).toUcs4()) {
        const int family = InstalledFonts::FirstWith(c);
        colored += c > 0x7F && family >= 0 && InstalledFonts::FamilyIsColored(family) ? 1 : 0;
    }
    EXPECT_GT(colored, 150);
    krax::test::expectRebuiltWhole({*found});
}

// What the other families of the desktop's set draw before the colour font
// is left out of this set: the pages the bench calls ordinary are shown
// whole with colour emoji too.
TEST(NotoFontsChild, OrdinaryPagesAreRebuiltWhole)
{
    if (qEnvironmentVariableIsEmpty(kNotoFontsChild))
        GTEST_SKIP() << "only run as the child of DesktopFontsTest";
    krax::test::expectRebuiltWhole(krax::test::ordinaryPages());
}

// With a hundred families and more, more of what a notice holds is drawn
// from another family than the default one: a check mark between Latin
// words (Noto Sans has no U+2713), say. The pages the bench calls ordinary
// are shown whole still.
TEST(DesktopFontsChild, OrdinaryPagesAreRebuiltWhole)
{
    if (qEnvironmentVariableIsEmpty(kDesktopFontsChild))
        GTEST_SKIP() << "only run as the child of DesktopFontsTest";
    ASSERT_FALSE(InstalledFonts::FamilyHas(0, 0x2713, {}));
    ASSERT_TRUE(InstalledFonts::AnyHas(0x2713));
    krax::test::expectRebuiltWhole(krax::test::ordinaryPages());
}

// A line of Thaana among digits and punctuation (those before its first word
// and those in its item), as a paragraph, a heading and bold text.
TEST(DesktopFontsChild, ShowsThaanaAmongDigitsAndPunctuation)
{
    if (qEnvironmentVariableIsEmpty(kDesktopFontsChild))
        GTEST_SKIP() << "only run as the child of DesktopFontsTest";
    const QString thaana = QStringLiteral("Noto Sans Thaana");
    const int family = InstalledFonts::IndexOf(thaana);
    ASSERT_GT(family, 0);
    // The family that has the letters is none the engine takes for them.
    ASSERT_FALSE(InstalledFonts::FamilyTakes(family, QChar::Script_Thaana, {}));
    const QString line = kScriptLines[1].toHtmlEscaped();
    ASSERT_EQ(scriptOf(line), QChar::Script_Thaana);
    HTMLViewerTVX view(nullptr, HTMLViewerTVX::PageOrigin::Network);
    g_refused = 0;
    const QtMessageHandler previous = qInstallMessageHandler(&countRefusals);
    showWhole(view, QStringLiteral("<p>%1</p><h2>%1</h2><p><b>%1</b></p>").arg(line));
    qInstallMessageHandler(previous);
    // The family each character other than a space is drawn from with a
    // glyph of its own; an empty one where it is drawn as a box.
    int letters = 0;
    int lettersOfTheFamily = 0;
    QStringList boxes;
    for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        for (int at = 0; at < text.size(); ++at) {
            if (text[at].isSpace())
                continue;
            QString drawnFrom;
            for (const QGlyphRun& run : block.layout()->glyphRuns(at, 1)) {
                const QList<quint32> glyphs = run.glyphIndexes();
                const QRawFont font = run.rawFont();
                if (font.isValid() && font.familyName() != MissingGlyphFont::Family() && !glyphs.isEmpty() &&
                    !glyphs.contains(0))
                    drawnFrom = font.familyName();
            }
            if (drawnFrom.isEmpty())
                boxes.append(QStringLiteral("%1 U+%2")
                                 .arg(block.blockNumber())
                                 .arg(text[at].unicode(), 4, 16, QChar(u'0')));
            if (text[at].script() == QChar::Script_Thaana) {
                ++letters;
                lettersOfTheFamily += drawnFrom == thaana ? 1 : 0;
            }
        }
    }
    std::printf("refused: %d\nblocks: %d\nthaana: %d\nthaana from its family: %d\nboxes: %s\n",
                g_refused.load(), view.document()->blockCount(), letters, lettersOfTheFamily,
                qPrintable(boxes.join(u',')));
    std::fflush(stdout);
}

namespace {

// Lines of a notice: Thaana among digits and punctuation, and words of
// scripts with symbols joined to them, each in the item of its word.
const QStringList kZoomedLines = {
    kScriptLines[1],
    QStringLiteral("\u0928\u092e\u0938\u094d\u0924\u0947\u2605 \u0926\u0941\u0928\u093f\u092f\u093e\u2211 "
                   "\u092d\u093e\u0937\u093e\u2318 12."),
    QStringLiteral("\u0395\u03ba\u03b4\u03bf\u03c3\u03b7\u2605 \u03b3\u03bb\u03ce\u03c3\u03c3\u03b1\u2211 "
                   "\u03bd\u03ad\u03b1\u2318 12."),
    QStringLiteral("\u0723\u0720\u0721\u0710\u2605 \u0725\u0720\u0721\u0710\u2211 34."),
};

// What the view's thread spent as the view's font changed over a page
// shown, turn by turn of the event loop, in fonts matched and sorts of every
// font: from the change until the page is shown in the new font, laid out
// whole and painted.
struct FontChangeTurns
{
    int mostLoads = 0;     // in one turn
    int turns = 0;         // until the page took the new font
    int fromTaken = 0;     // once it took it
    bool keptAsIt = false; // shown in the font before until then
};

// The change comes in steps, a turn each.
FontChangeTurns changeTurnByTurn(HTMLViewerTVX& view, const std::vector<std::function<void()>>& steps)
{
    const krax::test::FontSearches searches;
    const krax::test::HangWatchdog watchdog("the page in a new font", std::chrono::seconds(120));
    FontChangeTurns turns;
    int before = 0;
    const auto turnEnded = [&] {
        const int loads = searches.Matches() + searches.Sorts();
        turns.mostLoads = std::max(turns.mostLoads, loads - before);
        before = loads;
    };
    const QFont shownIn = view.document()->defaultFont();
    for (const std::function<void()>& step : steps) {
        if (&step != &steps.front()) {
            QCoreApplication::processEvents();
            turnEnded();
        }
        step();
        turnEnded();
    }
    turns.keptAsIt = view.FontPending() && view.document()->defaultFont() == shownIn;
    while (view.FontPending()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        turnEnded();
        ++turns.turns;
    }
    const int taken = before;
    while (!LayoutSteps::LaidOutWhole(*view.document())) {
        QCoreApplication::processEvents();
        turnEnded();
    }
    view.grab();
    turnEnded();
    turns.fromTaken = before - taken;
    return turns;
}

// Three steps of the mouse wheel with Ctrl held over the view.
std::vector<std::function<void()>> zoom(HTMLViewerTVX& view, int by)
{
    const std::function<void()> step = [&view, by] { krax::test::zoomStep(view, by); };
    return {step, step, step};
}

} // namespace

// A notice of Thaana and of words joined to symbols, shown, then shown in a
// larger font, and zoomed up three steps and down three: each change
// of the view's font has the page's fonts at the new size loaded a few at
// each turn, the page shown as it was meanwhile, then taken, and every
// cluster drawn as the engine draws it unmarked at that size.
TEST(DesktopZoomChild, ZoomsANoticeUpAndDown)
{
    if (qEnvironmentVariableIsEmpty(kDesktopFontsChild))
        GTEST_SKIP() << "only run as the child of DesktopFontsTest";
    HTMLViewerTVX view(nullptr, HTMLViewerTVX::PageOrigin::Network);
    showWhole(view, pageOfEveryStyle(kZoomedLines));
    // Shown in the view's font: nothing is loaded again until it changes.
    QCoreApplication::processEvents();
    ASSERT_FALSE(view.FontPending());
    const qreal shownAt = view.document()->defaultFont().pointSizeF();
    const std::pair<const char*, std::vector<std::function<void()>>> changes[] = {
        // The view's font set larger, as the desktop's font and a screen of
        // another resolution set it.
        {"font set", {[&view] {
             QFont larger = view.font();
             larger.setPointSizeF(larger.pointSizeF() + 2);
             view.setFont(larger);
         }}},
        {"up", zoom(view, 1)},
        {"down", zoom(view, -1)},
    };
    for (const auto& [name, steps] : changes) {
        g_refused = 0;
        const QtMessageHandler previous = qInstallMessageHandler(&countRefusals);
        const FontChangeTurns turns = changeTurnByTurn(view, steps);
        qInstallMessageHandler(previous);
        QCoreApplication::processEvents();
        ASSERT_FALSE(view.FontPending()) << name;
        StyleCounts counts;
        countStyles(view, kZoomedLines, counts);
        ASSERT_FALSE(HasFatalFailure());
        std::printf("%s most loads: %d\n%s turns: %d\n%s from taken: %d\n%s kept: %d\n%s larger: %g\n"
                    "%s refused: %d\n%s lines: %d\n%s clusters: %d\n%s glyphs: %d\n%s unlike: %lld %s\n",
                    name, turns.mostLoads, name, turns.turns, name, turns.fromTaken, name,
                    int(turns.keptAsIt), name, view.document()->defaultFont().pointSizeF() - shownAt, name,
                    g_refused.load(), name, counts.lines, name, counts.clusters, name, counts.glyphs, name,
                    qlonglong(counts.unlike.size()),
                    qPrintable(counts.unlike.join(QStringLiteral(" | ")).left(600)));
    }
    std::printf("per turn: %lld\n", qlonglong(PageFontLoads::PerTurn()));
    std::fflush(stdout);
}

TEST(DesktopFontsTest, AZoomOrAFontChangeLoadsThePagesFontsAheadAndBoxesNoScript)
{
    const krax::test::ChildTestRun child = krax::test::runChildTestsWithDesktopFonts(
        QStringLiteral("DesktopZoomChild.*"), kDesktopFontsChild, 300000);
    ASSERT_TRUE(child.finished) << child.output.toStdString();
    ASSERT_EQ(child.exitCode, 0) << child.output.toStdString();
    const auto value = [&child](const QString& name) { return child.Value(name).toInt(); };
    const int perTurn = value(QStringLiteral("per turn"));
    ASSERT_GT(perTurn, 0) << child.output.toStdString();
    for (const auto& [name, larger] : {std::pair("font set", 2), std::pair("up", 5), std::pair("down", 2)}) {
        SCOPED_TRACE(name);
        const auto of = [&](const char* figure) {
            return value(QString::fromLatin1(name) + u' ' + QString::fromLatin1(figure));
        };
        EXPECT_EQ(of("larger"), larger) << child.output.toStdString();
        // Loaded over turns, none over its share, the page as it was until
        // then; laid out in the new font, it made none.
        EXPECT_LE(of("most loads"), perTurn) << child.output.toStdString();
        EXPECT_GT(of("turns"), 1) << child.output.toStdString();
        EXPECT_EQ(of("kept"), 1) << child.output.toStdString();
        EXPECT_EQ(of("from taken"), 0) << child.output.toStdString();
        // Every line in every style, each cluster drawn with a glyph as the
        // engine draws it unmarked at the new size, and no family refused.
        EXPECT_EQ(of("lines"), kZoomedLines.size() * 16);
        EXPECT_EQ(of("unlike"), 0)
            << child.Value(QString::fromLatin1(name) + QStringLiteral(" unlike")).toStdString();
        EXPECT_EQ(of("glyphs"), of("clusters")) << child.output.toStdString();
        EXPECT_GT(of("clusters"), 0);
        EXPECT_EQ(of("refused"), 0) << child.output.toStdString();
    }
}

namespace {

// Runs the child tests the filter names with the font configuration.
krax::test::ChildTestRun runWithFonts(const QString& configuration, const QString& filter)
{
    return krax::test::runChildTestsWithFonts(configuration, filter, kDesktopFontsChild, 300000);
}

// Writes into the folder a font configuration of the font files alone,
// with the rules of the project's font sets; its path, or an empty text
// where a file could not be linked.
QString fontSetOf(const QTemporaryDir& folder, const QStringList& files)
{
    const QDir fonts(folder.filePath(QStringLiteral("fonts")));
    if (!QDir().mkpath(fonts.path()))
        return {};
    for (const QString& file : files) {
        if (!QFile::link(file, fonts.filePath(QFileInfo(file).fileName())))
            return {};
    }
    const QString configuration = folder.filePath(QStringLiteral("fonts.conf"));
    if (!krax::test::writeFontConfiguration(configuration, {folder.filePath(QStringLiteral("cache"))},
                                            {fonts.path()}))
        return {};
    return configuration;
}

// What the child that showed the page of every style found: the engine
// refused no family the view named, every line in every style (the cell,
// the item and the rest) was shown whole, and each cluster was drawn as the
// engine draws it unmarked. The clusters and those drawn with a glyph.
void expectDrawnAsUnmarked(const krax::test::ChildTestRun& child, int& clusters, int& glyphs)
{
    ASSERT_TRUE(child.finished) << child.output.toStdString();
    ASSERT_EQ(child.exitCode, 0) << child.output.toStdString();
    const auto value = [&child](const char* name) { return child.Value(QString::fromLatin1(name)); };
    ASSERT_FALSE(value("refused").isEmpty()) << child.output.toStdString();
    EXPECT_EQ(value("refused").toInt(), 0);
    EXPECT_EQ(value("lines").toInt(), kScriptLines.size() * 16);
    EXPECT_EQ(value("unlike").section(u' ', 0, 0).toInt(), 0) << value("unlike").toStdString();
    // Drawing them the view looked through no font the page is not drawn
    // from.
    ASSERT_FALSE(value("style matches").isEmpty()) << child.output.toStdString();
    EXPECT_EQ(value("style matched unnamed").section(u' ', 0, 0).toInt(), 0)
        << value("style matched unnamed").toStdString();
    clusters = value("clusters").toInt();
    glyphs = value("glyphs").toInt();
}

} // namespace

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
    int clusters = 0;
    int glyphs = 0;
    expectDrawnAsUnmarked(child, clusters, glyphs);
    if (HasFatalFailure())
        return;
    const auto value = [&child](const char* name) { return child.Value(QString::fromLatin1(name)); };
    // Every cluster with a glyph: a family of the set has every script's,
    // Thaana's too, which the engine would take no family of the set for
    // (Noto Sans Thaana has no GSUB table), and draws from that family, as
    // the view has its font made for text of no script first.
    EXPECT_EQ(glyphs, clusters) << "boxes: " << value("boxes").toStdString();
    EXPECT_EQ(value("boxes"), QString());
    RecordProperty("clusters", clusters);
    RecordProperty("glyphs", glyphs);
    RecordProperty("glyphs for unmarked boxes", value("glyphs for unmarked boxes").toStdString());
    // No family matched, no font opened, but those the page is drawn from.
    ASSERT_FALSE(value("matches").isEmpty()) << output.toStdString();
    EXPECT_EQ(value("matched unnamed").section(u' ', 0, 0).toInt(), 0)
        << value("matched unnamed").toStdString();
    EXPECT_EQ(value("opened unnamed").section(u' ', 0, 0).toInt(), 0)
        << value("opened unnamed").toStdString();
    // The calls are seen at all.
    EXPECT_GT(value("matches").toInt(), 0);
    EXPECT_GT(value("opened").toInt(), 0);
    RecordProperty("matches", value("matches").toInt());
}

// The faces of a family may list different scripts, and the engine takes
// the family for a script in a style only where the face it loads for that
// style lists it: DejaVu Sans's extra-light face (which no style loads)
// lists no N'Ko, where its others do, and its oblique faces list N'Ko but
// have none of its letters; FreeSans's and FreeSerif's bold and italic faces
// list fewer of Syriac and the Indic scripts than their regular faces. With
// each such set alone, the page of every style is drawn cluster by cluster
// as the engine draws it unmarked, glyphs where the face loaded lists the
// script and boxes where none does, and the engine refuses no family the
// view named.
TEST(DesktopFontsTest, EachStyleIsDrawnAsTheFaceLoadedForItTakesTheScript)
{
    const QString base = krax::test::fontsFolderOf(krax::test::baseFontsConfiguration());
    const QString desktop =
        krax::test::fontsFolderOf(krax::test::desktopFontsConfiguration()) + QStringLiteral("/truetype/");
    const auto filesIn = [](const QString& folder, const QStringList& names) {
        QStringList files;
        for (const QFileInfo& file : QDir(folder).entryInfoList(names, QDir::Files, QDir::Name))
            files.append(file.absoluteFilePath());
        return files;
    };
    struct FontSet
    {
        const char* name;
        QStringList files;
        qsizetype least;
    };
    // DejaVu's faces are the base set's.
    const std::vector<FontSet> sets = {
        {"DejaVu's core and extra faces",
         filesIn(base + QStringLiteral("/truetype/dejavu"), {QStringLiteral("*.ttf")}), 6 + 16},
        {"FreeSans and FreeSerif",
         filesIn(desktop + QStringLiteral("freefont"),
                 {QStringLiteral("FreeSans*.ttf"), QStringLiteral("FreeSerif*.ttf")}),
         8},
    };
    for (const FontSet& set : sets) {
        SCOPED_TRACE(set.name);
        ASSERT_GE(set.files.size(), set.least)
            << "font files missing: `make base-fonts desktop-fonts` unpacks them";
        const QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString configuration = fontSetOf(folder, set.files);
        ASSERT_FALSE(configuration.isEmpty());
        int clusters = 0;
        int glyphs = 0;
        expectDrawnAsUnmarked(
            runWithFonts(configuration,
                         QStringLiteral("DesktopFontsChild.ShowsAPageOfEachOpenTypeScriptInEveryStyle")),
            clusters, glyphs);
        EXPECT_GT(glyphs, 0);
        EXPECT_LT(glyphs, clusters);
    }
}

// Thaana's only family of the desktop's set, Noto Sans Thaana, has every
// glyph of the script but no GSUB table, so the text engine takes it for no
// Thaana text. With that family beside DejaVu's faces of the base set, a line of Thaana
// among digits and punctuation is shown with a glyph for every letter,
// drawn from that family, and for every digit and mark of punctuation
// before and among its words, none of them as a box; and the engine refuses
// no family the view named.
TEST(DesktopFontsTest, ThaanaIsDrawnFromTheFamilyWithItsGlyphs)
{
    const QString dejavu =
        krax::test::fontsFolderOf(krax::test::baseFontsConfiguration()) + QStringLiteral("/truetype/dejavu/");
    const QString noto = krax::test::fontsFolderOf(krax::test::desktopFontsConfiguration()) +
                         QStringLiteral("/truetype/noto/");
    QStringList files;
    for (const QString& file :
         {dejavu + QStringLiteral("DejaVuSans.ttf"), dejavu + QStringLiteral("DejaVuSans-Bold.ttf"),
          dejavu + QStringLiteral("DejaVuSansMono.ttf"), noto + QStringLiteral("NotoSansThaana-Regular.ttf"),
          noto + QStringLiteral("NotoSansThaana-Bold.ttf")}) {
        if (!QFile::exists(file))
            GTEST_SKIP() << "no " << file.toStdString()
                         << ": `make base-fonts desktop-fonts` unpacks the sets";
        files.append(file);
    }
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString configuration = fontSetOf(folder, files);
    ASSERT_FALSE(configuration.isEmpty());
    const krax::test::ChildTestRun child =
        runWithFonts(configuration, QStringLiteral("DesktopFontsChild.ShowsThaanaAmongDigitsAndPunctuation"));
    ASSERT_TRUE(child.finished) << child.output.toStdString();
    ASSERT_EQ(child.exitCode, 0) << child.output.toStdString();
    const auto value = [&child](const char* name) { return child.Value(QString::fromLatin1(name)); };
    ASSERT_EQ(value("blocks").toInt(), 3) << child.output.toStdString();
    // Ten letters and marks a line.
    EXPECT_EQ(value("thaana").toInt(), 3 * 10) << child.output.toStdString();
    EXPECT_EQ(value("thaana from its family"), value("thaana")) << child.output.toStdString();
    EXPECT_EQ(value("boxes"), QString()) << "drawn as boxes (block, character)\n"
                                         << child.output.toStdString();
    EXPECT_EQ(value("refused"), QStringLiteral("0")) << child.output.toStdString();
}

// The desktop's set draws emoji in outline, from Symbola or Unifont Upper,
// before the colour font: its Noto fonts alone, as many desktops have them,
// draw them in colour. The child sees them through a font configuration
// of its own that names the Noto folders of the set beside the base set,
// and reads the caches the sets' own configurations wrote.
TEST(DesktopFontsTest, ColourEmojiAreChargedByWhatTheyCostWithTheNotoFonts)
{
    const krax::test::ChildTestRun child =
        krax::test::runChildTestsWithNotoFonts(QStringLiteral("NotoFontsChild.*"), kNotoFontsChild, 300000);
    ASSERT_TRUE(child.finished) << child.output.toStdString();
    ASSERT_EQ(child.exitCode, 0) << child.output.toStdString();
    // Its emoji drawn in colour, by the hundred.
    EXPECT_GT(child.Value(QStringLiteral("colour emoji")).toInt(), 500) << child.output.toStdString();
}

namespace {

// The paragraphs of the notices (the first of each a heading), and one of
// Russian, with `ignorable` put after each cluster that begins with a
// letter, one at a time in turn from `next` on; none where it is empty.
QString noticeWords(const std::vector<char32_t>& ignorable, std::size_t& next)
{
    QStringList paragraphs;
    for (const krax::test::OrdinaryNotice& notice : krax::test::ordinaryNoticesInManyScripts()) {
        QTextDocument read;
        read.setHtml(QString::fromUtf8(notice.page));
        for (QTextBlock block = read.begin(); block.isValid(); block = block.next()) {
            if (!block.text().trimmed().isEmpty())
                paragraphs.append(block.text());
        }
    }
    paragraphs.append(QStringLiteral("\u041d\u043e\u0432\u044b\u0435 \u0443\u0440\u043e\u0432\u043d\u0438 "
                                     "\u0443\u0436\u0435 \u0434\u043e\u0441\u0442\u0443\u043f\u043d\u044b."));
    QString page;
    for (const QString& paragraph : paragraphs) {
        QString text;
        krax::controls::GraphemeClusters clusters;
        bool afterLetter = false;
        krax::controls::PageTextCharacters::EachCodePoint(paragraph, [&](char32_t c) {
            if (clusters.Starts(c) && afterLetter && !ignorable.empty())
                text += QString::fromUcs4(&ignorable[next++ % ignorable.size()], 1);
            if (clusters.Length() == 1)
                afterLetter = QChar::isLetter(c);
            text += QString::fromUcs4(&c, 1);
        });
        if (afterLetter && !ignorable.empty())
            text += QString::fromUcs4(&ignorable[next++ % ignorable.size()], 1);
        const char* const element = page.isEmpty() ? "h3" : "p";
        page += QStringLiteral("<%1>%2</%1>").arg(QLatin1String(element), text.toHtmlEscaped());
    }
    return QStringLiteral("<html><body>") + page + QStringLiteral("</body></html>");
}

// What a page shown in the view was drawn from: the families it names, those
// the engine matched showing it, the boxes it drew (a font's own, or the
// program's) for what draws something, the families it drew a box from for
// a character that draws nothing, and the letter before each, the height of
// each block's tallest line, and the fonts the rebuild counted for it.
struct DrawnFrom
{
    std::set<QString> named;
    QStringList matched;
    int boxes = 0;
    std::map<QString, QString> ignorableBoxes;
    std::vector<qreal> heights;
    qsizetype fontLoads = 0;
    QString text;
};

// Whether the family, alone, draws a character that draws nothing and that
// no font has after the letter as the font's box: HarfBuzz hides it, unless
// the font's own tables put in another glyph for the box (some do).
bool showsWhatItLacks(const QString& family, const QString& letter)
{
    QFont font(family);
    font.setStyleStrategy(QFont::NoFontMerging);
    const QString text = letter + QString::fromUcs4(U"\U000E0FFF") + letter;
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    for (const QGlyphRun& run : layout.glyphRuns(0, int(text.size()))) {
        const QList<quint32> glyphs = run.glyphIndexes();
        if (std::count(glyphs.begin(), glyphs.end(), 0u) > 0)
            return true;
    }
    return false;
}

DrawnFrom shownFrom(const QString& page)
{
    DrawnFrom drawn;
    HTMLViewerTVX view(nullptr, HTMLViewerTVX::PageOrigin::Network);
    {
        const krax::test::FontSearches searches;
        showWhole(view, page);
        drawn.matched = searches.MatchedFamilies();
    }
    drawn.named = familiesNamed(*view.document());
    for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next()) {
        const QTextLayout& layout = *block.layout();
        const QString text = block.text();
        QString letter;
        int at = 0;
        krax::controls::PageTextCharacters::EachCodePoint(text, [&](char32_t c) {
            const int length = QChar::requiresSurrogates(c) ? 2 : 1;
            for (const QGlyphRun& run : layout.glyphRuns(at, length)) {
                const QList<quint32> glyphs = run.glyphIndexes();
                const QString family = run.rawFont().familyName();
                const auto boxes = family == MissingGlyphFont::Family()
                                       ? glyphs.size()
                                       : std::count(glyphs.begin(), glyphs.end(), 0u);
                if (boxes > 0 && ClusterFonts::DrawsNothing(c))
                    drawn.ignorableBoxes.try_emplace(family, letter);
                else
                    drawn.boxes += int(boxes);
            }
            if (QChar::isLetter(c))
                letter = QString::fromUcs4(&c, 1);
            at += length;
        });
        qreal tallest = 0;
        for (int line = 0; line < layout.lineCount(); ++line)
            tallest = std::max(tallest, layout.lineAt(line).height());
        drawn.heights.push_back(tallest);
    }
    drawn.text = view.document()->toPlainText();
    NetworkPageRebuilder::Spent spent;
    const std::atomic<bool> never = false;
    NetworkPageRebuilder::Rebuild(QByteArrayView(page.toUtf8()), never, NetworkPageRebuilder::Limits(),
                                  spent);
    drawn.fontLoads = spent.fontLoads;
    return drawn;
}

} // namespace

TEST(DesktopIgnorableChild, ShowsWordsWithAndWithoutCharactersThatDrawNothing)
{
    if (qEnvironmentVariableIsEmpty(kDesktopFontsChild))
        GTEST_SKIP() << "only run as the child of DesktopFontsTest";
    const std::vector<char32_t> ignorable = krax::test::charactersThatDrawNothing();
    std::size_t inserted = 0;
    const DrawnFrom without = shownFrom(noticeWords({}, inserted));
    const DrawnFrom with = shownFrom(noticeWords(ignorable, inserted));
    // Named by one page and not the other; matched showing the page with
    // them, and named by neither page without them.
    QStringList apart;
    for (const auto& [one, other] :
         {std::pair(&with.named, &without.named), std::pair(&without.named, &with.named)}) {
        for (const QString& family : *one) {
            if (!other->count(family))
                apart.append(family);
        }
    }
    std::set<QString> known = without.named;
    known.insert(InstalledFonts::MonospacedFamily());
    known.insert(MissingGlyphFont::Family());
    QStringList unnamed;
    for (const QString& family : with.matched) {
        if (!known.count(family))
            unnamed.append(family);
    }
    QStringList taller;
    for (std::size_t block = 0; block < std::min(with.heights.size(), without.heights.size()); ++block) {
        if (with.heights[block] > without.heights[block] + 0.01)
            taller.append(QString::number(block));
    }
    // A box for a character that draws nothing, only from a family that
    // shows what it lacks (HarfBuzz leaves the box where the font's tables
    // substitute it, as two of the set's do): as the family alone draws it.
    QStringList ignorableBoxes;
    for (const auto& [family, letter] : with.ignorableBoxes) {
        if (!showsWhatItLacks(family, letter))
            ignorableBoxes.append(family);
    }
    QStringList showing;
    for (const auto& each : with.ignorableBoxes)
        showing.append(each.first);
    // The text shown, but for what draws nothing (and what the view hides
    // in the place of some of it).
    const auto shown = [](const QString& text) {
        QString kept;
        for (const char32_t c : text.toUcs4()) {
            if (!ClusterFonts::DrawsNothing(c))
                kept += QString::fromUcs4(&c, 1);
        }
        return kept;
    };
    std::printf("kinds: %zu\ninserted: %zu\nnamed: %zu\nnamed apart: %lld %s\nmatched unnamed: %lld %s\n"
                "boxes without: %d\nboxes with: %d\nblocks without: %zu\nblocks with: %zu\ntaller: %lld %s\n"
                "font loads without: %lld\nfont loads with: %lld\nsame text: %d\n"
                "ignorable boxes: %lld %s\nshowing what they lack: %s\n",
                ignorable.size(), inserted, without.named.size(), qlonglong(apart.size()),
                qPrintable(apart.join(QStringLiteral(" | "))), qlonglong(unnamed.size()),
                qPrintable(unnamed.join(QStringLiteral(" | ")).left(400)), without.boxes, with.boxes,
                without.heights.size(), with.heights.size(), qlonglong(taller.size()),
                qPrintable(taller.join(u' ').left(200)), qlonglong(without.fontLoads),
                qlonglong(with.fontLoads), int(shown(with.text) == shown(without.text)),
                qlonglong(ignorableBoxes.size()), qPrintable(ignorableBoxes.join(QStringLiteral(" | "))),
                qPrintable(showing.join(QStringLiteral(" | "))));
    std::fflush(stdout);
}

// Every character that draws nothing (joiners, selectors, tags, direction
// controls, Mongolian and Khmer ones, Hangul fillers, shorthand format
// controls, ...) after the letters of the notices' words, in every script
// of them: with a desktop's fonts, some font has each of them, and yet the
// page is drawn from the families it is drawn from without them, has the
// engine match no other, draws no more boxes, grows no line, and is counted
// as making as many fonts.
TEST(DesktopFontsTest, CharactersThatDrawNothingMakeNoFontOfTheirOwn)
{
    const krax::test::ChildTestRun child = krax::test::runChildTestsWithDesktopFonts(
        QStringLiteral("DesktopIgnorableChild.*"), kDesktopFontsChild, 300000);
    ASSERT_TRUE(child.finished) << child.output.toStdString();
    ASSERT_EQ(child.exitCode, 0) << child.output.toStdString();
    const auto value = [&child](const char* name) { return child.Value(QString::fromLatin1(name)); };
    ASSERT_GT(value("kinds").toInt(), 400) << child.output.toStdString();
    // Each of them several times over.
    EXPECT_GT(value("inserted").toInt(), 4 * value("kinds").toInt()) << child.output.toStdString();
    EXPECT_GT(value("named").toInt(), 10) << child.output.toStdString();
    EXPECT_EQ(value("named apart").section(u' ', 0, 0).toInt(), 0) << value("named apart").toStdString();
    EXPECT_EQ(value("matched unnamed").section(u' ', 0, 0).toInt(), 0)
        << value("matched unnamed").toStdString();
    EXPECT_EQ(value("boxes with"), value("boxes without"));
    EXPECT_EQ(value("ignorable boxes").section(u' ', 0, 0).toInt(), 0)
        << value("ignorable boxes").toStdString();
    EXPECT_EQ(value("blocks with"), value("blocks without"));
    EXPECT_EQ(value("taller").section(u' ', 0, 0).toInt(), 0) << value("taller").toStdString();
    EXPECT_EQ(value("font loads with"), value("font loads without"));
    EXPECT_EQ(value("same text").toInt(), 1) << child.output.toStdString();
}
