#pragma once

#include "controls/networkpage/EngineFontLoads.h"
#include "controls/networkpage/LineCharacters.h"
#include "controls/networkpage/NetworkPageRebuilder.h"
#include "controls/networkpage/PageAllowList.h"
#include "controls/networkpage/TableRepair.h"
#include "controls/networkpage/TextRuns.h"

#include <QString>
#include <QtGlobal>

#include <bitset>
#include <unordered_set>
#include <utility>
#include <vector>

namespace krax::controls {

// Every cap on what Qt's text layout is given of a page from the network,
// beside what has been spent of each so far: the caller's Limits, and those
// for what the layout's time grows with faster than the page.
//
// Beyond the shapes, the layout's work itself is bounded, by counting what
// the view's thread spends its time on as it shows the page: each character
// written costs a unit (more when it joins a cluster or is of right to left
// text), and each element, cell, line break, run of text (TextRuns) and
// glyph met for the first time so many more, more again in a long word (a
// run of another font or direction the more), a narrow cell, at a change of
// direction or in a long preformatted line. Once the units are spent the page ends
// there. Nothing but the page's text and the fonts installed decide where:
// the same page is cut at the same place on any machine, under any load.
//
// The writer asks one question for each thing it is about to write. Those
// named Take... spend what they allow (and end the page when the units run
// out); those named May... or ...Spent only ask; Opened, Closed and the
// other counts record what was written.
class LayoutBudget
{
public:
    using Limits = NetworkPageRebuilder::Limits;

    // The list items and the pictures in a page (with their square).
    static constexpr int kMostListItems = 1000;
    static constexpr int kMostPictures = 200;
    // The grid that the cells of tables span, counted by the area they span.
    static constexpr int kMostCellArea = 500;
    // Places in the page a link may lead to: the layout compares the list of
    // names of each with those of every other, so they cost with their
    // square. Beyond these, an anchor is written without its name.
    static constexpr int kMostAnchorNames = 200;
    // The doublings counted for tables inside tables, however deep a
    // caller lets them nest.
    static constexpr int kMostTableDoublings = 16;
    // The grid of a table, its rows by its widest row: the layout fills each
    // row out to the widest with cells of its own, and lays them all out.
    static constexpr int kMostGridCells = 2000;
    // What tables hold, by its bytes of text, with so many for each element
    // or line, doubled for each table around it beyond the first. Once that,
    // or the lines, reach their cap, the tables, or the preformatted text,
    // open are closed and no more are written: the rest of the page follows
    // them as ordinary content.
    static constexpr qsizetype kMostTableContent = 64 * 1024;
    static constexpr qsizetype kTableElementContent = 64;
    // Lines of preformatted text (a block each), and line or paragraph
    // separators elsewhere (beyond these, a space each).
    static constexpr qsizetype kMostPreformattedLines = 2000;
    static constexpr qsizetype kMostSeparators = 2000;
    // The code points of a cluster (GraphemeClusters), which the layout
    // shapes as a whole and a cut never parts, so that its characters are
    // taken whatever is left. Ordinary text needs 31 at most: a letter with
    // the 30 marks of Unicode's stream-safe text (an emoji sequence, skin
    // tones and all, or an Indic conjunct, needs a third of that). A cluster
    // that runs past these ends the page there.
    static constexpr int kMostInACluster = 32;
    // The runs (TextRuns) of one word outside preformatted text. A word
    // that wraps is walked again, run by run, at every line it breaks, so
    // its time grows with the square of its runs, faster than any weight
    // below charges where each of its letters is a run of its own (a word
    // whose script changes at every letter). A word of more runs than these
    // ends the page: a paragraph written without a single space has a few
    // thousand.
    static constexpr qsizetype kMostRunsInAWord = 4096;
    // The units of layout work a page may take. A unit is about what the
    // view's thread spends on a character of plain text: reading it in,
    // laying it out, painting it and laying it out again at another size.
    // kLayoutUnits of them bound every stretch of that thread as it shows
    // the page (its first paint, a block laid out whole, a relayout at a new
    // size up to a screen's of all the page before the place it is read at,
    // a scroll to the end) with room to spare for a slower machine; the
    // steps the layout takes after what is seen are shorter (LayoutSteps). The
    // weights below are what the other things the layout spends time on
    // cost in units, found with bench/network_page_bench.
    static constexpr qsizetype kLayoutUnits = 384 * 1024;
    // An element, or a line break: a block or a fragment of its own.
    static constexpr qsizetype kBreakCost = 16;
    // At every line the layout breaks a word at, it walks the rest of the
    // word again, and the whole word after it in the same block, each
    // character of that kNextWordWalks times as slowly: its time grows with
    // the square of a word over the characters a line holds at the
    // narrowest (LineCharacters), counted in letters of the common width: a
    // line a letter wide walks as often whatever the letter, where a wider
    // one holds more of most letters than of the widest. So a character
    // costs a unit more for each kWalkLines lines its word took before it,
    // and for each kWalkLines / kNextWordWalks lines the word before it took.
    // A digit of an Arabic number counts as so many characters of its word.
    //
    // The walk is a tight loop over the word's glyphs, whose pace halves in
    // some processes and not in others, as where the thread's stack lies
    // falls (the bench: the same relayout of a word of a letter a line took
    // 86 ms in one process and 172 ms in the next, the same to the
    // instruction under callgrind): kWalkLines letters walked take about a
    // unit's time at the slower pace.
    static constexpr qsizetype kWalkLines = 20;
    static constexpr qsizetype kNextWordWalks = 3;
    // A table lays each cell's text out at its narrowest too, to find the
    // least width the cell can have: kTableWalks walks in all, of the
    // characters and of the runs.
    static constexpr qsizetype kTableWalks = 2;
    // Each line is a line of the layout's own, broken, positioned,
    // reordered and painted: a block narrower than a paragraph
    // (kParagraphLineCharacters at the narrowest) is charged kLineCost for
    // each line it takes beyond those the paragraph would, counted by the
    // characters other than spaces (a space hangs at the end of its line)
    // as the narrowest layout at the page's size makes them; a preformatted
    // line does not wrap. Set from a table of the classes of letters, each
    // class 30,000 times, spaced apart (so that no word is walked), in a
    // cell a pixel wide (a letter a line) and in a cell as wide as the view,
    // whose relayouts in the bench were counted in instructions under
    // callgrind against the reference page's for each unit: a line took
    // 1.9 to 2.6 units more than the cell as wide as the view did (Latin,
    // digits, punctuation, Greek, Hebrew), where kLineCost at 2 charged it
    // 1.9, and a cell a letter wide took 1.3 to 1.6 times the reference's
    // work for each unit charged. At 5, a line of a letter is charged about
    // 7 units with its letter and its space, what it takes; in a block
    // indented until its lines hold a letter, the same. A line of Arabic
    // letters, whose forms are taken anew from their neighbours where the
    // line breaks, took 3.8 units more, and its cell 1.9 times the
    // reference's work: kJoiningLineCost more each. Its relayouts vary the
    // most from one run to the next: in the bench, with the machine's own
    // fonts, a cell of them took up to 1.65 times the reference's time for
    // each unit (three runs in seven over 1.5, at 2 more a line), where its
    // instructions had told 1.9 times in all; at 4 more, a page of them
    // keeps the margin the others keep. A line costs as much
    // however deep the tables around it (the same cell a table deeper: a
    // line took 1.0 units more than its wide cell's, against 1.6 a table
    // less deep), so, unlike what its characters cost, it is not doubled
    // for each table around the first. A line of letters drawn from another
    // font than the default one, or as boxes, is shaped, laid out and
    // painted as a glyph run of that font's apart: first shown in the
    // release notes' window, against the same letters in a cell as wide as
    // the view, a line took 1.4 units for Latin letters and 1.2 for Hebrew,
    // 7.1 for kana and 5.9 for Hangul syllables (another font's), 7.8 for
    // letters no font has and 9.5 for a letter with a mark no font has
    // (boxes). The runs of such letters, walked the more the narrower their
    // lines, were charged 2 to 4 units a line more than Latin letters were;
    // kOtherFontLineCost more for each character so drawn makes that 8 to
    // 10, with room for a processor's time, which such a line takes more of
    // than its instructions tell (in the bench, 14 times a Latin line's).
    static constexpr qsizetype kLineCost = 5;
    static constexpr qsizetype kJoiningLineCost = 4;
    static constexpr qsizetype kOtherFontLineCost = 6;
    static constexpr int kParagraphLineCharacters =
        LineCharacters::InWidth(LineCharacters::kNarrowestLine, 100);
    static constexpr qsizetype kArabicNumberLength = 4;
    // A character that joins the cluster before it (a mark, a joiner, a
    // selector) is shaped and positioned against its base; one of right to
    // left text is reordered with its line, and an Arabic letter besides
    // takes its form from its neighbours: so many units more each (the
    // first kTableJoinedTimes over in a table, which shapes its cells at
    // every width it tries).
    static constexpr qsizetype kJoinedCost = 3;
    static constexpr qsizetype kTableJoinedTimes = 3;
    static constexpr qsizetype kRightToLeftCost = 1;
    static constexpr qsizetype kJoiningCost = 1;
    // A run of text (TextRuns) is itemised and shaped on its own. In a word
    // that wraps, the layout walks the runs of the rest of the word (and of
    // the word after it) again at every line it breaks, a step each, so a
    // run costs kRunWalkUnits more for each kRunWalkLines lines counted as
    // for a character: kOtherFontWalks times that where it is drawn from
    // another font than the default one, or as boxes, and shaped anew with
    // that font's tables at each step, or is a fragment (below).
    static constexpr qsizetype kRunCost = 8;
    static constexpr qsizetype kRunWalkUnits = 1;
    static constexpr qsizetype kOtherFontWalks = 4;
    static constexpr qsizetype kRunWalkLines = 9;
    // A run that starts at a change of font (ClusterFonts) or of style is a
    // fragment of the document of its own besides, with a format of its
    // own, which the layout resolves and the view draws apart, and walked
    // kOtherFontWalks times over in a word that wraps, as a run of another
    // font is.
    static constexpr qsizetype kFragmentCost = 16;
    // One that starts at a change of direction is reordered apart on each
    // line besides: kTableDirectionRuns times over in a table, which lays
    // its cells out at each width it tries, and once more for each
    // kCellsPerNarrowing cells before it in its row.
    static constexpr qsizetype kDirectionRunCost = 12;
    static constexpr qsizetype kTableDirectionRuns = 4;
    // And in a word that wraps in lines of a letter, each line the layout
    // breaks it at walks such a run of the rest of the word
    // kDirectionRunWalks times over as slowly as a run of one direction.
    // Measured (the bench's relayouts, counted in instructions under
    // callgrind against the reference page's for each unit), a word of a
    // Latin and a Hebrew letter in turn in a cell a letter wide took 0.49
    // units for each letter its lines walked, where a word of Latin letters
    // alone took 0.03, and grew with the square of its letters; it was
    // charged 0.32 (a run's walk and a character's), and its cell took 1.25
    // times the reference's work for each unit charged, 1.7 to 2.2 times
    // its time in the bench with the machine's fonts. At 4 times over, such
    // a word is charged a unit for each letter walked in a table: its cell
    // takes 0.47 times the reference's work for each unit, and 0.5 to 0.9
    // times its time, whichever direction comes first. The more letters a
    // line holds, the fewer of the breaks fall at a change of direction:
    // the more is shared among them, and a paragraph's lines (Latin words
    // joined by the Arabic letter mark) are charged about as before.
    static constexpr qsizetype kDirectionRunWalks = 4;
    // One of text common to scripts (a space, punctuation) that a hidden
    // control of a script of its own lends that script (TextRuns::
    // ScriptLent: the Arabic letter mark) is shaped apart by that script's
    // rules, with the font the engine picks for it, so many units more:
    // Latin words each followed by the mark and a space cost the view's
    // thread half as much again for each unit charged as plain words did
    // (the bench, under callgrind), those joined by the mark alone less.
    static constexpr qsizetype kLentScriptRunCost = 16;
    // What a character costs to lay out (all but its glyph) counts twice
    // over in a table inside a table, and twice again for each table around
    // that: each lays what it holds out again.
    //
    // A character met for the first time in its style (size, weight, slant,
    // family) is looked up in its font and drawn into the glyph cache.
    static constexpr qsizetype kGlyphCost = 64;
    // One drawn from another font than the default one: the fonts for
    // scripts of many glyphs (ideographs above all) have the most intricate.
    static constexpr qsizetype kOtherGlyphCost = 128;
    // A character drawn from a font other than the default one, alone (a
    // run of them is shaped with that font's tables, and each of its
    // glyphs drawn from its own cache), or drawn as the box where no font
    // has it, costs so many units more.
    static constexpr qsizetype kOtherFontCost = 1;
    static constexpr qsizetype kBoxCost = 1;
    // A syllable of conjoining jamo (a cluster of them, or of a syllable and
    // the jamo after it) is composed by the font into a glyph of its own:
    // each syllable met for the first time in its style is drawn into the
    // glyph cache besides its jamo, and the syllables of a few dozen jamo
    // number thousands (the bench, a desktop's Korean font: 0.05 to 0.07 ms
    // a syllable, at most what kComposedGlyphCost characters of plain text
    // take).
    static constexpr qsizetype kComposedGlyphCost = 256;
    // Each font the text engine makes (EngineFontLoads: a family met for
    // the first time in a style, other than the default one, its file read,
    // its tables, a face at that size): the more scripts a page has and the
    // more families the machine draws them from, the more of those.
    static constexpr qsizetype kFontStyleCost = 1024;
    // A glyph drawn from a colour font (an emoji's) is a bitmap, which the
    // text engine reads from the font and decodes every time it lays out the
    // line the glyph is in and every time it draws it, however often it met
    // the glyph before and at whatever size it draws it (the bench, with a
    // spy on the decoder: 0.1 to 0.14 ms a read, what kColoredReadCost
    // characters of plain text take in all). So a colour glyph costs
    // kColoredReads reads in a paragraph (one to lay its line out, one to
    // draw it); kColoredTableReads more in a table (which lays its cells out
    // at their narrowest too) and kColoredPreformattedReads more in a
    // preformatted line; and kColoredFirstReads more where it is met for the
    // first time in its style (its first paints draw it anew at each
    // fraction of a pixel it stands at). In a block narrower than a
    // paragraph, each line it ends, beyond those a paragraph's lines would
    // take, costs kColoredLineReads more, kColoredWordLineReads where the
    // line breaks within its word outside a table (the layout tries the
    // word, then breaks it anywhere, in a line that may hold no glyph).
    //
    // A cluster is as many glyphs as the font draws of it: one where the
    // font combines it whole (a ZWJ family, a hand with its skin tone, a
    // keycap: InstalledFonts::FamilyCombines), else one for each character
    // that takes a glyph (each emoji a joiner joins, a skin tone, the mark
    // of a keycap), the longest start of it that the font combines counted
    // as one. A joiner, a variation selector, the tags of a flag and the
    // second regional indicator of a pair draw nothing of their own.
    static constexpr qsizetype kColoredReadCost = 288;
    static constexpr qsizetype kColoredReads = 2;
    static constexpr qsizetype kColoredTableReads = 1;
    static constexpr qsizetype kColoredPreformattedReads = 2;
    static constexpr qsizetype kColoredFirstReads = 2;
    static constexpr qsizetype kColoredLineReads = 3;
    static constexpr qsizetype kColoredWordLineReads = 6;
    // In a word longer than its line (a colour glyph is about as wide as
    // kColoredGlyphLetters letters) in a paragraph's text, the layout
    // measures the glyph again as it breaks the word's lines: what
    // kColoredWrappedWordReads reads take more, though it reads no more
    // (the bench, the Noto fonts: a paragraph of one long word of emoji took
    // 1.75 times the time of as many spaced apart, for the same reads; a
    // heading's, whose lines hold fewer, no more).
    static constexpr qsizetype kColoredGlyphLetters = 2;
    static constexpr qsizetype kColoredWrappedWordReads = 2;
    // Each piece the font combines into the glyph of its sequence beyond
    // the first (a skin tone, each emoji a joiner joins, a keycap's mark)
    // is matched against the font's rules, of context and of ligatures, at
    // every layout: so many units more. Set from the bench's pages of a
    // class of sequences each, cut by the budget, counted in instructions
    // under callgrind against a page of single emoji for each unit: without
    // it, one of hands with a skin tone took 1.17 times the work, of
    // keycaps 1.14, of ZWJ families 1.29 and of people at work with a skin
    // tone (three pieces) 1.5.
    static constexpr qsizetype kColoredCombinedCost = 128;
    // Finding the families of a cluster that no one family draws whole
    // asks each installed family about each character met (once for the
    // page, CharacterFamilies), on the view's thread as on this one: a unit
    // for so many questions.
    static constexpr qsizetype kFamiliesAskedPerUnit = 16;
    // A table's cell is a frame of its own, laid out within its row at each
    // width the table is given: so many units for each it spans. And a
    // character in a cell costs a unit more for each kCellsPerNarrowing
    // cells before it in its row, which leave its lines the narrower.
    static constexpr qsizetype kCellCost = 256;
    static constexpr int kCellsPerNarrowing = 8;
    // A preformatted line never wraps: it is laid out and painted whole,
    // however little of it is seen, so a character costs a unit more for
    // each kLongLine characters of its line before it.
    static constexpr qsizetype kLongLine = 2048;

    // What becomes of a character of text, a line or paragraph separator,
    // or a line of preformatted text, as the budget takes it.
    enum class Taken
    {
        Written,  // written, and paid for
        Replaced, // past its cap: a separator is a space, a line of preformatted text ends it
        Ended,    // the page ends before it
    };

    explicit LayoutBudget(const Limits& limits)
        : m_limits(limits)
    {
        // The body's lines, in letters of the size the page is laid out at.
        LinesChanged();
    }

    // Whether the element may be written, here, within the caps on elements
    // and on its family; asks only.
    bool MayOpen(const PageAllowList::Element& element) const;
    // Whether a cell may be written with the elements it needs (the table
    // and the row too, when they are still to be written), spanning `area`;
    // asks only.
    bool MayOpenCell(const TableRepair::Cell& cell, int area) const;
    // Whether the innermost of `opened` elements opened now is nested as
    // deep as the page may go: none inside it is written.
    bool OpensDeepest(int opened = 1) const { return m_depth + opened >= m_limits.maxDepth; }
    // Whether so many units are left; takes none, but ends the page when
    // they are not.
    bool EndUnlessLeft(qsizetype units);
    // Counts a place in the page, false past its cap.
    bool TakeAnchorName() { return ++m_anchorNames <= kMostAnchorNames; }
    // Takes the units of an element's start tag (its attributes a unit a
    // byte, as the layout reads them); false, and the page ends, when they
    // are not left.
    bool TakeElement(qsizetype attributeBytes)
    {
        return !EndAtTheShownLimit() && Take(kBreakCost + attributeBytes);
    }
    // A line or paragraph separator outside preformatted text: Written as a
    // break of its own, or Replaced by a space past its cap.
    Taken TakeSeparator();
    // A line of preformatted text: Replaced when the lines reached their
    // cap, and the preformatted text is then to be closed for good.
    Taken TakePreformattedLine();
    // A character of text (after white space runs are made one), or a
    // space. Past the characters the limits let be shown, the page ends
    // before the next character that starts a cluster: a cut never parts a
    // mark, a vowel sign or a joined emoji from its base. The page ends too
    // where a cluster runs past kMostInACluster, or a word past
    // kMostRunsInAWord.
    Taken TakeCharacter(char32_t character);
    bool Spent() const { return m_spent; }
    // The units taken so far.
    qsizetype UnitsSpent() const { return m_units; }
    // The fonts the text engine loads for what was written so far
    // (EngineFontLoads), the default family's in each style too.
    qsizetype FontLoads() const { return m_fontLoads.Loads() + qsizetype(m_stylesDrawn.count()); }

    // Counts what is written into the tables open, by its weight there.
    void CountTableContent(qsizetype more);
    bool TableContentSpent() const { return m_tables > 0 && m_tableContent > kMostTableContent; }

    // The start and end tags of elements written, the start tag with the
    // attributes kept of it; a cell with the area it spans.
    void Opened(const PageAllowList::Element& element, const QByteArray& attributes = {});
    void Closed(const PageAllowList::Element& element);
    void CellOpened(int area);
    // No more tables, or preformatted text, are written.
    void ClosedForGood(PageAllowList::Family family);
    bool InPreformatted() const { return m_preformatted > 0; }
    // The language of the text written from here on: that of the block it
    // is laid out in (PageLanguage), in lower case, empty where the page
    // gives none. The language decides among the families of a script what
    // the text is drawn from (ClusterFonts), block after block.
    void SetLanguage(QString language)
    {
        m_language = std::move(language);
        m_runs.SetLanguage(m_language);
    }
    const QString& Language() const { return m_language; }
    // A block starts or ends: what follows joins nothing before it, and
    // starts its runs and words afresh.
    void ClusterEnded()
    {
        m_runs.BlockEnded();
        m_runs.SetLanguage(m_language);
        m_piece = Piece();
        m_lineLength = 0;
        m_blockStyle = -1;
        BlockWordsEnded();
    }

private:
    bool Fits(int moreElements, int moreTables) const;
    // A space is taken (written, or standing for a block not written): the
    // next character starts a word, after the one that ends here.
    void WordEnded()
    {
        if (m_wordLength > 0)
            m_previousWordLength = std::exchange(m_wordLength, 0);
        m_wordRuns = 0;
    }
    void BlockWordsEnded()
    {
        m_wordLength = m_previousWordLength = 0;
        m_wordRuns = 0;
        m_lineShare = 0;
    }
    // Ends the page once the characters the limits let be shown are written:
    // nothing that follows them is laid out, not even a picture.
    bool EndAtTheShownLimit();
    bool Take(qsizetype units);
    // What a character written now costs, and what it changes of the runs,
    // the glyphs met and the word and line it is in.
    qsizetype CostOf(char32_t character);
    // What each character drawn from such a font costs beyond one drawn
    // from the default font.
    static qsizetype FontCost(ClusterFonts::Source source);
    // What a run costs beyond kRunCost, and what decides it: the lines its
    // word (and the one before) took before it, times the walks, the
    // characters a line holds, a change of style, and its reordering (with
    // the script a hidden mark lends it).
    struct RunCharge
    {
        qsizetype walked = 0;
        int lineCharacters = 1;
        bool restyled = false;
        qsizetype directionUnits = 0;
        // Started at a change of direction.
        bool reordered = false;
    };
    // What the run costs, a fragment of its own or not, drawn from another
    // font than the default one or not.
    static qsizetype RunUnits(const RunCharge& run, bool fragment, bool otherFont);
    // What the family of a word's piece (ClusterFonts) decides of what its
    // characters were charged: their code points, the glyphs met first in
    // them, and their styles.
    struct PieceCounts
    {
        qsizetype codePoints = 0;
        qsizetype firstGlyphs = 0;
        std::bitset<256> styles;
    };
    // The piece under way (TextRuns::Pieces): the run at its start and
    // what that was charged, whether it counts among its word's runs, and
    // its whole clusters.
    struct Piece
    {
        RunCharge run;
        qsizetype runUnits = 0;
        bool counted = false;
        PieceCounts whole;
    };
    // Counts the character written now (in the style, a space or not, its
    // glyph met first or not, a run started or withdrawn at it, and what
    // one would be charged there) in its piece; gives what the change of the
    // piece's family, if the character made one, costs of the characters
    // taken in it before.
    qsizetype PieceUnits(quint64 style, bool space, bool firstGlyph, bool started, bool withdrawn,
                         const RunCharge& here);
    // What laying out and drawing a colour glyph costs where the character
    // written now stands, but for the reads of its first paints.
    qsizetype ColoredGlyphCost() const;
    // The style a character is drawn in now: the elements open that change
    // its font. Its bits: the heading's level, then bold, italic and
    // monospaced from kBoldStyleBit on, then how much smaller.
    quint64 Style() const;
    static constexpr int kBoldStyleBit = 3;
    // Counts the element open (`by` 1) or closed (-1) among those that
    // change the font.
    void ChangeFont(const PageAllowList::Element& element, int by);
    // How much wider than the body's a letter is in the style of the text
    // written now, in percent: a heading's larger, a bold letter wider.
    int LetterScale() const;
    // Takes the characters a line holds anew, once the block, its frame
    // or its style changed.
    void LinesChanged()
    {
        m_lineCharacters = m_lines.PerLine(LetterScale());
        m_walkLineCharacters = m_lines.PerLine(LetterScale(), LineCharacters::kCommonLetterWidth);
    }

    const Limits m_limits;

    // What is written and open, and what was written so far.
    int m_depth = 0;
    int m_tables = 0;
    int m_lists = 0;
    int m_quotes = 0;
    int m_preformatted = 0;
    int m_elements = 0;
    int m_items = 0;
    int m_pictures = 0;
    int m_cellArea = 0;
    int m_anchorNames = 0;
    qsizetype m_tableContent = 0;
    // Each table open, innermost last: its rows so far, the cells of its
    // last row and of its widest, counted by the area they span.
    struct Grid
    {
        int rows = 0;
        int lastRow = 0;
        int widest = 0;
    };
    std::vector<Grid> m_grids;
    bool m_tablesClosed = false;
    qsizetype m_preformattedLines = 0;
    bool m_preformattedClosed = false;
    qsizetype m_separators = 0;
    qsizetype m_wordLength = 0;         // characters since the last space or block
    qsizetype m_previousWordLength = 0; // of the word before, in the same block
    qsizetype m_wordRuns = 0;           // runs started in the word, outside preformatted text
    // What the block's lines so far were charged short of a whole unit, in
    // parts of m_lineCharacters * kParagraphLineCharacters.
    qsizetype m_lineShare = 0;
    LineCharacters m_lines;
    int m_lineCharacters = kParagraphLineCharacters;
    // The same in letters of the common width, as a word's walks take them.
    int m_walkLineCharacters =
        LineCharacters::InWidth(LineCharacters::kNarrowestLine, 100, LineCharacters::kCommonLetterWidth);
    qsizetype m_lineLength = 0; // characters of the preformatted line so far
    TextRuns m_runs;
    // The style of the block's last character that is not a space, -1 at
    // a block's start.
    qint64 m_blockStyle = -1;
    // The run started last, in units, which a cluster may withdraw, and
    // what decided them; whether one started in the cluster under way, and
    // was not withdrawn.
    qsizetype m_runUnits = 0;
    RunCharge m_lastRun;
    bool m_clusterRun = false;
    // The word's piece under way, and the counts of the cluster under way.
    Piece m_piece;
    PieceCounts m_clusterCounts;
    // What the fonts of the cluster under way were charged so far.
    qsizetype m_clusterFontUnits = 0;
    // The glyphs of the cluster under way a colour font may draw, those of
    // them charged as colour glyphs so far, and as met for the first time.
    // And its characters (ColorSequences::Extend), and the glyphs of the
    // longest start of them the colour font combines into one, if any.
    int m_clusterGlyphs = 0;
    quint64 m_clusterPieces = 0;
    int m_clusterCombinedGlyphs = 0;
    int m_clusterColoredGlyphs = 0;
    int m_clusterFirstGlyphs = 0;
    // The cluster under way in its style, hashed (FNV-1a's multiplier), and
    // each such met so far that a colour font draws.
    static constexpr quint64 kSequenceMultiplier = 0x100000001b3ULL;
    quint64 m_clusterSequence = 0;
    std::unordered_set<quint64> m_coloredSequences;
    // Every character met, in its style (Style() << 21 | character).
    std::unordered_set<quint64> m_glyphs;
    // Whether the cluster under way is a syllable the font composes of
    // conjoining jamo, and each such met so far (as m_clusterSequence).
    bool m_clusterComposed = false;
    std::unordered_set<quint64> m_composedSyllables;
    // The fonts loaded for the families other than the default one met,
    // in their styles (Style()).
    EngineFontLoads m_fontLoads;
    // Every style a character other than a space was written in (Style()).
    std::bitset<256> m_stylesDrawn;
    // The questions CharacterFamilies asked so far, charged.
    qsizetype m_familiesAsked = 0;
    // The elements open that change the font: bold, italic, monospaced,
    // smaller, and the heading.
    int m_bold = 0;
    int m_italic = 0;
    int m_monospaced = 0;
    int m_smaller = 0;
    std::vector<int> m_headings; // the levels open, innermost last
    qsizetype m_characters = 0;  // of text written that is shown (PageTextCharacters::IsShown)
    qsizetype m_units = 0;
    bool m_spent = false;
    QString m_language;
};

} // namespace krax::controls
