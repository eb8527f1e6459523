#pragma once

#include "OrdinaryNotices.h"
#include "PageFolder.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace krax::test {

// A page whose layout is hard.
using HardPage = NamedPage;

// The pages whose layout is hard (tests/e2e/hard-pages/): small notices
// of a few kilobytes, each of an ordinary form, that have been slow to show
// or have been cut: words of scripts no installed font
// has in headings, in nested tables and beside emoji, long lines of Han
// ideographs, a heading whose script changes at every letter, whole notices
// in scripts without a font, and Latin words joined by a mark that keeps the
// layout slow. Each file says at its top what it is made of.
inline std::vector<HardPage> hardPages()
{
    return pagesInFolder(QStringLiteral(KRAX_HARD_PAGES_DIR));
}

// Pages whose layout is hard that are too large to be shown whole, in the
// folder's may-be-cut/: a cut must keep what is shown of them within the
// bound, such as text four tables deep, which each table lays out again.
inline std::vector<HardPage> hardPagesThatMayBeCut()
{
    return pagesInFolder(QStringLiteral(KRAX_HARD_PAGES_DIR "/may-be-cut"));
}

// A character as a page's name gives it: U+ and its code, of four digits at
// least.
inline std::string codePointName(char32_t character)
{
    return "U+" + QString::number(quint32(character), 16).toUpper().rightJustified(4, u'0').toStdString();
}

// One word of a single letter, 30 KB long, under one to twenty levels of
// the blocks that indent it: in a list's item under ever more definition
// lists (under fifteen, a notice whose narrowed layout took the view's
// thread up to four times as long as the reference page), and under a
// list's item, a quotation and a definition in turn. At some width of the
// view a deep page's lines hold a letter each, and the layout walks the
// rest of the word again at every one of them. The caps on nesting leave
// the deepest fewer levels than they ask for. Each page's name says its
// levels.
inline std::vector<HardPage> longWordsUnderIndents()
{
    struct Level
    {
        const char* open;
        const char* close;
    };
    constexpr Level kItem = {"<ul><li>", "</li></ul>"};
    constexpr Level kQuote = {"<blockquote>", "</blockquote>"};
    constexpr Level kDefinition = {"<dl><dd>", "</dd></dl>"};
    constexpr int kMostLevels = 20;
    const QByteArray word(30 * 1024, 'a');
    // The levels outermost first.
    const auto page = [&word](const std::vector<Level>& levels) {
        QByteArray page;
        for (const Level& level : levels)
            page += level.open;
        page += word;
        for (auto level = levels.rbegin(); level != levels.rend(); ++level)
            page += level->close;
        return page;
    };
    std::vector<HardPage> pages;
    for (int levels = 1; levels <= kMostLevels; ++levels) {
        std::vector<Level> definitions(std::size_t(levels - 1), kDefinition);
        definitions.push_back(kItem);
        pages.push_back({"a 30 KB word in an item under " + std::to_string(levels - 1) + " definition lists",
                         page(definitions)});
    }
    for (int levels = 1; levels <= kMostLevels; ++levels) {
        std::vector<Level> inTurn;
        for (int level = 0; level < levels; ++level)
            inTurn.push_back(level % 3 == 0 ? kItem : level % 3 == 1 ? kQuote : kDefinition);
        pages.push_back(
            {"a 30 KB word under " + std::to_string(levels) + " items, quotations and definitions in turn",
             page(inTurn)});
    }
    return pages;
}

// The letters from `first` to `last` in turn, `count` of them, each
// followed by a space.
inline QByteArray lettersSpaced(char16_t first, char16_t last, int count)
{
    QString letters;
    for (int each = 0; each < count; ++each)
        letters += QChar(char16_t(first + each % (last - first + 1))) + u' ';
    return letters.toUtf8();
}

// `count` letters from `first` to `last` in turn, each followed by a space
// and so a line of its own wherever a line holds a letter, and no word
// walked: in the one cell of a table, both a pixel wide (a table holds no
// more than the cap on what tables hold lets through; the rest of the page
// follows it as a paragraph), and under four lists and four quotations in
// turn, which leave less than a letter of the view's narrowest line. A
// line of right to left letters is reordered on its own, one of Arabic
// letters takes their forms anew where it breaks. Each page's name says
// where its letters are.
inline std::vector<HardPage> lettersALine(char16_t first, char16_t last, int count)
{
    const QByteArray text = lettersSpaced(first, last, count);
    const QByteArray indents = QByteArray("<ul><li><blockquote>").repeated(4);
    const QByteArray indentsEnd = QByteArray("</blockquote></li></ul>").repeated(4);
    const std::string named =
        std::to_string(count) + " letters " + codePointName(first) + " to " + codePointName(last);
    return {{named + " spaced in a one-wide cell",
             "<table width=\"1\"><tr><td width=\"1\">" + text + "</td></tr></table>"},
            {named + " spaced under lists and quotations", indents + "<p>" + text + "</p>" + indentsEnd}};
}

// Latin, Hebrew and Arabic letters a line each, in as many as the budget cuts.
inline std::vector<HardPage> lettersALineInThreeScripts()
{
    constexpr int kLetters = 200000;
    std::vector<HardPage> pages;
    for (const auto& [first, last] :
         {std::pair<char16_t, char16_t>{u'a', u'z'}, {0x05D0, 0x05EA}, {0x0628, 0x063A}}) {
        std::vector<HardPage> more = lettersALine(first, last, kLetters);
        pages.insert(pages.end(), more.begin(), more.end());
    }
    return pages;
}

// Paragraphs of words of a letter, each followed by a character that draws
// nothing, the next paragraph 100 words longer than the one before, up to
// 64 KB: joined (the mark the only thing between the letters, each
// paragraph one long word) and spaced (a space after each mark). The marks
// of each class the layout treats apart: those of direction (the Arabic
// letter mark, itemised in its own script, which it lends to a space after
// it; the right to left mark, a level apart from Latin text; the left to
// right one, which changes no level), an embedding and an isolate, the
// joiners, a variation selector, a Mongolian free variation selector and a
// tag. The budget cuts those whose every mark splits the text's runs.
inline std::vector<HardPage> hiddenMarksBetweenLetters()
{
    // Arabic letter mark, right to left and left to right marks, right to
    // left embedding and isolate, zero width joiner and non-joiner, the
    // sixteenth variation selector, the first Mongolian free variation
    // selector and the tag of a small a.
    constexpr char32_t kMarks[] = {0x061C, 0x200F, 0x200E, 0x202B, 0x2067,
                                   0x200D, 0x200C, 0xFE0F, 0x180B, 0xE0061};
    constexpr qsizetype kBytes = 64 * 1024;
    constexpr qsizetype kMoreWords = 100;
    std::vector<HardPage> pages;
    for (const char32_t mark : kMarks) {
        for (const bool spaced : {false, true}) {
            QByteArray word = "a" + QString::fromUcs4(&mark, 1).toUtf8();
            if (spaced)
                word += ' ';
            QByteArray page;
            for (qsizetype words = kMoreWords;; words += kMoreWords) {
                const QByteArray paragraph = "<p>" + word.repeated(words) + "</p>\n";
                if (page.size() + paragraph.size() > kBytes)
                    break;
                page += paragraph;
            }
            pages.push_back(
                {"'a' + " + codePointName(mark) + (spaced ? " words, spaced" : " words, joined"), page});
        }
    }
    return pages;
}

// A page of ordinary English of `bytes` bytes at most, short of them by less
// than a sentence: a heading, then paragraphs of four to seven sentences
// each, the sentences in an order that does not repeat from one paragraph to
// the next. Always the same page for the same size.
inline QByteArray plainEnglishPage(qsizetype bytes)
{
    static constexpr std::array<const char*, 24> kSentences = {
        "The new level pack brings forty levels to the game, each with puzzles of its own.",
        "Some of them are gentle, and some ask for patience and a steady hand.",
        "The editor now opens a large level set in a few seconds instead of a minute.",
        "When the computer stops while you save, your old file is left as it was.",
        "Ten new enemies have been drawn for the pack, and each of them moves in its own way.",
        "Some walk slowly along the walls, while others follow you across the whole board.",
        "You can choose between two new level sizes when you make a new level.",
        "Small levels suit a quick game on the train; large ones make a long journey.",
        "Levels made with the previous version open in this one without any change.",
        "Please keep a copy of your old levels before you save them with the new version.",
        "The level design contest runs until the end of the month.",
        "The three best levels will be added to the next pack, with the names of their makers.",
        "If you meet a problem, send us a report from the Help menu.",
        "The report holds only what it shows you, and nothing leaves your computer until you send it.",
        "We read every message with care and try to answer within a few days.",
        "Our thanks go to the players who tried the new levels first and told us where they were too hard.",
        "The hidden coins are harder to find this time, but every one of them can be reached.",
        "A level that cannot be finished is marked in the editor before you save it.",
        "The help has been rewritten, and every window now has a page of its own.",
        "You can print a level, or save a picture of it to share with your friends.",
        "The game keeps your progress in each pack apart, so you can play them in any order.",
        "Teleporters now show where they lead when you hold the pointer over them.",
        "The sound of the doors has been made quieter, as many of you asked.",
        "Thank you for playing, and for all the levels you have shared with us.",
    };
    constexpr qsizetype kCount = qsizetype(kSentences.size());
    const QByteArray heading = "<h3>News from the KRAX team</h3>\n";
    const QByteArray open = "<p>";
    const QByteArray close = "</p>\n";
    QByteArray page;
    page.reserve(bytes);
    if (heading.size() > bytes)
        return page;
    page += heading;
    for (qsizetype paragraph = 0;; ++paragraph) {
        // Sentences seven apart, seven being prime to their number, from a
        // start five further on at each paragraph: no sentence twice in one
        // paragraph, and no paragraph the same as the one before.
        const qsizetype sentences = 4 + paragraph % 4;
        const qsizetype first = (paragraph * 5) % kCount;
        QByteArray text;
        for (qsizetype sentence = 0; sentence < sentences; ++sentence) {
            const QByteArray next = kSentences[std::size_t((first + sentence * 7) % kCount)];
            const qsizetype withIt = page.size() + open.size() + text.size() + 1 + next.size() + close.size();
            if (withIt > bytes)
                break;
            if (!text.isEmpty())
                text += ' ';
            text += next;
        }
        if (text.isEmpty())
            return page;
        page += open + text + close;
    }
}

// Plain pages of ordinary English, far larger than a notice, that are shown
// whole.
inline std::vector<HardPage> plainEnglishPages()
{
    return {{"plain English, 64 KB", plainEnglishPage(64 * 1024)},
            {"plain English, 256 KB", plainEnglishPage(256 * 1024)}};
}

// The pages the bench calls ordinary, shown whole whatever the fonts
// installed: the notices, the pages whose layout is hard, and plain English
// of up to 256 KB.
inline std::vector<NamedPage> ordinaryPages()
{
    std::vector<NamedPage> pages = ordinaryNoticesInManyScripts();
    for (const std::vector<HardPage>& more : {hardPages(), plainEnglishPages()})
        pages.insert(pages.end(), more.begin(), more.end());
    return pages;
}

} // namespace krax::test
