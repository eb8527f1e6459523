#include "ChildTestRun.h"
#include "FontFileTables.h"
#include "FontSets.h"
#include "HangWatchdog.h"
#include "ShownPage.h"
#include "controls/networkpage/ClusterFonts.h"
#include "controls/networkpage/LayoutSteps.h"
#include "controls/text/HTMLViewerTVX.h"
#include "fonts/FaceColors.h"
#include "fonts/InstalledFonts.h"
#include "fonts/MissingGlyphFont.h"

#include <QAbstractTextDocumentLayout>
#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <iterator>
#include <set>

using krax::controls::ClusterFonts;
using krax::controls::HTMLViewerTVX;
using krax::controls::LayoutSteps;
using krax::fonts::FaceColors;
using krax::fonts::InstalledFonts;

namespace {

// Set in the child that shows emoji with a font set of its own.
constexpr char kEmojiChild[] = "KRAX_VIEW_EMOJI_CHILD";

// Clusters shown as emoji, and characters shown as text, as a notice holds
// them.
struct EmojiCase
{
    const char* name;
    const char16_t* text;
    bool emoji;
    // The paragraph's text around it: two letters the default font draws,
    // unless said.
    const char16_t* before = u"a ";
    const char16_t* after = u" b";
};

const EmojiCase kEmojiCases[] = {
    {"hand with a skin tone", u"\U0001F44B\U0001F3FD", true},
    {"family joined", u"\U0001F468\u200D\U0001F469\u200D\U0001F467", true},
    // Selectors the colour font's sequences leave out, within them.
    {"family joined with a selector", u"\U0001F468\uFE0F\u200D\U0001F469\u200D\U0001F467", true},
    {"heart on fire", u"\u2764\uFE0F\u200D\U0001F525", true},
    {"flag", u"\U0001F1EB\U0001F1F7", true},
    {"subdivision flag", u"\U0001F3F4\U000E0067\U000E0062\U000E0073\U000E0063\U000E0074\U000E007F", true},
    {"keycap", u"#\uFE0F\u20E3", true},
    {"heart with the emoji selector", u"\u2764\uFE0F", true},
    {"face", u"\U0001F600", true},
    // What the default font has as text, asked for as emoji.
    {"copyright asked for as emoji", u"\u00A9\uFE0F", true},
    {"trade mark asked for as emoji", u"\u2122\uFE0F", true},
    // Leading a paragraph of a script the engine shapes only through a
    // font's tables, laid out in that script's item, and decided again for
    // it after the clusters that follow: a text symbol the last.
    {"face leading Devanagari", u"\U0001F600", true, u"", u" \u0928\u092E\u0938\u094D\u0924\u0947 \u00A9"},
    {"copyright", u"\u00A9", false},
    // A selector left after a space, where an emoji was taken out.
    {"space before a selector", u" \uFE0F", false, u"a"},
    {"number sign", u"#", false},
};

// A Quranic phrase: a font made for it, whose colour the engine does not
// draw, has letters of it no other family of the fixture has.
const char16_t kQuranicPhrase[] =
    u"\u0628\u0650\u0633\u0652\u0645\u0650 \u0671\u0644\u0644\u0651\u064E\u0647\u0650";

const char* const kEmojiStyles[] = {"plain", "bold", "italic"};

// Each case in a paragraph of its own between two letters, which the
// default font draws (a paragraph the default font draws whole is drawn
// from it as the engine finds it), in each style; then the Quranic phrase
// in each style.
QString pageOfEmojiCases()
{
    QString body;
    for (const char* element : {"span", "b", "em"}) {
        for (const EmojiCase& each : kEmojiCases)
            body += QStringLiteral("<p><%1>%2</%1></p>")
                        .arg(QLatin1String(element), QString::fromUtf16(each.before) +
                                                         QString::fromUtf16(each.text) +
                                                         QString::fromUtf16(each.after));
    }
    for (const char* element : {"span", "b", "em"})
        body += QStringLiteral("<p><%1>%2</%1></p>")
                    .arg(QLatin1String(element), QString::fromUtf16(kQuranicPhrase));
    return QStringLiteral("<html><body>") + body + QStringLiteral("</body></html>");
}

// Whether the pixel is of a colour, not black, white or a grey between.
bool coloredPixel(QRgb pixel)
{
    const int red = qRed(pixel);
    const int green = qGreen(pixel);
    const int blue = qBlue(pixel);
    return std::max({red, green, blue}) - std::min({red, green, blue}) > 60;
}

int coloredPixelsIn(const QImage& image, const QRect& within)
{
    int count = 0;
    const QRect area = within.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            count += coloredPixel(image.pixel(x, y)) ? 1 : 0;
    }
    return count;
}

} // namespace

// Shows the cases in a network view, in every style, and tells how each is
// drawn: the families of its glyph runs and how many glyphs; and how many
// coloured pixels each style's paragraph has, as the view paints it.
TEST(ViewEmojiChild, ShowsEmojiAndText)
{
    if (qEnvironmentVariableIsEmpty(kEmojiChild))
        GTEST_SKIP() << "only run as the child of ViewEmojiTest";
    QString colorFamily;
    QStringList undrawn;
    for (int family = 0; family < InstalledFonts::FamilyCount(); ++family) {
        if (InstalledFonts::FamilyIsColored(family) && colorFamily.isEmpty())
            colorFamily = InstalledFonts::Family(family);
        if (InstalledFonts::FamilyColors(family) == FaceColors::Kind::Undrawn)
            undrawn.append(InstalledFonts::Family(family));
    }
    HTMLViewerTVX view(nullptr, HTMLViewerTVX::PageOrigin::Network);
    view.resize(800, 600);
    view.LoadTemporaryPageTVX(pageOfEmojiCases());
    ASSERT_TRUE(krax::test::waitForPage(view));
    {
        const krax::test::HangWatchdog watchdog("the layout of the page", std::chrono::seconds(120));
        while (!LayoutSteps::LaidOutWhole(*view.document()))
            QCoreApplication::processEvents();
    }
    const QImage grabbed = view.grab().toImage();
    QTextDocument& document = *view.document();
    QImage image(document.size().toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        document.drawContents(&painter);
    }

    QStringList wrong;
    QStringList fromUndrawn;
    std::set<QString> phraseFamilies;
    int emojiWhole = 0;
    std::array<int, std::size(kEmojiStyles)> pixels{};
    std::size_t at = 0;
    constexpr std::size_t kCaseCount = std::size(kEmojiCases);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        if (text.isEmpty())
            continue;
        const QTextLayout& layout = *block.layout();
        // The layout gives runs for a range of the text only.
        const std::size_t index = at++;
        for (const QGlyphRun& run : layout.glyphRuns(0, int(text.size()))) {
            if (undrawn.contains(run.rawFont().familyName()))
                fromUndrawn.append(run.rawFont().familyName());
            if (index >= std::size(kEmojiStyles) * kCaseCount)
                phraseFamilies.insert(run.rawFont().familyName());
        }
        if (index >= std::size(kEmojiStyles) * kCaseCount)
            continue;
        const std::size_t style = index / kCaseCount;
        const EmojiCase& each = kEmojiCases[index % kCaseCount];
        const QString cluster = QString::fromUtf16(each.text);
        const QString before = QString::fromUtf16(each.before);
        ASSERT_EQ(text.toStdString(), (before + cluster + QString::fromUtf16(each.after)).toStdString());
        std::set<QString> families;
        qsizetype glyphs = 0;
        bool box = false;
        for (const QGlyphRun& run : layout.glyphRuns(int(before.size()), int(cluster.size()))) {
            if (run.glyphIndexes().isEmpty())
                continue;
            families.insert(run.rawFont().familyName());
            glyphs += run.glyphIndexes().size();
            box = box || run.glyphIndexes().contains(0) ||
                  run.rawFont().familyName() == krax::fonts::MissingGlyphFont::Family();
        }
        const QString drawn = QStringList(families.begin(), families.end()).join(u'+') +
                              QStringLiteral(" x") + QString::number(glyphs);
        // Boxes only for a character no family has.
        const QList<uint> points = cluster.toUcs4();
        const bool someUnhad = std::any_of(points.begin(), points.end(), [](uint c) {
            return ClusterFonts::TakesAGlyph(c) && !InstalledFonts::AnyHas(c);
        });
        bool right = families.size() == 1 && (!box || someUnhad);
        if (each.emoji && !colorFamily.isEmpty())
            right = right && families.contains(colorFamily) && glyphs == 1;
        else
            right = right && !std::any_of(families.begin(), families.end(), [](const QString& family) {
                        return InstalledFonts::FamilyIsColored(InstalledFonts::IndexOf(family));
                    });
        emojiWhole += each.emoji && right ? 1 : 0;
        if (!right)
            wrong.append(QStringLiteral("%1 %2: %3")
                             .arg(QLatin1String(kEmojiStyles[style]), QLatin1String(each.name), drawn));
        pixels[style] +=
            coloredPixelsIn(image, document.documentLayout()->blockBoundingRect(block).toAlignedRect());
    }
    ASSERT_EQ(at, std::size(kEmojiStyles) * (kCaseCount + 1));
    for (std::size_t style = 0; style < pixels.size(); ++style)
        std::printf("%s coloured pixels: %d\n", kEmojiStyles[style], pixels[style]);
    // The letters of the Quranic phrase that a family the engine draws
    // blank has, and no other family.
    int onlyUndrawn = 0;
    for (const QString& family : undrawn) {
        QFont font(family);
        font.setStyleStrategy(QFont::NoFontMerging);
        const QRawFont raw = QRawFont::fromFont(font);
        for (const char32_t c : QString::fromUtf16(kQuranicPhrase).toUcs4()) {
            bool other = false;
            for (int index = 0; index < InstalledFonts::FamilyCount() && !other; ++index)
                other = InstalledFonts::Family(index) != family && InstalledFonts::FamilyHas(index, c, {});
            onlyUndrawn += raw.supportsCharacter(c) && !other ? 1 : 0;
        }
    }
    std::printf("colour family: %s\nundrawn families: %lld %s\nonly in undrawn: %d\nemoji whole: %d\n"
                "wrong: %lld %s\nfrom undrawn: %lld %s\nview coloured pixels: %d\nphrase families: %s\n",
                qPrintable(colorFamily.isEmpty() ? QStringLiteral("none") : colorFamily),
                qlonglong(undrawn.size()), qPrintable(undrawn.join(QStringLiteral(", "))), onlyUndrawn,
                emojiWhole, qlonglong(wrong.size()), qPrintable(wrong.join(QStringLiteral(" | "))),
                qlonglong(fromUndrawn.size()), qPrintable(fromUndrawn.join(QStringLiteral(", "))),
                coloredPixelsIn(grabbed, grabbed.rect()),
                qPrintable(QStringList(phraseFamilies.begin(), phraseFamilies.end()).join(u',')));
    std::fflush(stdout);
}

namespace {

int emojiCaseCount()
{
    return int(std::count_if(std::begin(kEmojiCases), std::end(kEmojiCases),
                             [](const EmojiCase& each) { return each.emoji; }));
}

// Runs the child with the font configuration and checks what every set
// gives: each case drawn from one family, none of it as boxes, text never
// from a colour family, nothing from a family the engine draws blank.
krax::test::ChildTestRun emojiShownWith(const QString& configuration)
{
    krax::test::ChildTestRun child = krax::test::runChildTestsWithFonts(
        configuration, QStringLiteral("ViewEmojiChild.*"), kEmojiChild, 300000);
    EXPECT_TRUE(child.finished) << child.output.toStdString();
    EXPECT_EQ(child.exitCode, 0) << child.output.toStdString() << child.errors.toStdString();
    EXPECT_EQ(child.Value(QStringLiteral("wrong")).section(u' ', 0, 0).toInt(), 0)
        << child.Value(QStringLiteral("wrong")).toStdString();
    EXPECT_EQ(child.Value(QStringLiteral("from undrawn")).section(u' ', 0, 0).toInt(), 0)
        << child.Value(QStringLiteral("from undrawn")).toStdString();
    return child;
}

} // namespace

// With a colour family the engine draws (the desktop's set, and its Noto
// fonts beside the base set), every emoji, in plain, bold and italic text,
// is one glyph of that family: a skin tone on the hand, the family one
// figure, the flags and the keycap one glyph each; ©, # stay text. Each
// style's paragraph is painted in colour.
TEST(ViewEmojiTest, EmojiAreDrawnWholeAndInColourWhereAColourFamilyIsInstalled)
{
    for (const bool desktop : {true, false}) {
        SCOPED_TRACE(desktop ? "desktop set" : "Noto fonts beside the base set");
        QTemporaryDir folder;
        QString configuration = krax::test::desktopFontsConfiguration();
        if (!desktop) {
            configuration = folder.filePath(QStringLiteral("fonts.conf"));
            ASSERT_TRUE(folder.isValid() && krax::test::writeNotoFontConfiguration(configuration));
        }
        ASSERT_TRUE(QFile::exists(configuration)) << "`make desktop-fonts` unpacks the set";
        const krax::test::ChildTestRun child = emojiShownWith(configuration);
        EXPECT_EQ(child.Value(QStringLiteral("colour family")).toStdString(), "Noto Color Emoji");
        EXPECT_EQ(child.Value(QStringLiteral("emoji whole")).toInt(), 3 * emojiCaseCount())
            << child.output.toStdString();
        // The emoji of each style, each of some hundred and fifty pixels at
        // the view's size, a good part of them coloured (some 60 each as
        // measured), where drawn in monochrome none are.
        for (const char* style : kEmojiStyles) {
            EXPECT_GT(child.Value(QString::fromLatin1(style) + QStringLiteral(" coloured pixels")).toInt(),
                      emojiCaseCount() * 30)
                << style << "\n"
                << child.output.toStdString();
        }
        EXPECT_GT(child.Value(QStringLiteral("view coloured pixels")).toInt(), emojiCaseCount() * 30)
            << child.output.toStdString();
    }
}

// With no colour family (the base set), an emoji is drawn whole from one
// monochrome family where one has it, else from one that has its first
// pictograph; nothing is coloured.
TEST(ViewEmojiTest, WithNoColourFamilyEmojiComeFromAMonochromeFamily)
{
    const krax::test::ChildTestRun child = emojiShownWith(krax::test::baseFontsConfiguration());
    EXPECT_EQ(child.Value(QStringLiteral("colour family")).toStdString(), "none");
    for (const char* style : kEmojiStyles)
        EXPECT_EQ(child.Value(QString::fromLatin1(style) + QStringLiteral(" coloured pixels")).toInt(), 0);
}

// A family whose colour the engine does not draw (COLR layers) is drawn from
// its glyphs' outlines, in one colour, as a monochrome family: Amiri Quran
// Colored beside the base set, where it alone has some letters of a Quranic
// phrase, draws them. Where its glyphs have no outlines, as an emoji font of
// layers has none, the engine draws it blank, and it is never chosen: those
// letters are boxes, not text that vanishes.
TEST(ViewEmojiTest, AFamilyTheEngineDrawsBlankIsNeverChosen)
{
    const QString colored = krax::test::fontsFolderOf(krax::test::desktopFontsConfiguration()) +
                            QStringLiteral("/opentype/fonts-hosny-amiri/AmiriQuranColored.ttf");
    QFile original(colored);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly)) << "`make desktop-fonts` unpacks the set";
    const QByteArray bytes = original.readAll();
    for (const bool outlines : {true, false}) {
        SCOPED_TRACE(outlines ? "with its outlines" : "without outlines");
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString fonts = folder.filePath(QStringLiteral("fonts"));
        const QString cache = folder.filePath(QStringLiteral("cache"));
        ASSERT_TRUE(QDir().mkpath(fonts) && QDir().mkpath(cache));
        const QByteArray font = outlines ? bytes : krax::test::withoutOutlines(bytes);
        ASSERT_NE(font == bytes, !outlines);
        QFile file(fonts + QStringLiteral("/AmiriQuranColored.ttf"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(font) == font.size());
        file.close();
        const QString configuration = folder.filePath(QStringLiteral("fonts.conf"));
        const QString base = krax::test::baseFontsConfiguration();
        ASSERT_TRUE(krax::test::writeFontConfiguration(configuration,
                                                       {cache, krax::test::cacheFolderOf(base)},
                                                       {krax::test::fontsFolderOf(base), fonts}));
        const krax::test::ChildTestRun child = emojiShownWith(configuration);
        const QStringList phrase = child.Value(QStringLiteral("phrase families")).split(u',');
        if (outlines) {
            EXPECT_EQ(child.Value(QStringLiteral("undrawn families")).section(u' ', 0, 0).toInt(), 0);
            EXPECT_TRUE(phrase.contains(QStringLiteral("Amiri Quran Colored"))) << child.output.toStdString();
        } else {
            EXPECT_EQ(child.Value(QStringLiteral("undrawn families")).toStdString(), "1 Amiri Quran Colored");
            EXPECT_GT(child.Value(QStringLiteral("only in undrawn")).toInt(), 0)
                << child.output.toStdString();
            EXPECT_FALSE(phrase.contains(QStringLiteral("Amiri Quran Colored")));
        }
    }
}
