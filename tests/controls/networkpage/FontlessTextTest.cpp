#include "controls/networkpage/FontlessText.h"

#include "ChildTestRun.h"
#include "HardPages.h"
#include "controls/networkpage/ClusterFonts.h"
#include "fonts/InstalledFonts.h"
#include "fonts/MissingGlyphFont.h"

#include <QAbstractTextDocumentLayout>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

using krax::controls::FontlessText;

namespace {

// A character of the private use planes: no font of a desktop has it, nor
// of the base font set the tests run with.
const QString kNoFont = QString::fromUcs4(U"\U0010FFFD");

// What a test that needs text no font has is told where a font has it.
constexpr char kBaseSetLacksIt[] =
    "the base font set has no font for it: run with FONTCONFIG_FILE naming it (`make base-fonts`)";

QString pageWith(const QString& body)
{
    return QStringLiteral("<html><body>") + body + QStringLiteral("</body></html>");
}

void readIn(QTextDocument& document, const QString& html)
{
    FontlessText::ReadIn(document, [&] { document.setHtml(html); });
}

// The document's text in runs of one font style strategy, each run's text
// and whether it is drawn from its own font alone.
std::vector<std::pair<QString, bool>> runsOf(const QTextDocument& document)
{
    std::vector<std::pair<QString, bool>> runs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const bool alone = it.fragment().charFormat().fontStyleStrategy() & QFont::NoFontMerging;
            if (!runs.empty() && runs.back().second == alone)
                runs.back().first += it.fragment().text();
            else
                runs.emplace_back(it.fragment().text(), alone);
        }
    }
    return runs;
}

QImage drawn(QTextDocument& document)
{
    const QSize size = document.documentLayout()->documentSize().toSize();
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    document.drawContents(&painter);
    return image;
}

// Whether anything is drawn where the fragment's text is laid out.
bool inkedAt(const QImage& image, const QTextDocument& document, const QTextBlock& block,
             const QTextFragment& fragment)
{
    const QPointF origin = document.documentLayout()->blockBoundingRect(block).topLeft();
    const int from = fragment.position() - block.position();
    const int to = from + fragment.length();
    QTextLayout& layout = *block.layout();
    for (int index = 0; index < layout.lineCount(); ++index) {
        const QTextLine line = layout.lineAt(index);
        const int start = std::max(from, line.textStart());
        const int end = std::min(to, line.textStart() + line.textLength());
        if (start >= end)
            continue;
        const qreal left = line.cursorToX(start);
        const qreal right = line.cursorToX(end);
        const QRect area = QRectF(origin.x() + std::min(left, right), origin.y() + line.y(),
                                  std::abs(right - left), line.height())
                               .toAlignedRect()
                               .intersected(image.rect());
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if (image.pixel(x, y) != qRgb(255, 255, 255))
                    return true;
            }
        }
    }
    return false;
}

// An installed font whose glyph for what it lacks has no shape, if any.
std::optional<QFont> fontDrawingNoBox()
{
    for (const QString& family : QFontDatabase::families()) {
        QFont font(family);
        font.setStyleStrategy(QFont::NoFontMerging);
        const QRawFont raw = QRawFont::fromFont(font);
        if (raw.isValid() && QFontInfo(font).family() == family && raw.pathForGlyph(0).isEmpty())
            return QFont(family);
    }
    return std::nullopt;
}

// Words of scripts that the text engine shapes with a font's own tables for
// them, which it looks for, and that no font of the base set has (DejaVu
// and the others are fonts of European scripts, Droid Sans Fallback of East
// Asian ones): "new" in Hindi, Bengali, Tamil, Sinhala, Khmer and Burmese.
const QStringList kNoFontWords = {QStringLiteral("\u0928\u092f\u093e"),
                                  QStringLiteral("\u09a8\u09a4\u09c1\u09a8"),
                                  QStringLiteral("\u0baa\u0bc1\u0ba4\u0bbf\u0baf"),
                                  QStringLiteral("\u0db1\u0dc0"),
                                  QStringLiteral("\u1790\u17d2\u1798\u17b8"),
                                  QStringLiteral("\u1021\u101e\u1005\u103a")};

bool noFontHasAnyOf(const QString& text)
{
    const QList<uint> characters = text.toUcs4();
    return std::none_of(characters.begin(), characters.end(),
                        [](uint c) { return krax::fonts::InstalledFonts::AnyHas(c); });
}

// The family the document draws text no font has from: the program's own
// boxes, whatever the document's font.
QString boxFamilyOf(const QTextDocument&)
{
    return krax::fonts::MissingGlyphFont::Family();
}

QRawFont aloneFont(const QString& family)
{
    QFont font(family);
    font.setStyleStrategy(QFont::NoFontMerging);
    return QRawFont::fromFont(font);
}

// The document's text in runs drawn alike: each run's text and the family
// it is drawn from alone, or an empty one where fonts are merged as usual.
std::vector<std::pair<QString, QString>> drawnFrom(const QTextDocument& document)
{
    std::vector<std::pair<QString, QString>> runs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            const QString family = format.fontStyleStrategy() & QFont::NoFontMerging
                                       ? format.fontFamilies().toStringList().join(u',')
                                       : QString();
            if (!runs.empty() && runs.back().second == family)
                runs.back().first += it.fragment().text();
            else
                runs.emplace_back(it.fragment().text(), family);
        }
    }
    return runs;
}

std::vector<std::pair<std::string, std::string>> inUtf8(const std::vector<std::pair<QString, QString>>& runs)
{
    std::vector<std::pair<std::string, std::string>> utf8;
    for (const auto& [text, family] : runs)
        utf8.emplace_back(text.toStdString(), family.toStdString());
    return utf8;
}

// The families the text engine reports it has tried, and failed, to shape
// text of a script with, while it is installed.
class FamiliesTried
{
public:
    FamiliesTried() { s_previous = qInstallMessageHandler(&note); }
    ~FamiliesTried() { qInstallMessageHandler(s_previous); }
    FamiliesTried(const FamiliesTried&) = delete;
    FamiliesTried& operator=(const FamiliesTried&) = delete;

    std::set<QString> families() const
    {
        const std::lock_guard lock(s_mutex);
        return s_families;
    }

private:
    static void note(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        static const QRegularExpression tried(QStringLiteral("OpenType support missing for \"([^\"]*)\""));
        const QRegularExpressionMatch match = tried.match(message);
        if (!match.hasMatch()) {
            if (s_previous)
                s_previous(type, context, message);
            return;
        }
        const std::lock_guard lock(s_mutex);
        s_families.insert(match.captured(1));
    }

    static inline QtMessageHandler s_previous = nullptr;
    static inline std::mutex s_mutex;
    static inline std::set<QString> s_families;
};

} // namespace

TEST(FontlessTextTest, MarksTheRunsNoFontHasWithTheMarksAndJoinersWithinThem)
{
    ASSERT_FALSE(krax::fonts::InstalledFonts::AnyHas(kNoFont.toUcs4().front())) << kBaseSetLacksIt;
    // A combining acute accent (which the program's own font has) and a
    // zero-width joiner stay with the run they are in; a space after a
    // joiner, which a font has, does not.
    const QString joined = kNoFont + QChar(0x0301) + QChar(0x200D) + kNoFont;
    QTextDocument document;
    readIn(document, pageWith(QStringLiteral("<p>Hello ") + joined + QStringLiteral(" world</p>") +
                              QStringLiteral("<table><tr><td><h3>") + kNoFont +
                              QStringLiteral("</h3></td><td>caf\u00e9 ") + kNoFont + QChar(0x200D) +
                              QStringLiteral(" b</td></tr></table>")));

    const std::vector<std::pair<QString, bool>> runs = runsOf(document);
    const std::vector<std::pair<QString, bool>> expected = {
        {QStringLiteral("Hello "), false},     {joined, true},
        {QStringLiteral(" world"), false},     {kNoFont, true},
        {QStringLiteral("caf\u00e9 "), false}, {kNoFont + QChar(0x200D), true},
        {QStringLiteral(" b"), false}};
    ASSERT_EQ(runs.size(), expected.size());
    for (std::size_t run = 0; run < runs.size(); ++run) {
        EXPECT_EQ(runs[run].first.toStdString(), expected[run].first.toStdString()) << run;
        EXPECT_EQ(runs[run].second, expected[run].second) << runs[run].first.toStdString();
    }
    // Their other formats stay: the heading's text is still set large and bold.
    const QTextCursor heading = document.find(kNoFont, document.find(QStringLiteral(" world")));
    ASSERT_FALSE(heading.isNull());
    EXPECT_GT(heading.charFormat().font().pointSizeF(), document.defaultFont().pointSizeF());
    EXPECT_EQ(heading.charFormat().fontWeight(), QFont::Bold);
}

// The engine lays the spaces, digits and punctuation after a word out in
// the word's item. Where it takes no installed font for the word's script,
// they are drawn alone from the document's own family, which was made for
// text of no script first; where it takes the default font, they are
// drawn from it, as in any other text: only the word is drawn as boxes.
TEST(FontlessTextTest, TheTextInTheItemOfAWordNoFontHasIsDrawnFromTheFontsThatHaveIt)
{
    const QString hindi = kNoFontWords[0];
    const QString bengali = kNoFontWords[1];
    // A Georgian capital letter no font has, among Georgian letters the
    // program's own font has.
    const QString georgianNoFont = QStringLiteral("\u10c7");
    ASSERT_TRUE(noFontHasAnyOf(hindi + bengali + kNoFont + georgianNoFont)) << kBaseSetLacksIt;
    ASSERT_FALSE(noFontHasAnyOf(QStringLiteral("\u10d0")));
    QTextDocument probe;
    const QString box = boxFamilyOf(probe);
    const QString own = QFontInfo(probe.defaultFont()).family();
    const QString merged;

    struct Case
    {
        const char* what;
        QString body;
        std::vector<std::pair<QString, QString>> drawn;
    };
    const std::vector<Case> cases = {
        {"spaces, digits and punctuation after the word",
         QStringLiteral("<p>") + hindi + QStringLiteral(" 12, 34! and more ") + hindi +
             QStringLiteral(".</p>"),
         {{hindi, box},
          {QStringLiteral(" 12, 34! "), own},
          {QStringLiteral("and more "), merged},
          {hindi, box},
          {QStringLiteral("."), own}}},
        {"what leads the block before the word",
         QStringLiteral("<p>(12) ") + hindi + QStringLiteral(" and</p>"),
         {{QStringLiteral("(12) "), own},
          {hindi, box},
          {QStringLiteral(" "), own},
          {QStringLiteral("and"), merged}}},
        {"what stands between two such words",
         QStringLiteral("<p>Hi ") + hindi + QStringLiteral(", (") + hindi + QStringLiteral(")- ") + hindi +
             QStringLiteral("</p>"),
         {{QStringLiteral("Hi "), merged},
          {hindi, box},
          {QStringLiteral(", ("), own},
          {hindi, box},
          {QStringLiteral(")- "), own},
          {hindi, box}}},
        {"words of two such scripts in turn",
         QStringLiteral("<p>") + hindi + QStringLiteral(" 1 ") + bengali + QStringLiteral(" 2 and</p>"),
         {{hindi, box},
          {QStringLiteral(" 1 "), own},
          {bengali, box},
          {QStringLiteral(" 2 "), own},
          {QStringLiteral("and"), merged}}},
        {"each block on its own",
         QStringLiteral("<p>") + hindi + QStringLiteral("</p><p>12 and</p>"),
         {{hindi, box}, {QStringLiteral("12 and"), merged}}},
        // Characters of no script (private use) fall in the Latin text
        // around them, which is laid out as usual.
        {"characters of no script among Latin text",
         QStringLiteral("<p>12 ") + kNoFont + QStringLiteral(", and ") + kNoFont + QStringLiteral("</p>"),
         {{QStringLiteral("12 "), merged},
          {kNoFont, box},
          {QStringLiteral(", and "), merged},
          {kNoFont, box}}},
        {"what leads the block before a script a font has",
         QStringLiteral("<p>12 \u10d0 ") + hindi + QStringLiteral("</p>"),
         {{QStringLiteral("12 \u10d0 "), merged}, {hindi, box}}},
        {"a letter no font has among letters of its script a font has",
         QStringLiteral("<p>\u10d0") + georgianNoFont + QStringLiteral("\u10d1, 12</p>"),
         {{QStringLiteral("\u10d0"), merged}, {georgianNoFont, box}, {QStringLiteral("\u10d1, 12"), merged}}},
        // A mark stays in the item of its base, whatever its script, and in
        // its cluster, drawn whole from the base's font as no font has both.
        {"a mark of such a script on a Latin letter",
         QStringLiteral("<p>a\u093e, and</p>"),
         {{QStringLiteral("a\u093e"), own}, {QStringLiteral(", and"), merged}}},
        {"Latin text alone",
         QStringLiteral("<p>Plain text, 12 (ok).</p>"),
         {{QStringLiteral("Plain text, 12 (ok)."), merged}}},
        {"text of a script a font has",
         QStringLiteral("<p>\u039a\u03b1\u03bb\u03b7\u03bc\u03ad\u03c1\u03b1, 12.</p>"),
         {{QStringLiteral("\u039a\u03b1\u03bb\u03b7\u03bc\u03ad\u03c1\u03b1, 12."), merged}}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        QTextDocument document;
        readIn(document, pageWith(test.body));
        EXPECT_EQ(inUtf8(drawnFrom(document)), inUtf8(test.drawn));
    }
}

TEST(FontlessTextTest, ACharacterAfterTextNoFontHasIsDrawnFromAFontThatHasItWhereTheEngineTakesOne)
{
    const QString hindi = kNoFontWords[0];
    const QString georgianNoFont = QStringLiteral("\u10c7");
    ASSERT_TRUE(noFontHasAnyOf(hindi + georgianNoFont)) << kBaseSetLacksIt;
    const char32_t fullStop = U'\u3002';
    QTextDocument document;
    const QString box = boxFamilyOf(document);
    if (!krax::fonts::InstalledFonts::AnyHas(fullStop))
        GTEST_SKIP() << "no font has an ideographic full stop";

    // In the item of a Georgian letter no font has, the full stop is drawn
    // from a font that has it: the engine takes any font for Georgian.
    readIn(document,
           pageWith(QStringLiteral("<p>\u10d0") + georgianNoFont + QStringLiteral("\u3002 and</p>")));
    const std::vector<std::pair<QString, QString>> drawn = drawnFrom(document);
    ASSERT_EQ(drawn.size(), 4u);
    EXPECT_EQ(drawn[1], std::make_pair(georgianNoFont, box));
    EXPECT_EQ(drawn[2].first, QStringLiteral("\u3002"));
    EXPECT_NE(drawn[2].second, box);
    EXPECT_FALSE(drawn[2].second.isEmpty());
    EXPECT_TRUE(aloneFont(drawn[2].second).supportsCharacter(fullStop)) << drawn[2].second.toStdString();
    EXPECT_EQ(drawn[3], std::make_pair(QStringLiteral(" and"), QString()));

    // In the item of a Hindi word no font has, the engine would take no
    // installed font for Devanagari: the full stop is named the first font
    // that has it, alone, and drawn from it there, as the engine made that
    // font for text of no script first; so is the space after it, from the
    // document's own family.
    QTextDocument hindiDocument;
    readIn(hindiDocument, pageWith(QStringLiteral("<p>") + hindi + QStringLiteral("\u3002 and</p>")));
    const std::vector<std::pair<QString, QString>> hindiDrawn = drawnFrom(hindiDocument);
    ASSERT_EQ(hindiDrawn.size(), 4u);
    const QString stopFamily = hindiDrawn[1].second;
    EXPECT_EQ(inUtf8(hindiDrawn), inUtf8({{hindi, box},
                                          {QStringLiteral("\u3002"), stopFamily},
                                          {QStringLiteral(" "), QFontInfo(document.defaultFont()).family()},
                                          {QStringLiteral("and"), QString()}}));
    EXPECT_NE(stopFamily, box);
    EXPECT_FALSE(stopFamily.contains(u',')) << stopFamily.toStdString();
    EXPECT_TRUE(aloneFont(stopFamily).supportsCharacter(fullStop)) << stopFamily.toStdString();
    hindiDocument.documentLayout()->documentSize();
    const QTextBlock block =
        hindiDocument.findBlock(hindiDocument.find(QStringLiteral("\u3002")).selectionStart());
    const int at = hindiDocument.find(QStringLiteral("\u3002")).selectionStart() - block.position();
    const QList<QGlyphRun> runs = block.layout()->glyphRuns(at, 1);
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs.front().rawFont().familyName().toStdString(), stopFamily.toStdString());
    EXPECT_NE(runs.front().glyphIndexes().value(0), 0u);
}

TEST(FontlessTextTest, TheTextAfterAWordNoFontHasIsLaidOutWithNoSearchForAnotherFont)
{
    ASSERT_TRUE(noFontHasAnyOf(kNoFontWords.join(QString()))) << kBaseSetLacksIt;
    // An English notice with such a word in each sentence, laid out on a
    // thread of its own, which meets every font anew.
    QString paragraph = QStringLiteral("Notice:");
    for (const QString& word : kNoFontWords)
        paragraph += QStringLiteral(" ") + word + QStringLiteral(" and more.");
    std::vector<std::string> otherwise;
    QString box;
    const FamiliesTried tried;
    std::thread([&] {
        QTextDocument document;
        document.setTextWidth(400);
        box = boxFamilyOf(document);
        const QString own = QFontInfo(document.defaultFont()).family();
        readIn(document, pageWith(QStringLiteral("<p>") + paragraph + QStringLiteral("</p>")));
        document.documentLayout()->documentSize();
        const QTextBlock block = document.begin();
        const QTextLayout& layout = *block.layout();
        for (const QString& word : kNoFontWords) {
            // The word is drawn from the box font, and the space after it,
            // which the engine puts in the word's item, from the document's
            // own family, each whole.
            const int at = int(block.text().indexOf(word + QStringLiteral(" and")));
            const QList<QGlyphRun> wordRuns = layout.glyphRuns(at, int(word.size()));
            const QList<QGlyphRun> spaceRuns = layout.glyphRuns(at + int(word.size()), 1);
            if (wordRuns.size() != 1 || spaceRuns.size() != 1 ||
                wordRuns.front().rawFont().familyName() != box ||
                spaceRuns.front().rawFont().familyName() != own)
                otherwise.push_back(word.toStdString());
        }
    }).join();
    EXPECT_TRUE(otherwise.empty()) << otherwise.size() << " drawn otherwise, the first " << otherwise.front();
    // The engine tried no font for them but the box font (and the first font
    // of the script, of which there is none), rather than every one in turn.
    std::set<QString> others = tried.families();
    others.erase(QString());
    others.erase(box);
    EXPECT_TRUE(others.empty()) << others.size() << " others tried, the first "
                                << others.begin()->toStdString();
}

TEST(FontlessTextTest, EachCharacterNoFontHasIsStillDrawnAsABox)
{
    // The words of scripts no font of the base set has, in headings of every
    // level and in nested tables, and private use characters in a heading,
    // in italics and in preformatted text (whose font is another family).
    std::vector<QString> pages = {pageWith(QStringLiteral("<h4>") + kNoFont + kNoFont +
                                           QStringLiteral(" and text</h4><p>") + kNoFont +
                                           QStringLiteral("<i>") + kNoFont + QStringLiteral("</i></p><pre>") +
                                           kNoFont + QStringLiteral("</pre>"))};
    for (const krax::test::HardPage& page : krax::test::hardPages()) {
        if (page.name == "nested-table-no-font-headings.html" || page.name == "headings-no-font.html")
            pages.push_back(QString::fromUtf8(page.page));
    }
    ASSERT_EQ(pages.size(), 3u);
    // In the program's font, in the generic family a desktop names, and in a
    // font that draws nothing for a glyph it lacks (the boxes are drawn from
    // the program's own font all the same);
    // each on a thread of its own, which meets every font anew, as a
    // program that has shown nothing yet does (which font draws the missing
    // glyphs of a script can hang on the fonts a thread has met).
    std::vector<QFont> fonts = {QGuiApplication::font(), QFont(QStringLiteral("Sans Serif"))};
    const std::optional<QFont> blankBox = fontDrawingNoBox();
    if (blankBox)
        fonts.push_back(*blankBox);
    for (const QFont& font : fonts) {
        for (const QString& page : pages) {
            SCOPED_TRACE(font.family().toStdString() + ": " + page.left(60).toStdString());
            std::vector<std::string> blank;
            int marked = 0;
            std::thread([&] {
                QTextDocument document;
                document.setDefaultFont(font);
                document.setTextWidth(500);
                readIn(document, page);
                const QImage image = drawn(document);
                for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
                    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
                        const QTextFragment fragment = it.fragment();
                        if (!(fragment.charFormat().fontStyleStrategy() & QFont::NoFontMerging))
                            continue;
                        // Counted where it holds text no font has, in
                        // the document's own font: the preformatted text,
                        // in a family of its own, is drawn by that one.
                        const QList<uint> characters = fragment.text().toUcs4();
                        marked += !block.blockFormat().nonBreakableLines() &&
                                          std::any_of(characters.begin(), characters.end(),
                                                      [](uint c) { return FontlessText::NoFontHas(c); })
                                      ? 1
                                      : 0;
                        // Some fonts draw nothing for a glyph they lack; the
                        // box drawn instead leaves ink where the text is.
                        if (!inkedAt(image, document, block, fragment))
                            blank.push_back(fragment.text().toStdString());
                    }
                }
            }).join();
            EXPECT_GT(marked, 0);
            EXPECT_TRUE(blank.empty()) << blank.size() << " drawn blank, the first " << blank.front();
        }
    }
}

TEST(FontlessTextTest, ThePageIsReadInWithNothingLaidOutAndLaidOutAfterAtItsOwnSize)
{
    // A document that lays itself out as it changes: as a view's does.
    QTextDocument document;
    document.setTextWidth(300);
    document.documentLayout();
    const QString page = pageWith(QStringLiteral("<p>") + kNoFont + QStringLiteral(" words</p><p>more</p>"));
    bool laidOutAsRead = true;
    FontlessText::ReadIn(document, [&] {
        document.setHtml(page);
        document.setModified(false); // as a view has it once it has read a page
        laidOutAsRead = document.begin().layout()->lineCount() > 0;
    });
    // Laid out before the marks, the search they spare would have been made.
    EXPECT_FALSE(laidOutAsRead);
    EXPECT_EQ(document.pageSize().width(), 300);
    EXPECT_GT(document.begin().layout()->lineCount(), 0);
    // Marking is no edit of the page.
    EXPECT_FALSE(document.isModified());
    EXPECT_FALSE(document.isUndoAvailable());
    EXPECT_TRUE(document.isUndoRedoEnabled());
}

namespace {

// Set in the child that draws controls with the desktop's font set.
constexpr char kDesktopFontsChild[] = "KRAX_FONTLESS_TEXT_DESKTOP_CHILD";

// The controls a page keeps.
const QString kControls = QString::fromUcs4(U"\u0001\u001b\u007f\u0080\u0081\u008d\u008f\u0090\u009d\u009f");

// A control character is drawn as the program's box, whatever font has a
// glyph for it; a character that draws nothing, and that no font has, is
// looked up in no font but the one of the text around it; and nothing the
// page holds is searched for through the other fonts: the document's
// default font is drawn alone too.
void expectControlsDrawnAsBoxes()
{
    const QString box = krax::fonts::MissingGlyphFont::Family();
    // The controls, among Latin, Hebrew and Cyrillic letters, in a
    // paragraph, bold, italic and preformatted text.
    const QString& controls = kControls;
    QString text;
    for (const QChar control : controls)
        text +=
            QStringLiteral("a") + control + QStringLiteral("\u05d0") + control + QStringLiteral("\u041c ");
    // Characters that draw nothing, no font having them where none does.
    const QString nothing = QString::fromUcs4(U"\u061c\u2066\u2069\u2065\ufff0\U000E0001");
    text += QStringLiteral("b") + nothing + QStringLiteral("c \u05d0") + nothing + QStringLiteral("\u05d1");
    const QString escaped = text.toHtmlEscaped();
    QTextDocument document;
    const QList<QFont> held = FontlessText::ReadIn(document, [&] {
        document.setHtml(
            pageWith(QStringLiteral("<p>%1</p><p><b>%1</b> <i>%1</i></p><pre>%1</pre>").arg(escaped)));
    });
    EXPECT_TRUE(document.defaultFont().styleStrategy() & QFont::NoFontMerging);
    EXPECT_FALSE(held.isEmpty());
    int seen = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            const bool alone = format.fontStyleStrategy() & QFont::NoFontMerging;
            const QString family = format.fontFamilies().toStringList().join(u',');
            for (const QChar c : it.fragment().text()) {
                if (controls.contains(c)) {
                    ++seen;
                    EXPECT_TRUE(alone && family == box) << "U+" << std::hex << int(c.unicode());
                } else if (nothing.contains(c) && !krax::fonts::InstalledFonts::AnyHas(c.unicode())) {
                    EXPECT_NE(family, box) << "U+" << std::hex << int(c.unicode());
                }
            }
        }
    }
    EXPECT_EQ(seen, 4 * 2 * controls.size());
    // Laid out on a thread of its own, which meets every font anew: no font
    // is tried and refused, and each control is the box's glyph.
    const FamiliesTried tried;
    std::vector<std::string> notBoxes;
    std::thread([&] {
        QTextDocument fresh;
        fresh.setTextWidth(400);
        readIn(fresh, pageWith(QStringLiteral("<p>%1</p>").arg(escaped)));
        fresh.documentLayout()->documentSize();
        const QTextBlock block = fresh.begin();
        for (int at = 0; at < block.text().size(); ++at) {
            if (!controls.contains(block.text().at(at)))
                continue;
            const QList<QGlyphRun> runs = block.layout()->glyphRuns(at, 1);
            if (runs.size() != 1 || runs.front().rawFont().familyName() != box)
                notBoxes.push_back(std::to_string(block.text().at(at).unicode()));
        }
    }).join();
    EXPECT_TRUE(notBoxes.empty()) << notBoxes.size() << " not drawn as boxes, the first U+"
                                  << notBoxes.front();
    EXPECT_TRUE(tried.families().empty()) << tried.families().begin()->toStdString();
}

} // namespace

TEST(FontlessTextTest, AControlIsDrawnAsABoxAndNothingIsSearchedForInOtherFonts)
{
    expectControlsDrawnAsBoxes();
}

TEST(FontlessTextDesktopChild, AControlIsDrawnAsABoxWhereAFontHasAGlyphForIt)
{
    if (qEnvironmentVariableIsEmpty(kDesktopFontsChild))
        GTEST_SKIP() << "only run as the child of FontlessTextTest";
    // Unifont has a glyph for every one of them.
    for (const QChar control : kControls)
        ASSERT_TRUE(krax::fonts::InstalledFonts::AnyHas(control.unicode()))
            << "U+" << std::hex << int(control.unicode());
    expectControlsDrawnAsBoxes();
}

// A control drawn from a font that has a glyph for it, in place of the box,
// passes with the base set, whose fonts have few such glyphs; with a
// desktop's fonts (Unifont has one for each control) it is caught.
TEST(FontlessTextTest, AControlIsDrawnAsABoxWhereAFontHasAGlyphForIt)
{
    const krax::test::ChildTestRun child = krax::test::runChildTestsWithDesktopFonts(
        QStringLiteral("FontlessTextDesktopChild.*"), kDesktopFontsChild, 300000);
    ASSERT_TRUE(child.finished) << child.output.toStdString();
    EXPECT_EQ(child.exitCode, 0) << child.output.toStdString();
}

namespace {

// The characters that draw nothing but that the text engine draws with a
// glyph: from a font that lacks one, its box, as wide as a letter.
const char32_t kDrawnWhereHad[] = {0x115F,  0x1160,  0x180F,  0x3164, 0xFFA0,
                                   0x1BCA0, 0x1BCA1, 0x1BCA2, 0x1BCA3};

} // namespace

// Where the font a Hangul filler, a shorthand format control or the fourth
// Mongolian selector is drawn from lacks it, the page is drawn as though it
// were not there: no box, no width, the words around it as they are without
// it. Where the font has it, it is kept, and drawn from that font as it
// draws it.
TEST(FontlessTextTest, ACharacterThatDrawsNothingIsNoBoxWhereItsFontLacksIt)
{
    for (const char32_t c : kDrawnWhereHad) {
        const QString d = QString::fromUcs4(&c, 1);
        SCOPED_TRACE(QString::number(uint(c), 16).toStdString());
        ASSERT_TRUE(krax::controls::ClusterFonts::DrawnWhereHad(c));
        // After a letter, leading a paragraph, in a word of bold text and
        // in preformatted text.
        QTextDocument with;
        with.setTextWidth(600);
        readIn(with, pageWith(QStringLiteral("<p>l") + d + QStringLiteral("x</p><p>") + d +
                              QStringLiteral("lx</p><p><b>a") + d + QStringLiteral("b</b></p><pre>c") + d +
                              QStringLiteral("d</pre>")));
        QTextDocument without;
        without.setTextWidth(600);
        readIn(without, pageWith(QStringLiteral("<p>lx</p><p>lx</p><p><b>ab</b></p><pre>cd</pre>")));
        EXPECT_EQ(drawn(with), drawn(without));
        EXPECT_FALSE(with.toPlainText().contains(d));
    }
    // A Hangul filler between ideographs of a family that has it.
    const int family = krax::fonts::InstalledFonts::FirstWith(0x3164);
    if (family < 0 || !krax::fonts::InstalledFonts::FamilyHas(family, 0x4E2D, {}))
        GTEST_SKIP() << "no family has both a Hangul filler and ideographs";
    const QString kept = QStringLiteral("\u4e2d\u3164\u4e2d");
    QTextDocument document;
    readIn(document, pageWith(QStringLiteral("<p>") + kept + QStringLiteral("</p>")));
    document.documentLayout()->documentSize();
    ASSERT_EQ(document.begin().text().toStdString(), kept.toStdString());
    const QList<QGlyphRun> runs = document.begin().layout()->glyphRuns(1, 1);
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs.front().rawFont().familyName().toStdString(),
              krax::fonts::InstalledFonts::Family(family).toStdString());
    EXPECT_NE(runs.front().glyphIndexes().value(0), 0u);
}

// Many of them in a paragraph, several in each of its formats (plain, bold,
// a link, italic within the link), with text between: each is held in place
// where it stood, by a joiner of as many UTF-16 units (the combining
// grapheme joiner for the Mongolian selector, a mark), and every other
// character is the page's, in the format the page gave it; what is taken of
// the whole is the page's text.
TEST(FontlessTextTest, ManyCharactersHeldInPlaceInABlockKeepTheTextAndFormatsBetweenThem)
{
    const QString opened[] = {QString(), QStringLiteral("<b>"),
                              QStringLiteral("<a href=\"https://a.example/\">"), QStringLiteral("<i>")};
    const QString closed[] = {QString(), QStringLiteral("</b>"), QString(), QStringLiteral("</i></a>")};
    QString body = QStringLiteral("<p>");
    for (std::size_t part = 0; part < std::size(opened); ++part) {
        body += opened[part];
        for (const char32_t c : kDrawnWhereHad) {
            const QString d = QString::fromUcs4(&c, 1);
            body += QStringLiteral("w") + d + QStringLiteral("x y") + d + QStringLiteral(" ");
        }
        body += closed[part];
    }
    body += QStringLiteral("z</p>");
    QTextDocument page;
    page.setHtml(pageWith(body));
    QTextDocument document;
    readIn(document, pageWith(body));

    const QString had = page.toPlainText();
    QString heldInPlace;
    for (const uint c : had.toUcs4()) {
        const char32_t character = c;
        if (std::find(std::begin(kDrawnWhereHad), std::end(kDrawnWhereHad), character) !=
            std::end(kDrawnWhereHad))
            heldInPlace +=
                QString(QChar::requiresSurrogates(c) ? 2 : 1, QChar(c == 0x180F ? 0x034F : 0x2060));
        else
            heldInPlace += QString::fromUcs4(&character, 1);
    }
    ASSERT_EQ(document.toPlainText().toStdString(), heldInPlace.toStdString());
    for (int position = 1; position < page.characterCount(); ++position) {
        SCOPED_TRACE(position);
        QTextCursor shown(&document);
        shown.setPosition(position);
        QTextCursor pageHad(&page);
        pageHad.setPosition(position);
        EXPECT_EQ(shown.charFormat().fontWeight(), pageHad.charFormat().fontWeight());
        EXPECT_EQ(shown.charFormat().fontItalic(), pageHad.charFormat().fontItalic());
        EXPECT_EQ(shown.charFormat().anchorHref().toStdString(),
                  pageHad.charFormat().anchorHref().toStdString());
    }
    QTextCursor all(&document);
    all.select(QTextCursor::Document);
    EXPECT_EQ(FontlessText::AsPageHad(all).toPlainText().toStdString(), had.toStdString());
}

namespace {

// A page with characters held in place everywhere a copy may meet them:
// leading, between and ending blocks, beside the page's own joiners, beside
// and as surrogate pairs, one after another, in bold text and a link whose address holds a
// joiner, in the items of a list and the cells of a table (one of them
// spanning two columns), and in preformatted text.
QString pageHoldingEverywhere()
{
    return pageWith(QStringLiteral(
        "<p>\u3164lead a\u3164b \U0001F600\U0001BCA0\U0001F600 \u2060\U0001BCA3\u2060 \u1820\u180F\u1821 "
        "end\u3164</p>"
        "<ul><li>one\u3164two</li><li>\u1160three\U0001BCA2</li></ul>"
        "<table border=\"1\"><tr><td>c\u3164ell</td><td>\U0001BCA1\U0001BCA1</td><td>x\u2060</td></tr>"
        "<tr><td colspan=\"2\">\uffa0wide\u115F</td><td>y\u3164</td></tr></table>"
        "<p><b>b\u3164old</b> <a href=\"https://a.example/\u2060x\">li\u3164nk</a> <i>\u3164</i></p>"
        "<pre>pre\uffa0formatted\u3164</pre>"));
}

// A copy of the document with the page's characters back in their places,
// one edit each: `page` is the page read with nothing held in place, the
// same position for position.
std::unique_ptr<QTextDocument> withPageCharacters(const QTextDocument& document, const QTextDocument& page)
{
    std::unique_ptr<QTextDocument> had(document.clone());
    const QString shown = document.toRawText();
    const QString own = page.toRawText();
    EXPECT_EQ(shown.size(), own.size());
    QTextCursor cursor(had.get());
    for (qsizetype i = 0; i < std::min(shown.size(), own.size()); ++i) {
        if (shown[i] == own[i])
            continue;
        const qsizetype units = own[i].isHighSurrogate() ? 2 : 1;
        cursor.setPosition(int(i));
        cursor.setPosition(int(i + units), QTextCursor::KeepAnchor);
        const QTextCharFormat format = cursor.charFormat();
        cursor.insertText(own.mid(i, units), format);
        i += units - 1;
    }
    return had;
}

} // namespace

// Qt's table of hooks for tools that follow a program's objects.
extern quintptr qtHookData[];

namespace {

// Counts the objects made on the thread that makes it while it lives,
// through the hook Qt calls as each object is made (for tools that follow a
// program's objects), the hook set before it kept on: the threads of the
// fonts' reads make theirs meanwhile.
class MadeObjects
{
public:
    MadeObjects()
        : m_before(qtHookData[kAddObject])
    {
        s_before = m_before;
        s_thread = std::this_thread::get_id();
        s_made = 0;
        qtHookData[kAddObject] = reinterpret_cast<quintptr>(&made);
    }
    ~MadeObjects() { qtHookData[kAddObject] = m_before; }
    MadeObjects(const MadeObjects&) = delete;
    MadeObjects& operator=(const MadeObjects&) = delete;

    int Count() const { return s_made; }

private:
    // Its place in Qt's table of hooks.
    static constexpr int kAddObject = 3;

    static void made(QObject* object)
    {
        if (std::this_thread::get_id() == s_thread)
            ++s_made;
        if (s_before)
            reinterpret_cast<void (*)(QObject*)>(s_before)(object);
    }

    quintptr m_before;
    static inline quintptr s_before = 0;
    static inline std::thread::id s_thread;
    static inline int s_made = 0;
};

} // namespace

// Every selection of the page, from every place to every other, either
// way, is taken as the page had it: its text and its markup are those of
// the same selection of the page with its own characters in place, an edge
// between the two units of a character held in place taken for its start.
// (Fillers at the start, middle and end of blocks, in a list, a table and
// across them, beside the page's own joiners and surrogate pairs.)
TEST(FontlessTextTest, EverySelectionIsTakenAsThePageHadIt)
{
    QTextDocument page;
    page.setHtml(pageHoldingEverywhere());
    QTextDocument document;
    readIn(document, pageHoldingEverywhere());
    ASSERT_NE(document.toRawText(), page.toRawText()) << "nothing held in place";
    const std::unique_ptr<QTextDocument> had = withPageCharacters(document, page);
    ASSERT_EQ(had->toRawText().toStdString(), page.toRawText().toStdString());
    // Of the characters held in place alone: any other is cut as the
    // document holds it.
    const QString text = had->toRawText();
    const QString shown = document.toRawText();
    const auto edge = [&](int position) {
        return position < text.size() && text[position].isLowSurrogate() && text[position] != shown[position]
                   ? position - 1
                   : position;
    };
    int held = 0;
    for (int anchor = 0; anchor < document.characterCount(); ++anchor) {
        for (int position = 0; position < document.characterCount(); ++position) {
            QTextCursor selection(&document);
            selection.setPosition(anchor);
            selection.setPosition(position, QTextCursor::KeepAnchor);
            QTextCursor same(had.get());
            same.setPosition(edge(anchor));
            same.setPosition(edge(position), QTextCursor::KeepAnchor);
            const krax::controls::SelectionAsPageHad taken = FontlessText::AsPageHad(selection);
            const QTextDocumentFragment expected = same.selection();
            ASSERT_EQ(taken.toPlainText().toStdString(), expected.toPlainText().toStdString())
                << anchor << " to " << position;
            ASSERT_EQ(taken.toHtml().toStdString(), expected.toHtml().toStdString())
                << anchor << " to " << position;
            held += FontlessText::HoldsInPlace(selection) ? 1 : 0;
        }
    }
    EXPECT_GT(held, 0);
}

// Taking a selection as the page had it copies the selection alone, its
// text and markup with it: a word of a page of many tables is taken with
// none of them made again, and the whole page with each made once, for the
// selection's fragment. The document is left as it was.
TEST(FontlessTextTest, ASelectionIsTakenAsThePageHadItWithoutCopyingTheDocument)
{
    constexpr int kTables = 40;
    QString body = QStringLiteral("<p>a\u3164word</p>");
    for (int table = 0; table < kTables; ++table)
        body += QStringLiteral("<table><tr><td>c\u3164ell</td></tr></table>");
    QTextDocument document;
    readIn(document, pageWith(body));
    const QString shown = document.toRawText();
    const int revision = document.revision();
    QTextDocument page;
    page.setHtml(pageWith(body));
    const auto made = [](const QTextCursor& selection, QString& text) {
        const MadeObjects objects;
        const krax::controls::SelectionAsPageHad taken = FontlessText::AsPageHad(selection);
        text = taken.toPlainText();
        taken.toHtml();
        return objects.Count();
    };

    QTextCursor word(&document);
    word.setPosition(0);
    word.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    ASSERT_TRUE(FontlessText::HoldsInPlace(word));
    QString text;
    EXPECT_LT(made(word, text), kTables / 4);
    EXPECT_EQ(text.toStdString(), "a\u3164word");

    QTextCursor all(&document);
    all.select(QTextCursor::Document);
    EXPECT_LT(made(all, text), kTables + kTables / 4);
    EXPECT_EQ(text.toStdString(), page.toPlainText().toStdString());

    EXPECT_EQ(document.toRawText(), shown);
    EXPECT_EQ(document.revision(), revision);
}
