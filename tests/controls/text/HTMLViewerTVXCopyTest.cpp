#include "ChildTestRun.h"
#include "PumpUntil.h"
#include "ShownPage.h"
#include "TextViewGestures.h"
#include "controls/text/HTMLViewerTVX.h"
#include "fonts/InstalledFonts.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextTable>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>

using krax::controls::HTMLViewerTVX;
using krax::fonts::InstalledFonts;

namespace {

// Set in the child that copies from the view with the desktop's font set.
constexpr char kDesktopCopyChild[] = "KRAX_DESKTOP_COPY_CHILD";

// The characters that draw nothing but that the text engine draws with a
// glyph: from a font that lacks one, its box, as wide as a letter, which the
// view's document holds another character in place of.
const char32_t kDrawnWhereHad[] = {0x115F,  0x1160,  0x180F,  0x3164, 0xFFA0,
                                   0x1BCA0, 0x1BCA1, 0x1BCA2, 0x1BCA3};

// Letters of Latin, Hangul, Mongolian, Arabic, Han, Devanagari and Duployan,
// which different families draw, or none.
const char32_t kLetters[] = {U'a', 0xD55C, 0x182E, 0x0628, 0x4E2D, 0x0915, 0x1BC00};

QString codePoint(char32_t c)
{
    return QString::fromUcs4(&c, 1);
}

// A notice with each of them leading a paragraph, between two of each
// letter, in a bold word, in a list, in the cells of a table and in
// preformatted text.
QByteArray noticeOfFillers()
{
    QString page = QStringLiteral("<h1>Fillers</h1>");
    QString cells;
    for (const char32_t filler : kDrawnWhereHad) {
        const QString f = codePoint(filler);
        page += QStringLiteral("<p>") + f + QStringLiteral("lead");
        for (const char32_t letter : kLetters)
            page += u' ' + codePoint(letter) + f + codePoint(letter);
        page += QStringLiteral(" <b>b") + f + QStringLiteral("old</b> after</p>");
        cells += QStringLiteral("<td>c") + f + QStringLiteral("ell</td>");
    }
    page += QStringLiteral("<ul><li>one\u3164two</li><li>\u1160three</li></ul><table><tr>") + cells +
            QStringLiteral("</tr><tr>") + cells +
            QStringLiteral("</tr></table><pre>pre\uffa0formatted</pre>");
    return page.toUtf8();
}

// Runs the event loop until the view shows the page it was given last in
// its font.
bool settle(const HTMLViewerTVX& view)
{
    return krax::test::pumpUntil([&view] { return !view.FontPending() && !view.PagePending(); },
                                 std::chrono::seconds(120));
}

// The page the view shows, read from its file as the view reads it into a
// document of its own, which holds nothing in place of its characters.
std::unique_ptr<QTextDocument> pageAsRead(const HTMLViewerTVX& view)
{
    QFile file(view.source().toLocalFile());
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    auto page = std::make_unique<QTextDocument>();
    page->setDefaultStyleSheet(view.document()->defaultStyleSheet());
    page->setHtml(QString::fromUtf8(file.readAll()));
    return page;
}

QTextCursor selection(QTextDocument& document, int anchor, int position)
{
    QTextCursor cursor(&document);
    cursor.setPosition(anchor);
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    return cursor;
}

// What the view copies of its text from `anchor` to `position`, as a paste
// reads it from the clipboard.
QString copied(HTMLViewerTVX& view, int anchor, int position)
{
    view.setTextCursor(selection(*view.document(), anchor, position));
    QGuiApplication::clipboard()->clear();
    view.copy();
    return QGuiApplication::clipboard()->text();
}

QString copiedWhole(HTMLViewerTVX& view)
{
    return copied(view, 0, view.document()->characterCount() - 1);
}

// The characters of the view's document that differ from the page's.
int heldInPlace(const HTMLViewerTVX& view, const QTextDocument& page)
{
    const QString shown = view.document()->toPlainText();
    const QString had = page.toPlainText();
    int held = 0;
    for (qsizetype i = 0; i < std::min(shown.size(), had.size()); ++i)
        held += shown[i] != had[i] ? 1 : 0;
    return held;
}

// Selecting all of a notice with every filler and copying it, or dragging
// it, gives the page's text; so does any block of it, and a range of a
// table's cells; and so again once the page is read again in another font
// size, and once it is shown again from the history. A page read in past
// the view, whose own text holds the joiners, is copied with them.
void expectANoticeCopiedAsThePageHadIt(const char* fonts)
{
    HTMLViewerTVX view(nullptr, HTMLViewerTVX::PageOrigin::Network);
    view.resize(640, 480);
    view.show();
    view.LoadTemporaryPageTVX(krax::foundation::Text(noticeOfFillers()));
    ASSERT_TRUE(settle(view));
    const QUrl notice = view.source();
    std::unique_ptr<QTextDocument> page = pageAsRead(view);
    ASSERT_EQ(view.document()->characterCount(), page->characterCount());
    const QString text = page->toPlainText();
    // The rebuild keeps each of them where the notice has them: leading
    // the paragraph, between the letters, in the bold word, in two cells, and
    // for some in the list or the preformatted text.
    for (const char32_t filler : kDrawnWhereHad) {
        const bool once = filler == 0x3164 || filler == 0x1160 || filler == 0xFFA0;
        EXPECT_EQ(text.count(codePoint(filler)), qsizetype(std::size(kLetters)) + 4 + (once ? 1 : 0))
            << std::hex << uint(filler);
    }
    const int held = heldInPlace(view, *page);
    std::printf("%s held in place: %d\n", fonts, held);

    const auto expectCopiedAsPage = [&](const char* when) {
        SCOPED_TRACE(when);
        const QString whole = copiedWhole(view);
        EXPECT_EQ(whole.toStdString(), text.toStdString());
        for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next()) {
            const int end = block.position() + block.length() - 1;
            EXPECT_EQ(copied(view, block.position(), end).toStdString(),
                      selection(*page, block.position(), end).selection().toPlainText().toStdString());
        }
        // From the second row's first cell back to the first row's third: a
        // range of cells, given as a table of them.
        const QList<QTextFrame*> frames = view.document()->rootFrame()->childFrames();
        const QTextTable* table = frames.isEmpty() ? nullptr : qobject_cast<QTextTable*>(frames.back());
        ASSERT_NE(table, nullptr);
        const int from = table->cellAt(1, 0).firstPosition() + 1;
        const int to = table->cellAt(0, 2).firstPosition() + 1;
        EXPECT_EQ(copied(view, from, to).toStdString(),
                  selection(*page, from, to).selection().toPlainText().toStdString());
        view.selectAll();
        EXPECT_EQ(krax::test::dragSelection(view, QStringLiteral("lead")),
                  (QMap<QString, QByteArray>{{QStringLiteral("text/plain"), text.toUtf8()}}));
    };
    expectCopiedAsPage("as shown");

    // A point larger: read again, rebuilt for the size where it is cut
    // otherwise.
    const qreal before = view.document()->defaultFont().pointSizeF();
    krax::test::zoomStep(view, 1);
    ASSERT_TRUE(settle(view));
    ASSERT_GT(view.document()->defaultFont().pointSizeF(), before);
    page = pageAsRead(view);
    EXPECT_EQ(page->toPlainText().toStdString(), text.toStdString());
    EXPECT_EQ(heldInPlace(view, *page), held);
    expectCopiedAsPage("zoomed");

    // Another page, then the notice again from the history.
    view.LoadTemporaryPageTVX(QStringLiteral("<p>Another notice</p>"));
    ASSERT_TRUE(settle(view));
    ASSERT_EQ(copiedWhole(view), QStringLiteral("Another notice"));
    view.backward();
    ASSERT_TRUE(settle(view));
    ASSERT_EQ(view.source(), notice);
    expectCopiedAsPage("back");

    // The document the view holds, read in as a page of its own, past what
    // the view reads pages in with: its joiners are its own text.
    const QString holding = view.document()->toPlainText();
    view.setHtml(view.document()->toHtml());
    ASSERT_EQ(view.document()->toPlainText().toStdString(), holding.toStdString());
    EXPECT_EQ(copiedWhole(view).toStdString(), holding.toStdString());
}

// A selection that begins or ends between the two UTF-16 units of a
// shorthand format control held in place (as two word joiners) takes the
// place between them for the place before it: the character is copied
// whole or not at all, once by two selections that meet there. A joiner of
// the page's own beside it stays what it is.
void expectAPartialSelectionCopiedAsThePageHadIt(const char* fonts)
{
    HTMLViewerTVX view(nullptr, HTMLViewerTVX::PageOrigin::Network);
    view.resize(640, 480);
    view.show();
    view.LoadTemporaryPageTVX(QStringLiteral("<p>x\U0001BCA0y\u2060\U0001BCA3z</p>"));
    ASSERT_TRUE(settle(view));
    const int x = view.document()->find(QStringLiteral("x")).selectionStart();
    ASSERT_GE(x, 0);
    const QString shown = view.document()->toPlainText().mid(x, 8);
    std::printf("%s shorthand held in place: %d\n", fonts, int(shown[1] == QChar(0x2060)));
    if (shown[1] != QChar(0x2060))
        return;
    ASSERT_EQ(shown, QStringLiteral("x\u2060\u2060y\u2060\u2060\u2060z"));
    const int inside = x + 2;
    const int end = x + 8;
    EXPECT_EQ(copied(view, x, inside), QStringLiteral("x"));
    EXPECT_EQ(copied(view, inside, end), QStringLiteral("\U0001BCA0y\u2060\U0001BCA3z"));
    EXPECT_EQ(copied(view, end, inside), QStringLiteral("\U0001BCA0y\u2060\U0001BCA3z"));
    EXPECT_EQ(copied(view, inside, x + 3), QStringLiteral("\U0001BCA0"));
    EXPECT_EQ(copied(view, x + 1, inside), QString());
    EXPECT_EQ(copied(view, x + 3, x + 6), QStringLiteral("y\u2060"));
    EXPECT_EQ(copied(view, x + 4, x + 8), QStringLiteral("\u2060\U0001BCA3z"));
    EXPECT_EQ(copied(view, x + 6, x + 7), QStringLiteral("\U0001BCA3"));
    EXPECT_EQ(copied(view, x + 6, x + 8), QStringLiteral("\U0001BCA3z"));
}

} // namespace

TEST(HTMLViewerTVXCopyTest, ANoticeWithFillersIsCopiedAndDraggedAsThePageHadIt)
{
    expectANoticeCopiedAsThePageHadIt("base set");
}

TEST(HTMLViewerTVXCopyTest, ASelectionEndingInsideACharacterHeldInPlaceCopiesItWholeOrNotAtAll)
{
    expectAPartialSelectionCopiedAsThePageHadIt("base set");
}

// The program's own pages are copied as rich text: both the text and its
// markup hold the page's characters.
TEST(HTMLViewerTVXCopyTest, AProgramsPageIsCopiedAsThePageHadIt)
{
    const QString text = QStringLiteral("a\u3164b \U0001BCA2c \u1820\u180F\u1821");
    // The fonts read (asking of them waits for them) before the page, which
    // is read in at once: else it is shown as the text engine draws it.
    ASSERT_GT(InstalledFonts::FamilyCount(), 0);
    HTMLViewerTVX own;
    own.LoadTemporaryPageTVX(QStringLiteral("<p><b>") + text + QStringLiteral("</b></p>"));
    ASSERT_NE(own.document()->toPlainText(), text) << "nothing held in place";
    own.selectAll();
    own.copy();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text().toStdString(), text.toStdString());
    ASSERT_TRUE(data->hasHtml());
    EXPECT_EQ(QTextDocumentFragment::fromHtml(data->html()).toPlainText().toStdString(), text.toStdString());
    EXPECT_TRUE(data->html().contains(QStringLiteral("font-weight")));
}

// The same with the desktop's fonts, where some of the fillers are drawn
// from a font that has them, and others are held in place after other
// letters.
TEST(HTMLViewerTVXCopyDesktopChild, CopiesAsThePageHadIt)
{
    if (qEnvironmentVariableIsEmpty(kDesktopCopyChild))
        GTEST_SKIP() << "only run as the child of HTMLViewerTVXCopyTest";
    expectANoticeCopiedAsThePageHadIt("desktop set");
    expectAPartialSelectionCopiedAsThePageHadIt("desktop set");
    std::fflush(stdout);
}

TEST(HTMLViewerTVXCopyTest, WithADesktopsFontsANoticeIsCopiedAsThePageHadIt)
{
    const krax::test::ChildTestRun child = krax::test::runChildTestsWithDesktopFonts(
        QStringLiteral("HTMLViewerTVXCopyDesktopChild.*"), kDesktopCopyChild, 300000);
    ASSERT_TRUE(child.finished) << child.output.toStdString();
    EXPECT_EQ(child.exitCode, 0) << child.output.toStdString();
    EXPECT_GT(child.Value(QStringLiteral("desktop set held in place")).toInt(), 0)
        << child.output.toStdString();
}
