#include "controls/networkpage/FontlessText.h"

#include "MeasuredPages.h"
#include "platform/InstalledFonts.h"

#include <QAbstractTextDocumentLayout>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

using krax::controls::FontlessText;

namespace {

// A character of the private use planes: no font of a desktop has it.
const QString kNoFont = QString::fromUcs4(U"\U0010FFFD");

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

} // namespace

TEST(FontlessTextTest, MarksTheRunsNoFontHasWithTheMarksAndJoinersWithinThem)
{
    ASSERT_FALSE(krax::platform::InstalledFonts::AnyHas(kNoFont.toUcs4().front()));
    // A combining acute accent (which the program's own font has) and a
    // zero-width joiner stay with the run they are in; a letter after a
    // joiner, which a font has, does not.
    const QString joined = kNoFont + QChar(0x0301) + QChar(0x200D) + kNoFont;
    QTextDocument document;
    readIn(document, pageWith(QStringLiteral("<p>Hello ") + joined + QStringLiteral(" world</p>") +
                              QStringLiteral("<table><tr><td><h3>") + kNoFont +
                              QStringLiteral("</h3></td><td>caf\u00e9 ") + kNoFont + QChar(0x200D) +
                              QStringLiteral("b</td></tr></table>")));

    const std::vector<std::pair<QString, bool>> runs = runsOf(document);
    const std::vector<std::pair<QString, bool>> expected = {
        {QStringLiteral("Hello "), false},     {joined, true},
        {QStringLiteral(" world"), false},     {kNoFont, true},
        {QStringLiteral("caf\u00e9 "), false}, {kNoFont + QChar(0x200D), true},
        {QStringLiteral("b"), false}};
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

TEST(FontlessTextTest, EachCharacterNoFontHasIsStillDrawnAsABox)
{
    // The words of scripts no font has on this machine, in headings of every
    // level and in nested tables, and private use characters in a heading,
    // in italics and in preformatted text (whose font is another family).
    std::vector<QString> pages = {pageWith(QStringLiteral("<h4>") + kNoFont + kNoFont +
                                           QStringLiteral(" and text</h4><p>") + kNoFont +
                                           QStringLiteral("<i>") + kNoFont + QStringLiteral("</i></p><pre>") +
                                           kNoFont + QStringLiteral("</pre>"))};
    for (const krax::test::MeasuredPage& page : krax::test::hardMeasuredPages()) {
        if (page.name == "nested-table-no-font-headings.html" || page.name == "headings-no-font.html")
            pages.push_back(QString::fromUtf8(page.page));
    }
    ASSERT_EQ(pages.size(), 3u);
    // In the program's font, in the generic family a desktop names, and in a
    // font that draws nothing for a glyph it lacks, where nothing is marked;
    // each on a thread of its own, which meets every font anew, as the view's
    // measurement does (which font draws the missing glyphs of a script can
    // hang on the fonts a thread has met).
    std::vector<QFont> fonts = {QGuiApplication::font(), QFont(QStringLiteral("Sans Serif"))};
    const std::optional<QFont> blankBox = fontDrawingNoBox();
    if (blankBox)
        fonts.push_back(*blankBox);
    for (const QFont& font : fonts) {
        const bool drawsABox = !blankBox || font != *blankBox;
        for (const QString& page : pages) {
            // Unmarked, text no font has is looked for through every font:
            // one page shows that.
            if (!drawsABox && page != pages.front())
                continue;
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
                        ++marked;
                        // Some fonts draw nothing for a glyph they lack; the
                        // box drawn instead leaves ink where the text is.
                        if (!inkedAt(image, document, block, fragment))
                            blank.push_back(fragment.text().toStdString());
                    }
                }
            }).join();
            EXPECT_EQ(marked > 0, drawsABox) << marked;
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
