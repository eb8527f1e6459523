#include "ChildTestRun.h"
#include "ShownPage.h"
#include "controls/networkpage/FontlessText.h"
#include "controls/text/HTMLViewerTVX.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QFontInfo>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QProcess>
#include <QRawFont>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <cstdio>

using krax::controls::FontlessText;
using krax::controls::HTMLViewerTVX;

namespace {

// Set in the child that reports how a network view draws a page.
constexpr char kFontsChild[] = "KRAX_NETWORK_VIEW_FONTS_CHILD";

// What a child process, run in the language, reports: its program's font,
// the network view's, and the family each run of glyphs of a page of many
// scripts is drawn from.
struct ViewFonts
{
    QString program;
    QString drawn;
};

ViewFonts viewFontsIn(const QString& language)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The language as the user's session gives it, to fontconfig and Qt.
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANGUAGE", "FC_LANG", "LC_MESSAGES"})
        environment.remove(QString::fromLatin1(variable));
    environment.insert(QStringLiteral("LANG"), language);
    environment.insert(QString::fromLatin1(kFontsChild), QStringLiteral("1"));
    const krax::test::ChildTestRun child =
        krax::test::runChildTests(QStringLiteral("NetworkViewFontsChild.*"), environment, 60000);
    if (!child.finished)
        return {};
    return {child.Value(QStringLiteral("program")), child.Value(QStringLiteral("drawn"))};
}

} // namespace

TEST(NetworkViewFontsChild, ReportsHowTheViewDrawsAPage)
{
    if (qEnvironmentVariableIsEmpty(kFontsChild))
        GTEST_SKIP() << "only run as the child of NetworkViewFontsTest";
    // A document laid out as the view's, in its font, which the view takes
    // with its first page.
    HTMLViewerTVX view(nullptr, HTMLViewerTVX::PageOrigin::Network);
    view.LoadTemporaryPageTVX(QStringLiteral("<p>News</p>"));
    ASSERT_TRUE(krax::test::waitForPage(view));
    QTextDocument document;
    document.setDefaultFont(view.document()->defaultFont());
    document.setDefaultStyleSheet(view.document()->defaultStyleSheet());
    document.setTextWidth(500);
    const QString page = QStringLiteral(
        "<html><body><h1>News \u4e2d\u6587</h1><p>Plain text, 12 (ok) \u00e9 \u05e9\u05dc\u05d5\u05dd "
        "\u0645\u0631\u062d\u0628\u0627 \u4e2d\u6587\u5b57\u3002 \u3042\u30ab \ud55c\uad6d \u2603\u2713 "
        "\u0928\u092f\u093e a\u0901 1\ufe0f\u20e3 \u0391\u03b8\u03ae\u03bd\u03b1 <code>x = 1;</code></p>"
        "<pre>int main() { return 0; } // \u4e2d\u6587 \u05e9\u05dc\u05d5\u05dd \u2603</pre></body></html>");
    FontlessText::ReadIn(document, [&] { document.setHtml(page); });
    document.documentLayout()->documentSize();
    QString drawn = QStringLiteral("view ") + QFontInfo(document.defaultFont()).family();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // The layout gives the runs in no order of their own.
        QStringList runs;
        for (const QGlyphRun& run : block.layout()->glyphRuns(0, int(block.text().size())))
            runs.append(run.rawFont().familyName() + QStringLiteral(" x") +
                        QString::number(run.glyphIndexes().size()));
        runs.sort();
        drawn += QStringLiteral("; ") + runs.join(QStringLiteral(", "));
    }
    std::printf("program: %s\ndrawn: %s\n", qPrintable(QFontInfo(QGuiApplication::font()).family()),
                qPrintable(drawn));
    std::fflush(stdout);
}

TEST(NetworkViewFontsTest, APageIsDrawnFromTheSameFontsInEveryLanguage)
{
    const ViewFonts english = viewFontsIn(QStringLiteral("C.UTF-8"));
    // Not compiled on most machines; the font configuration takes the
    // language from the name all the same, as it does the user's.
    const ViewFonts japanese = viewFontsIn(QStringLiteral("ja_JP.UTF-8"));
    ASSERT_FALSE(english.drawn.isEmpty());
    ASSERT_FALSE(japanese.drawn.isEmpty());
    EXPECT_EQ(japanese.drawn.toStdString(), english.drawn.toStdString());
    // Where the program's own font follows the language, the view's does not.
    RecordProperty("program_font_en", english.program.toStdString());
    RecordProperty("program_font_ja", japanese.program.toStdString());
}
