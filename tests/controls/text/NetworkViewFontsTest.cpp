#include "ChildTestRun.h"
#include "ShownPage.h"
#include "controls/networkpage/FontlessText.h"
#include "controls/networkpage/LayoutSteps.h"
#include "controls/text/HTMLViewerTVX.h"
#include "fonts/InstalledFonts.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QFontInfo>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QPainterPath>
#include <QProcess>
#include <QRawFont>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

namespace {

// Set in the child that shows styled Arabic with a desktop's font set.
constexpr char kStyledChild[] = "KRAX_NETWORK_VIEW_STYLED_CHILD";

// A notice in Arabic, Persian and Urdu (Urdu's heh goal and yeh barree among
// its letters), every paragraph of it in the element; and letters that
// DejaVu Sans's bold face lacks where its book face has them: mathematical
// sans-serif capitals and Arabic mathematical letters.
QString noticeIn(const char* element)
{
    const QStringList paragraphs = {
        QStringLiteral("\u062a\u062d\u062f\u064a\u062b \u062c\u062f\u064a\u062f \u0645\u062a\u0627\u062d "
                       "\u0644\u0644\u0645\u062d\u0631\u0631\u060c \u0646\u0631\u062c\u0648 "
                       "\u0627\u0644\u062a\u062b\u0628\u064a\u062a."),
        QStringLiteral("\u067e\u06cc\u0627\u0645 \u0648\u06cc\u0698\u0647 \u0628\u0631\u0627\u06cc "
                       "\u06af\u0631\u0648\u0647 \u0686\u0647\u0627\u0631\u0645."),
        QStringLiteral("\u0646\u06cc\u0627 \u0648\u0631\u0698\u0646 \u062f\u0633\u062a\u06cc\u0627\u0628 "
                       "\u06c1\u06d2\u06d4"),
        QString::fromUcs4(U"\U0001D5A0\U0001D5A1\U0001D5A2 \U0001EE01\U0001EE02\U0001EE03"),
    };
    QString page = QStringLiteral("<html><body>");
    for (const QString& paragraph : paragraphs)
        page += QStringLiteral("<p><%1>%2</%1></p>").arg(QLatin1String(element), paragraph);
    return page + QStringLiteral("</body></html>");
}

// The glyph's outline at the raw font's size in the font's face (by its style
// name) asked for upright, in the weight given.
QPainterPath uprightOutline(const QRawFont& raw, quint32 glyph, bool bold)
{
    QFont font(raw.familyName());
    font.setStyleName(raw.styleName());
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setStyleStrategy(QFont::NoFontMerging);
    QRawFont upright = QRawFont::fromFont(font);
    upright.setPixelSize(raw.pixelSize());
    return upright.pathForGlyph(glyph);
}

// Whether an outline is the upright one leant forward: each point moved
// right in proportion to its height, by one factor for all, as the engine
// slants a face of no italic.
bool leantForward(const QPainterPath& slanted, const QPainterPath& upright)
{
    if (slanted.elementCount() != upright.elementCount() || upright.isEmpty())
        return false;
    int highest = 0;
    for (int at = 0; at < upright.elementCount(); ++at) {
        if (std::abs(upright.elementAt(at).y) > std::abs(upright.elementAt(highest).y))
            highest = at;
    }
    const qreal height = -upright.elementAt(highest).y;
    if (std::abs(height) < 1)
        return false;
    const qreal lean = (slanted.elementAt(highest).x - upright.elementAt(highest).x) / height;
    for (int at = 0; at < upright.elementCount(); ++at) {
        const QPainterPath::Element a = slanted.elementAt(at);
        const QPainterPath::Element b = upright.elementAt(at);
        if (std::abs(a.y - b.y) > 0.05 || std::abs(a.x - (b.x - lean * b.y)) > 0.1)
            return false;
    }
    return lean > 0.1 && lean < 0.4;
}

// How the view drew the letters of a page whose every paragraph is italic
// or bold: the letters drawn as boxes that some font has, those drawn
// neither from a face of the style nor slanted or emboldened, and those
// drawn from a face of a plainer style, made so by the engine.
struct StyledLetters
{
    int letters = 0;
    int boxes = 0;
    int unstyled = 0;
    int fromPlainerFaces = 0;
    QStringList faces; // the families and faces the letters are drawn from
};

StyledLetters styledLettersOf(const QTextDocument& document, bool bold)
{
    StyledLetters seen;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        for (int at = 0; at < text.size(); at += text.at(at).isHighSurrogate() ? 2 : 1) {
            const char32_t c = QChar::isHighSurrogate(text.at(at).unicode()) && at + 1 < text.size()
                                   ? QChar::surrogateToUcs4(text.at(at), text.at(at + 1))
                                   : text.at(at).unicode();
            if (!QChar::isLetter(c))
                continue;
            ++seen.letters;
            for (const QGlyphRun& run : block.layout()->glyphRuns(at, QChar::requiresSurrogates(c) ? 2 : 1)) {
                const QRawFont raw = run.rawFont();
                const QString face = raw.familyName() + u' ' + raw.styleName();
                if (!seen.faces.contains(face))
                    seen.faces.append(face);
                for (const quint32 glyph : run.glyphIndexes()) {
                    if (glyph == 0) {
                        seen.boxes += krax::fonts::InstalledFonts::AnyHas(c) ? 1 : 0;
                        continue;
                    }
                    const bool styledFace =
                        bold ? raw.weight() >= QFont::DemiBold : raw.style() != QFont::StyleNormal;
                    if (styledFace)
                        continue;
                    const QPainterPath drawn = raw.pathForGlyph(glyph);
                    const QPainterPath upright = uprightOutline(raw, glyph, false);
                    const bool styled =
                        bold ? drawn.boundingRect().width() > upright.boundingRect().width() + 0.2 &&
                                   drawn.boundingRect().height() > upright.boundingRect().height() + 0.2
                             : leantForward(drawn, upright);
                    seen.unstyled += styled ? 0 : 1;
                    seen.fromPlainerFaces += styled ? 1 : 0;
                }
            }
        }
    }
    return seen;
}

// Shows the notice, every paragraph in the element, in a network view, and
// tells how its letters are drawn.
StyledLetters shownStyled(const char* element)
{
    HTMLViewerTVX view(nullptr, HTMLViewerTVX::PageOrigin::Network);
    view.resize(800, 600);
    view.LoadTemporaryPageTVX(noticeIn(element));
    if (!krax::test::waitForPage(view))
        return {};
    while (!krax::controls::LayoutSteps::LaidOutWhole(*view.document()))
        QCoreApplication::processEvents();
    view.grab();
    return styledLettersOf(*view.document(), QByteArray(element) == "b");
}

void printStyled(const char* name, const StyledLetters& seen)
{
    std::printf("%s letters: %d\n%s boxes: %d\n%s unstyled: %d\n%s plainer: %d\n%s faces: %s\n", name,
                seen.letters, name, seen.boxes, name, seen.unstyled, name, seen.fromPlainerFaces, name,
                qPrintable(seen.faces.join(QStringLiteral(", "))));
}

} // namespace

// With the base font set, DejaVu Sans's oblique faces have none of the
// Arabic letters its book face has, and no other family has them: italic
// Arabic, Persian and Urdu are drawn from the book face, slanted, as a
// browser draws them, and not as boxes. Bold mathematical letters, which
// DejaVu Sans's bold face lacks, are drawn from the book face, emboldened.
// Only letters no installed font has stay boxes (Urdu's two letters that
// DejaVu lacks).
TEST(NetworkViewFontsTest, StyledTextAFaceOfItsStyleLacksIsDrawnFromAPlainerFaceSlantedOrEmboldened)
{
    for (const char* element : {"em", "b"}) {
        SCOPED_TRACE(element);
        const StyledLetters seen = shownStyled(element);
        ASSERT_GT(seen.letters, 60);
        EXPECT_EQ(seen.boxes, 0);
        EXPECT_EQ(seen.unstyled, 0) << seen.faces.join(QStringLiteral(", ")).toStdString();
        EXPECT_GT(seen.fromPlainerFaces, 0) << seen.faces.join(QStringLiteral(", ")).toStdString();
        EXPECT_TRUE(seen.faces.contains(QStringLiteral("DejaVu Sans Book")))
            << seen.faces.join(QStringLiteral(", ")).toStdString();
    }
}

TEST(NetworkViewFontsStyledChild, ShowsStyledArabic)
{
    if (qEnvironmentVariableIsEmpty(kStyledChild))
        GTEST_SKIP() << "only run as the child of NetworkViewFontsTest";
    printStyled("em", shownStyled("em"));
    printStyled("b", shownStyled("b"));
    std::fflush(stdout);
}

// With a desktop's fonts too, no letter some font has is drawn as a box, and
// every one is drawn from a face of its style or slanted or emboldened.
TEST(NetworkViewFontsTest, StyledArabicIsNoBoxWithADesktopsFonts)
{
    const krax::test::ChildTestRun child = krax::test::runChildTestsWithDesktopFonts(
        QStringLiteral("NetworkViewFontsStyledChild.*"), kStyledChild, 300000);
    ASSERT_TRUE(child.finished) << child.output.toStdString();
    ASSERT_EQ(child.exitCode, 0) << child.output.toStdString();
    for (const char* element : {"em", "b"}) {
        const auto figure = [&](const char* name) {
            return child.Value(QString::fromLatin1(element) + u' ' + QString::fromLatin1(name)).toInt();
        };
        EXPECT_GT(figure("letters"), 60) << child.output.toStdString();
        EXPECT_EQ(figure("boxes"), 0) << child.output.toStdString();
        EXPECT_EQ(figure("unstyled"), 0) << child.output.toStdString();
    }
}
