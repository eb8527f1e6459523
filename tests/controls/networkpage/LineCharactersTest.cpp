#include "controls/networkpage/LineCharacters.h"

#include "fonts/InstalledFonts.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using krax::controls::LineCharacters;

namespace {

struct OpenTag
{
    const char* name;
    const char* attributes; // as the rebuilt page keeps them
};

// The context a word stands in, the characters the count takes a line
// there to hold, and whether Qt's line is as wide as the count's or only
// at least as wide (a cell whose width its neighbours decide).
struct LineCase
{
    const char* name;
    std::vector<OpenTag> open;
    int scale;
    int perLine;
    bool exact;
};

const std::vector<LineCase>& lineCases()
{
    static const std::vector<LineCase> all = {
        {"the view", {}, 100, 27, true},
        {"a paragraph", {{"p", ""}}, 100, 27, true},
        {"two lists", {{"ul", ""}, {"li", ""}, {"ol", ""}, {"li", ""}}, 100, 21, true},
        {"a quotation", {{"blockquote", ""}}, 100, 21, true},
        {"four quotations",
         {{"blockquote", ""}, {"blockquote", ""}, {"blockquote", ""}, {"blockquote", ""}},
         100,
         1,
         false},
        {"three definitions",
         {{"dl", ""}, {"dd", ""}, {"dl", ""}, {"dd", ""}, {"dl", ""}, {"dd", ""}},
         100,
         20,
         true},
        {"a list in a quotation in a definition",
         {{"dl", ""}, {"dd", ""}, {"blockquote", ""}, {"ul", ""}, {"li", ""}},
         100,
         15,
         true},
        {"a large heading", {{"h1", ""}}, 220, 12, true},
        {"a large heading in two quotations",
         {{"blockquote", ""}, {"blockquote", ""}, {"h1", ""}},
         220,
         6,
         true},
        // A cell of no width of its own is as narrow as a neighbour leaves
        // it, however wide its table.
        {"a one-wide cell", {{"table", " width=\"1\""}, {"tr", ""}, {"td", " width=\"1\""}}, 100, 1, false},
        {"a cell of a wide table",
         {{"table", " width=\"1000\" cellspacing=\"0\""}, {"tr", ""}, {"td", ""}},
         100,
         1,
         false},
        {"a cell of a share of its table",
         {{"table", ""}, {"tr", ""}, {"td", " width=\"90%\""}},
         100,
         1,
         false},
        {"a cell with a picture",
         {{"table", ""}, {"tr", ""}, {"td", ""}, {"img", " width=\"240\""}},
         100,
         20,
         false},
        {"a cell of its own width", {{"table", ""}, {"tr", ""}, {"td", " width=\"300\""}}, 100, 25, true},
        {"a cell of its own width, padded",
         {{"table", " cellpadding=\"16\" border=\"8\""}, {"tr", ""}, {"td", " width=\"300\""}},
         100,
         22,
         true},
        {"a list in a cell of its own width, in a list",
         {{"ul", ""},
          {"li", ""},
          {"table", ""},
          {"tr", ""},
          {"td", " width=\"300\""},
          {"ul", ""},
          {"li", ""}},
         100,
         21,
         true},
        // Further down, the column keeps the width its first row gave it.
        {"a cell of its own width in a second row",
         {{"table", ""},
          {"tr", ""},
          {"td", " width=\"10\""},
          {"/td", ""},
          {"/tr", ""},
          {"tr", ""},
          {"td", " width=\"300\""}},
         100,
         1,
         false},
        {"a quotation in a narrow cell",
         {{"table", ""}, {"tr", ""}, {"td", " width=\"100\""}, {"blockquote", ""}},
         100,
         1,
         false},
        // (Qt gives the text after a table no margins of the quotation.)
        {"after a cell, its table and a quotation around them",
         {{"blockquote", ""},
          {"table", ""},
          {"tr", ""},
          {"td", " width=\"1\""},
          {"/td", ""},
          {"/tr", ""},
          {"/table", ""}},
         100,
         21,
         false},
    };
    return all;
}

const krax::controls::PageAllowList::Element& allowed(std::string_view name)
{
    return *krax::controls::PageAllowList::find(name);
}

int countedPerLine(const LineCase& each)
{
    LineCharacters lines;
    for (const OpenTag& tag : each.open) {
        const std::string_view name = tag.name;
        if (name.starts_with('/'))
            lines.Closed(allowed(name.substr(1)));
        else
            lines.Opened(allowed(name), QByteArray(tag.attributes));
    }
    return lines.PerLine(each.scale);
}

// The font the network view draws a page's text in: the default family of
// no language, at the program's size.
QFont viewFont()
{
    QFont font = QApplication::font();
    if (const QString family = krax::fonts::InstalledFonts::DefaultFamily(); !family.isEmpty())
        font.setFamilies({family});
    return font;
}

// The width of the first line of a word of the widest Latin letter, as Qt
// lays out the page in the context at the narrowest line of the view; a
// neighbour cell wider than the view leaves a cell of no width of its own
// its narrowest.
qreal qtLineWidth(const LineCase& each, QChar letter)
{
    QString page;
    std::vector<QString> open;
    for (const OpenTag& tag : each.open) {
        const QString name = QLatin1String(tag.name);
        page += QStringLiteral("<%1%2>").arg(name, QLatin1String(tag.attributes));
        if (name.startsWith(u'/'))
            open.erase(std::find(open.rbegin(), open.rend(), name.mid(1)).base() - 1);
        else if (name != QLatin1String("img"))
            open.push_back(name);
    }
    page += QString(400, letter);
    for (auto name = open.rbegin(); name != open.rend(); ++name) {
        page += QStringLiteral("</%1>").arg(*name);
        if (*name == QLatin1String("td"))
            page += QStringLiteral("<td><img width=\"1000\" height=\"1\"></td>");
    }
    QTextDocument document;
    document.setDefaultFont(viewFont());
    QTextOption option = document.defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document.setDefaultTextOption(option);
    document.setHtml(page);
    document.setTextWidth(LineCharacters::kNarrowestLine + 2 * document.documentMargin());
    document.documentLayout()->documentSize();
    QTextBlock longest = document.begin();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.length() > longest.length())
            longest = block;
    }
    return longest.layout()->lineAt(0).width();
}

} // namespace

TEST(LineCharactersTest, ALineHoldsWhatItsFrameAndIndentsLeaveOfTheNarrowestView)
{
    for (const LineCase& each : lineCases()) {
        SCOPED_TRACE(each.name);
        EXPECT_EQ(countedPerLine(each), each.perLine);
    }
}

TEST(LineCharactersTest, QtLaysNoLineNarrowerThanTheCountTakesIt)
{
    // The widest Latin letter of the view's font is no wider than the count
    // takes a letter to be; Qt's lines of it hold at least the count's
    // characters, and where the count knows the line's width, no more than
    // a letter's worth of them more.
    const QFontMetricsF metrics(viewFont());
    QChar widest = u'm';
    for (const QChar letter : {u'w', u'W', u'M'}) {
        if (metrics.horizontalAdvance(letter) > metrics.horizontalAdvance(widest))
            widest = letter;
    }
    ASSERT_LE(metrics.horizontalAdvance(widest), LineCharacters::kLetterWidth);
    for (const LineCase& each : lineCases()) {
        SCOPED_TRACE(each.name);
        const qreal width = qtLineWidth(each, widest);
        const int perLine = LineCharacters::InWidth(int(width), each.scale);
        EXPECT_GE(perLine, each.perLine) << width << " pixels";
        if (each.exact) {
            EXPECT_EQ(perLine, each.perLine) << width << " pixels";
        }
    }
}
