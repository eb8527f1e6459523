#include "HardPages.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>

namespace krax::test {
namespace {

// The benchmark and the tests find the hard pages where the build says they
// are, those that must be shown whole apart from those that may be cut, each
// of them described at its top; a wrong folder would leave them out without
// a word.
TEST(HardPagesTest, FindsEachFamilyInTheFolderAndEachPageSaysWhatItIsMadeOf)
{
    const std::vector<HardPage> pages = hardPages();
    for (const char* family :
         {"headings-no-font.html", "hebrew-latin-h1.html", "english-emoji-no-font-word.html",
          "nested-table-no-font-headings.html", "han-pre.html", "han-h1.html", "bengali-1kb.html",
          "khmer-2kb.html", "sinhala-2kb.html", "four-scripts-2kb.html", "tamil-4kb.html",
          "latin-joined-by-alm.html", "many-variants-no-font.html", "english-fontless-words-and-more.html",
          "twenty-four-scripts.html", "emoji-every-style.html", "sixteen-scripts-check-rocket.html",
          "headings-sixteen-scripts-every-style.html", "english-words-joined-to-symbols.html"}) {
        SCOPED_TRACE(family);
        const auto found = std::find_if(pages.begin(), pages.end(),
                                        [&](const HardPage& page) { return page.name == family; });
        ASSERT_NE(found, pages.end());
    }
    std::vector<HardPage> mayBeCut = hardPagesThatMayBeCut();
    std::sort(mayBeCut.begin(), mayBeCut.end(),
              [](const HardPage& one, const HardPage& other) { return one.name < other.name; });
    ASSERT_EQ(mayBeCut.size(), 3u);
    EXPECT_EQ(mayBeCut[0].name, "long-word-in-an-item-under-fifteen-definition-lists.html");
    EXPECT_EQ(mayBeCut[1].name, "text-four-tables-deep.html");
    EXPECT_GT(mayBeCut[1].page.size(), 360 * 1024);
    EXPECT_EQ(mayBeCut[2].name, "words-of-forty-scripts-joined-to-symbols.html");
    mayBeCut.insert(mayBeCut.end(), pages.begin(), pages.end());
    for (const HardPage& page : mayBeCut) {
        SCOPED_TRACE(page.name);
        EXPECT_TRUE(page.page.startsWith("<!-- ") && page.page.contains(" -->\n"));
    }
}

// The plain pages are as large as asked, short of it by less than a
// sentence, and of paragraphs of whole sentences.
TEST(HardPagesTest, PlainEnglishPageIsOfTheSizeAskedInWholeSentences)
{
    constexpr qsizetype kLongestParagraphTail = 200; // a sentence and the tags around it
    for (const qsizetype bytes :
         {qsizetype(20), qsizetype(100), qsizetype(1000), qsizetype(64 * 1024), qsizetype(256 * 1024)}) {
        SCOPED_TRACE(bytes);
        const QByteArray page = plainEnglishPage(bytes);
        EXPECT_LE(page.size(), bytes);
        if (bytes >= kLongestParagraphTail) {
            EXPECT_GT(page.size(), bytes - kLongestParagraphTail);
        }
        EXPECT_EQ(page, plainEnglishPage(bytes));
        static const QRegularExpression paragraph(QStringLiteral("<p>[A-Z][^<]*\\.</p>\\n"));
        const QString text = QString::fromUtf8(page);
        const QString rest = QString(text).remove(paragraph);
        EXPECT_TRUE(rest.isEmpty() || rest == QStringLiteral("<h3>News from the KRAX team</h3>\n"))
            << rest.left(200).toStdString();
    }
    // A large page holds many paragraphs, no two after one another the same.
    const QList<QByteArray> paragraphs = plainEnglishPage(64 * 1024).split('\n');
    EXPECT_GT(paragraphs.size(), 100);
    for (qsizetype index = 1; index < paragraphs.size(); ++index)
        EXPECT_NE(paragraphs[index], paragraphs[index - 1]);
}

// Each page of letters and hidden marks is as the bench names it: every
// paragraph the words of the one before and 100 more, up to 64 KB, its
// marks joined or spaced as its name says.
TEST(HardPagesTest, HiddenMarkPagesGrowByAHundredWordsAParagraph)
{
    const std::vector<HardPage> pages = hiddenMarksBetweenLetters();
    ASSERT_EQ(pages.size(), 20u);
    for (const HardPage& page : pages) {
        SCOPED_TRACE(page.name);
        EXPECT_LE(page.page.size(), 64 * 1024);
        EXPECT_GT(page.page.size(), 56 * 1024);
        const bool spaced = page.name.ends_with(", spaced");
        const QStringList paragraphs = QString::fromUtf8(page.page).split(u'\n', Qt::SkipEmptyParts);
        ASSERT_GT(paragraphs.size(), 10);
        const QString first = paragraphs.front().mid(3, paragraphs.front().size() - 7);
        const QString word = first.left(first.size() / 100);
        for (qsizetype index = 0; index < paragraphs.size(); ++index)
            EXPECT_EQ(paragraphs[index], "<p>" + word.repeated(100 * (index + 1)) + "</p>");
        EXPECT_EQ(word.startsWith(u'a') && word.endsWith(u' '), spaced);
    }
}

} // namespace
} // namespace krax::test
