#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <vector>

namespace krax::bench {

// A table of pages, each made of one class of input alone or of two in
// turn, so that what the layout budget charges for each class can be set
// against what the view's thread spends on it: every class of character the
// layout treats apart (scripts, ideographs met by the thousand, marks with
// and without a font, joiners, selectors, controls, emoji sequences,
// separators), as one word or a word each, in each kind of block the layout
// lays text out in, as large as the budget lets through and far larger.
//
// A class's units are clusters or sequences that mean something on their
// own: a character that needs a base (a mark, a selector, a joiner) comes
// after one, a letter a font has. Each class holds several of them, met in
// turn, so that a page meets distinct glyphs. The classes that stand for
// what no installed font has take their characters from the fonts of the
// machine the pages are made on.
//
// Pages are named class/<class>[+<class>]/<form>/<context>/<size>:
//   form     word (no spaces) or spaced (a space after each unit);
//   context  p, h1, td (one cell), cells (a table of one-unit cells, rows of
//            kCellsInARow), pre, or one of the blocks that make a column
//            narrow: narrow-td (the one cell of a table, both one pixel
//            wide, which shrink to the longest unbreakable run), dd14 (a
//            description fourteen definition lists deep, each indented) or
//            li-quote4 (four lists and four quotations around the text, in
//            turn);
//   size     fit (as large as the budget lets through whole) or 1MiB (of
//            the page's body: the budget cuts it).
class CharacterClassPages
{
public:
    enum class Form
    {
        Word,
        Spaced
    };
    enum class Context
    {
        Paragraph,
        Heading,
        Cell,
        Cells,
        Preformatted,
        NarrowCell,
        DefinitionLists,
        ListsAndQuotations
    };
    enum class Size
    {
        Fit,
        Large
    };

    struct Page
    {
        std::string name;
        int first = 0;
        int second = -1; // the class in turn with the first, or none
        Form form = Form::Word;
        Context context = Context::Paragraph;
        Size size = Size::Fit;
        // Where in its classes' units the page starts: the text engine keeps
        // the glyphs it drew for the process, so each page starts at a point
        // of its own, and where a class has more glyphs than a page meets,
        // one page leaves few of them drawn for the next.
        std::size_t start = 0;
    };

    // The bytes of the page as received that the budget leaves out of it:
    // 0 when it shows the page whole. The bench answers it, as the windows
    // that show the page give it to be rebuilt.
    using NotShown = std::function<qsizetype(const QByteArray& page)>;

    static constexpr qsizetype kLargeBytes = 1024 * 1024;
    static constexpr int kCellsInARow = 50;

    // Picks the characters no installed font has.
    CharacterClassPages();

    // Every page of the table: each class alone and each pair, in each
    // form, context and size.
    std::vector<Page> All() const;
    // Those a sweep takes unless told otherwise: each class alone in each
    // form, context and size, and each pair as one word in a paragraph and
    // in a heading, at both sizes. With the 42 classes of a machine that
    // lacks a font for each of the fontless classes: 42 * 32 = 1344 pages
    // alone and 861 pairs * 4 = 3444 pairs, 4788 pages.
    std::vector<Page> Default() const;

    // The page's bytes. A fit page is the largest the budget shows whole,
    // to within a unit in 256, found by making the page at several lengths.
    QByteArray Bytes(const Page& page, const NotShown& notShown) const;

    // What the table could not make here: classes left out, each with why.
    const QStringList& LeftOut() const { return m_leftOut; }

private:
    struct CharacterClass
    {
        std::string name;
        std::vector<QByteArray> units; // UTF-8, escaped for HTML
    };

    void Add(std::string name, const QStringList& units);
    std::vector<Page> Pages(bool everyPair) const;
    const QByteArray& UnitAt(const Page& page, qsizetype index) const;
    // The page with `units` units at most, and its body within kLargeBytes;
    // `made` counts the units it holds.
    QByteArray Made(const Page& page, qsizetype units, qsizetype& made) const;

    std::vector<CharacterClass> m_classes;
    QStringList m_leftOut;
};

} // namespace krax::bench
