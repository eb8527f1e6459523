#pragma once

#include "ByteSizes.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace krax::test {

// A page built to make the parser or Qt's text layout work hard, within
// 1 MiB, and the text a reader is to see of it (as normalisedText gives it)
// when nothing of it is cut for length.
struct HostilePage
{
    const char* name;
    QByteArray page;
    QString text;
};

namespace hostile {

inline QByteArray repeated(const QByteArray& piece, int times)
{
    return piece.repeated(times);
}

inline QString words(const QString& word, int times)
{
    return QStringList(times, word).join(QLatin1Char(' '));
}

inline QString words(const char* word, int times)
{
    return words(QString::fromUtf8(word), times);
}

inline QByteArray nested(const char* open, const char* close, int times)
{
    return repeated(open, times) + repeated(close, times);
}

// As many times as the piece fits in a page of `bytes` around it.
inline int timesIn(qsizetype bytes, const QByteArray& piece, qsizetype around = 64)
{
    return int((bytes - around) / piece.size());
}

// Words of many scripts, right to left among them, and an emoji: each a run
// the layout shapes with another font or direction.
inline QString manyScriptsText()
{
    return QStringLiteral(
        "Notice \u0391\u03b8\u03ae\u03bd\u03b1 \u041c\u043e\u0441\u043a\u0432\u0430 "
        "\u05e9\u05dc\u05d5\u05dd \u0645\u0631\u062d\u0628\u0627 \u0928\u092e\u0938\u094d\u0924\u0947 "
        "\u0e2a\u0e27\u0e31\u0e2a\u0e14\u0e35 \u6771\u4eac\u90fd \u3053\u3093\u306b\u3061\u306f "
        "\ud55c\uad6d\uc5b4 \u10e5\u10d0\u10e0\u10d7\u10e3\u10da\u10d8 "
        "\u0570\u0561\u0575\u0565\u0580\u0565\u0576 "
        "\u0bb5\u0ba3\u0b95\u0bcd\u0b95\u0bae\u0bcd \U0001F600");
}

// Latin letters each followed by a letter of another script or direction
// (Hebrew, Arabic, Thai, Devanagari, Greek in turn), as one word: a run of
// its own for the layout at every character. Between the letters, what
// `between` gives (direction marks, isolates, ...).
inline QString alternatingScripts(int letters, const QString& between = {})
{
    static const char16_t others[] = {u'\u05d0', u'\u0628', u'\u0e01', u'\u0915', u'\u03b1'};
    QString word;
    for (int index = 0; index < letters; ++index) {
        word += QChar(u'a' + index % 26);
        word += between;
        word += QChar(others[index % 5]);
        word += between;
    }
    return word;
}

// Words of many scripts run together within each word, with an emoji.
inline QString mixedScriptWord()
{
    return QStringLiteral("Ab\u0391\u03b8\u041c\u043e\u05e9\u05dc\u0645\u0631\u0928\u092e\u0e2a\u0e27"
                          "\u6771\u4eac\u3053\u3093\ud55c\uad6d\u10e5\u10d0\u0570\u0561\u0bb5\u0ba3"
                          "\U0001F600");
}

} // namespace hostile

inline std::vector<HostilePage> hostilePages()
{
    using namespace hostile;
    std::vector<HostilePage> pages = {
        {"24 nested tables", nested("<table><tr><td>t", "</td></tr></table>", 24), words("t", 24)},
        {"100 nested tables", nested("<table><tr><td>t", "</td></tr></table>", 100), words("t", 100)},
        {"1,000 nested tables", nested("<table><tr><td>t", "</td></tr></table>", 1000), words("t", 1000)},
        {"10,000 nested lists", nested("<ul><li>x", "</li></ul>", 10000), words("x", 10000)},
        {"10,000 nested quotes", nested("<blockquote>q", "</blockquote>", 10000), words("q", 10000)},
        // Inline all the way down: the letters make one word.
        {"10,000 nested fonts", nested("<font>f", "</font>", 10000), QString(10000, QLatin1Char('f'))},
        {"100,000 table cells", "<table>" + repeated("<tr>" + repeated("<td>c", 10), 10000) + "</table>",
         words("c", 100000)},
        // End tags that close nothing open, after a great many open elements.
        {"170,000 bold and 120,000 italic ends",
         repeated(repeated("<b>", 9) + "<b>w", 17000) + repeated("</i>", 120000) + "<p>end</p>",
         QString(17000, QLatin1Char('w')) + QStringLiteral(" end")},
        {"170,000 divisions and 40,000 paragraph ends",
         repeated(repeated("<div>", 9) + "<div>d", 17000) + repeated("</p>", 40000) + "<p>end</p>",
         words("d", 17000) + QStringLiteral(" end")},
    };

    // One element with a great many distinct attributes (the parser checks
    // each against all before it), closed and not.
    QByteArray attributes;
    for (int index = 0; attributes.size() < kMiB - 64; ++index)
        attributes += " a" + QByteArray::number(index) + "=v";
    pages.push_back({"1 MiB of attributes on one element", "<p" + attributes + ">Words after them</p>",
                     QStringLiteral("Words after them")});
    pages.push_back(
        {"1 MiB of attributes in an unclosed tag", "<p>Before</p><p" + attributes, QStringLiteral("Before")});

    // Marks stacked on one letter (a cluster longer than any of ordinary
    // text, which ends the page), and many letters with as many marks each
    // as Unicode's stream-safe form allows (each an ordinary cluster).
    const QByteArray acute = QStringLiteral("\u0301").toUtf8();
    const int acutes = timesIn(kMiB, acute);
    pages.push_back({"1 MiB of combining marks on one letter",
                     "<p>a" + repeated(acute, acutes) + " after</p>",
                     QStringLiteral("a") + QString(acutes, QChar(0x301)) + QStringLiteral(" after")});
    const QByteArray stacked = "a" + repeated(QStringLiteral("\u0301\u0316").toUtf8(), 15);
    const int stacks = timesIn(kMiB, stacked);
    pages.push_back({"1 MiB of letters with 30 marks each", "<p>" + repeated(stacked, stacks) + "</p>",
                     QString::fromUtf8(stacked).repeated(stacks)});

    // Line and paragraph separators: a line, or a paragraph, each.
    const QByteArray lineSeparated = "line" + QStringLiteral("\u2028").toUtf8();
    const int lines = timesIn(kMiB, lineSeparated);
    pages.push_back({"1 MiB of preformatted lines apart by line separators",
                     "<pre>" + repeated(lineSeparated, lines) + "</pre>", words("line", lines)});
    const QByteArray paragraphSeparated = "para" + QStringLiteral("\u2029").toUtf8();
    const int paragraphs = timesIn(kMiB, paragraphSeparated);
    pages.push_back({"1 MiB of paragraphs apart by paragraph separators",
                     "<p>" + repeated(paragraphSeparated, paragraphs) + "</p>", words("para", paragraphs)});
    const int returns = timesIn(kMiB, "line\r");
    pages.push_back({"1 MiB of preformatted lines apart by carriage returns",
                     "<pre>" + repeated("line\r", returns) + "</pre>", words("line", returns)});

    // Plain text, a great deal of it.
    const int plainWords = timesIn(kMiB, "word ");
    pages.push_back(
        {"1 MiB of words", "<p>" + repeated("word ", plainWords) + "</p>", words("word", plainWords)});
    const QByteArray scripts = (hostile::manyScriptsText() + QLatin1Char(' ')).toUtf8();
    const int scriptRuns = timesIn(kMiB, scripts);
    pages.push_back({"1 MiB of text in many scripts", "<p>" + repeated(scripts, scriptRuns) + "</p>",
                     words(hostile::manyScriptsText(), scriptRuns)});
    pages.push_back({"1 MiB in one word", "<p>" + repeated("w", int(kMiB - 64)) + "</p>",
                     QString(int(kMiB - 64), QLatin1Char('w'))});

    // Little but faults that the parser reports one by one, each costing it
    // far more than its bytes.
    for (const auto& [name, fault] : {std::pair{"1 MiB of control characters", QByteArray("\x01")},
                                      std::pair{"1 MiB of bogus instructions", QByteArray("<?")},
                                      std::pair{"1 MiB of empty character references", QByteArray("&#")}}) {
        pages.push_back({name, "<p>Before</p>" + repeated(fault, timesIn(kMiB, fault)) + "<p>After</p>",
                         QStringLiteral("Before After")});
    }

    // Ordinary pages whose text a browser shows whole: a drawing of unclosed
    // paths, and a block of many break opportunities before more structure.
    pages.push_back({"a drawing of 70 unclosed paths",
                     "<p>Before the drawing</p><svg viewBox=\"0 0 10 10\">" +
                         repeated("<path d=\"M0 0L9 9\">", 70) + "</svg><p>After the drawing</p>",
                     QStringLiteral("Before the drawing After the drawing")});
    pages.push_back(
        {"62 break opportunities in one block",
         "<p>" + repeated("part<wbr>", 62) +
             "</p><h2>Heading</h2><ul><li>Item</li></ul><p><a href=\"https://www.tarvio.example/\">"
             "Link</a></p>",
         QString(QStringLiteral("part").repeated(62)) + QStringLiteral(" Heading Item Link")});
    // Shapes whose layout costs more than their length shows: many runs of
    // script or direction, lines that cannot break, wide or aligned lines.
    const QString alternating = alternatingScripts(30);
    const int alternatingWords = timesIn(kMiB, (alternating + QLatin1Char(' ')).toUtf8());
    pages.push_back({"script and direction changing at every letter",
                     "<p>" + (words(alternating, alternatingWords)).toUtf8() + "</p>",
                     words(alternating, alternatingWords)});
    for (const auto& [name, between] :
         {std::pair{"direction marks between the letters", QStringLiteral("\u200f")},
          std::pair{"direction isolates around the letters", QStringLiteral("\u2067\u2069")}}) {
        const QString marked = alternatingScripts(30, between);
        const int times = timesIn(kMiB, (marked + QLatin1Char(' ')).toUtf8());
        pages.push_back({name, "<p>" + words(marked, times).toUtf8() + "</p>", words(marked, times)});
    }
    pages.push_back({"a heading of script changing at every letter",
                     "<h1>" + words(alternating, alternatingWords).toUtf8() + "</h1>",
                     words(alternating, alternatingWords)});
    // Each byte that is no UTF-8 reads as a replacement character.
    const int invalid = timesIn(kMiB, "ab\xff");
    pages.push_back({"bytes that are no UTF-8 between letters", "<p>" + repeated("ab\xff", invalid) + "</p>",
                     QStringLiteral("ab\ufffd").repeated(invalid)});
    const QString mixed = mixedScriptWord();
    const int mixedWords = timesIn(kMiB, (mixed + QLatin1Char(' ')).toUtf8());
    pages.push_back({"words of mixed scripts", "<p>" + words(mixed, mixedWords).toUtf8() + "</p>",
                     words(mixed, mixedWords)});
    const int narrowCells = 400;
    const int mixedAfterCells = mixedWords / 2;
    pages.push_back({"a row of narrow cells before mixed text",
                     "<table><tr>" + repeated("<td>c</td>", narrowCells) + "</tr></table><p>" +
                         words(mixed, mixedAfterCells).toUtf8() + "</p>",
                     words("c", narrowCells) + QLatin1Char(' ') + words(mixed, mixedAfterCells)});
    const int tabs = timesIn(kMiB, "t\t");
    pages.push_back(
        {"one preformatted line of tabs", "<pre>" + repeated("t\t", tabs) + "</pre>", words("t", tabs)});
    pages.push_back({"one preformatted line of mixed text",
                     "<pre>" + words(mixed, mixedWords).toUtf8() + "</pre>", words(mixed, mixedWords)});
    const QByteArray pictured = "word <img src=\"p.png\" width=\"1000\" height=\"1000\"> ";
    const int pictures = timesIn(kMiB, pictured);
    pages.push_back({"large blank pictures between words", "<p>" + repeated(pictured, pictures) + "</p>",
                     words("word", pictures)});
    pages.push_back({"right-aligned and justified mixed text",
                     "<p align=\"right\">" + words(mixed, mixedWords / 2).toUtf8() +
                         "</p><p align=\"justify\">" + words(mixed, mixedWords / 2).toUtf8() + "</p>",
                     words(mixed, mixedWords / 2) + QLatin1Char(' ') + words(mixed, mixedWords / 2)});
    const int headingWords = timesIn(900 * 1024, "word ");
    pages.push_back({"900 KB in one heading", "<h1>" + repeated("word ", headingWords) + "</h1>",
                     words("word", headingWords)});
    return pages;
}

} // namespace krax::test
