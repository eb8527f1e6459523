#include "controls/networkpage/LayoutBudget.h"

#include "controls/networkpage/PageTextCharacters.h"
#include "fonts/ColorSequences.h"
#include "fonts/InstalledFonts.h"

#include <algorithm>

namespace krax::controls {

using PageAllowList::Family;

bool LayoutBudget::Fits(int moreElements, int moreTables) const
{
    return m_elements + moreElements <= m_limits.maxElements && m_depth + moreElements <= m_limits.maxDepth &&
           m_tables + moreTables <= m_limits.maxTableDepth;
}

bool LayoutBudget::MayOpen(const PageAllowList::Element& element) const
{
    if (!Fits(1, element.family == Family::Table ? 1 : 0))
        return false;
    switch (element.family) {
    case Family::List:
        return m_lists < m_limits.maxListDepth;
    case Family::Item:
        return m_items < kMostListItems;
    case Family::Quote:
        return m_quotes < m_limits.maxQuoteDepth;
    case Family::Picture:
        return m_pictures < kMostPictures;
    case Family::Preformatted:
        return !m_preformattedClosed;
    case Family::Table:
    case Family::Row:
    case Family::Cell:
    case Family::Plain:
        return true;
    }
    return true;
}

bool LayoutBudget::MayOpenCell(const TableRepair::Cell& cell, int area) const
{
    if (!Fits(cell.elements(), cell.newTable ? 1 : 0) || m_tablesClosed || m_cellArea + area > kMostCellArea)
        return false;
    const Grid grid = cell.newTable || m_grids.empty() ? Grid() : m_grids.back();
    const bool rowStarts = cell.newTable || cell.newRow;
    const int rows = grid.rows + (rowStarts ? 1 : 0);
    const int lastRow = (rowStarts ? 0 : grid.lastRow) + area;
    return qint64(rows) * std::max(grid.widest, lastRow) <= kMostGridCells;
}

void LayoutBudget::CellOpened(int area)
{
    m_cellArea += area;
    // Taken whatever is left: the cell is written.
    m_units += kCellCost * area;
    if (m_grids.empty())
        return;
    Grid& grid = m_grids.back();
    grid.lastRow += area;
    grid.widest = std::max(grid.widest, grid.lastRow);
}

bool LayoutBudget::EndAtTheShownLimit()
{
    if (m_limits.shownCharacters >= 0 && m_characters >= m_limits.shownCharacters)
        m_spent = true;
    return m_spent;
}

bool LayoutBudget::Take(qsizetype more)
{
    if (m_spent || m_units + more > kLayoutUnits) {
        m_spent = true;
        return false;
    }
    m_units += more;
    return true;
}

bool LayoutBudget::EndUnlessLeft(qsizetype more)
{
    if (EndAtTheShownLimit() || m_units + more > kLayoutUnits)
        m_spent = true;
    return !m_spent;
}

LayoutBudget::Taken LayoutBudget::TakeSeparator()
{
    if (m_separators == kMostSeparators)
        return Taken::Replaced;
    ++m_separators;
    return Take(kBreakCost) ? Taken::Written : Taken::Ended;
}

LayoutBudget::Taken LayoutBudget::TakePreformattedLine()
{
    if (m_preformattedLines == kMostPreformattedLines)
        return Taken::Replaced;
    ++m_preformattedLines;
    if (!Take(kBreakCost))
        return Taken::Ended;
    CountTableContent(kTableElementContent);
    return Taken::Written;
}

quint64 LayoutBudget::Style() const
{
    return quint64(m_headings.empty() ? 0 : m_headings.back()) | quint64(m_bold > 0) << kBoldStyleBit |
           quint64(m_italic > 0) << (kBoldStyleBit + 1) | quint64(m_monospaced > 0) << (kBoldStyleBit + 2) |
           quint64(std::min(m_smaller, 3)) << 6;
}

qsizetype LayoutBudget::FontCost(ClusterFonts::Source source)
{
    switch (source) {
    case ClusterFonts::Source::Default:
        return 0;
    case ClusterFonts::Source::Other:
        return kOtherFontCost;
    case ClusterFonts::Source::Box:
        return kBoxCost;
    }
    return 0;
}

qsizetype LayoutBudget::RunUnits(const RunCharge& run, bool fragment, bool otherFont)
{
    // A run of another font, or a fragment's (walked as its own glyph run
    // besides), costs the more at each walk. One of another direction than
    // the text before it costs the more again the fewer letters a line
    // holds: kDirectionRunWalks times over where a line holds one, each line
    // the word breaks at then falling at a change of direction.
    const qsizetype times = fragment || otherFont ? kOtherFontWalks : 1;
    const qsizetype perLine = run.lineCharacters;
    const qsizetype reordered = run.reordered ? kDirectionRunWalks - 1 : 0;
    return kRunCost + (fragment ? kFragmentCost : 0) +
           run.walked * kRunWalkUnits * times * (perLine + reordered) / (kRunWalkLines * perLine * perLine) +
           run.directionUnits;
}

qsizetype LayoutBudget::PieceUnits(quint64 style, bool space, bool firstGlyph, bool started, bool withdrawn,
                                   const RunCharge& here)
{
    const ClusterFonts::PieceFeed& pieces = m_runs.Pieces();
    if (m_runs.ClusterStarted()) {
        // The cluster before is whole: counted in its piece.
        if (pieces.clusterEnded) {
            m_piece.whole.codePoints += m_clusterCounts.codePoints;
            m_piece.whole.firstGlyphs += m_clusterCounts.firstGlyphs;
            m_piece.whole.styles |= m_clusterCounts.styles;
        }
        m_clusterCounts = PieceCounts();
        m_clusterRun = false;
    }
    m_clusterRun = started || (m_clusterRun && !withdrawn);
    qsizetype units = 0;
    if (const ClusterFonts::Redraw& redraw = pieces.redrawn; redraw.piece >= 0) {
        // The whole clusters drawn from another family: the run at the
        // piece's start, and what each character of them was charged by
        // its font, charged anew.
        const TextRuns::PieceRun& after = m_runs.RedrawnRun();
        const bool starts = after.starts || m_piece.run.restyled;
        const bool fragment = m_piece.run.restyled || (after.starts && after.fontChanged);
        const qsizetype runUnits = starts ? RunUnits(m_piece.run, fragment, after.otherFont) : 0;
        if (m_piece.counted)
            m_wordRuns += (starts ? 1 : 0) - (m_piece.runUnits > 0 ? 1 : 0);
        const qsizetype fontUnits =
            (FontCost(redraw.to.source) - FontCost(redraw.from.source)) * m_piece.whole.codePoints;
        units += (runUnits - m_piece.runUnits + fontUnits)
                 << std::clamp(m_tables - 1, 0, kMostTableDoublings);
        m_piece.runUnits = runUnits;
        const auto glyphCost = [](const ClusterFonts::Font& font) {
            return font.source == ClusterFonts::Source::Default ? kGlyphCost : kOtherGlyphCost;
        };
        units += (glyphCost(redraw.to) - glyphCost(redraw.from)) * m_piece.whole.firstGlyphs;
        // The lines its whole clusters are broken into, charged anew as
        // drawn from the font they are now drawn from (CostOf): not doubled
        // for the tables around.
        const auto otherFont = [](const ClusterFonts::Font& font) {
            return font.source != ClusterFonts::Source::Default ? 1 : 0;
        };
        if (const int lineCostMore = otherFont(redraw.to) - otherFont(redraw.from);
            lineCostMore != 0 && !InPreformatted() && m_lineCharacters < kParagraphLineCharacters)
            units += lineCostMore * kOtherFontLineCost * (kParagraphLineCharacters - m_lineCharacters) *
                     m_piece.whole.codePoints / (qsizetype(m_lineCharacters) * kParagraphLineCharacters);
        for (std::size_t each = 0;
             redraw.to.source != ClusterFonts::Source::Default && each < m_piece.whole.styles.size();
             ++each) {
            if (m_piece.whole.styles.test(each))
                units += kFontStyleCost * m_fontLoads.Alone(each, redraw.to.family);
        }
    }
    if (pieces.started) {
        m_piece = Piece();
        m_piece.run = here;
        m_piece.counted = !InPreformatted();
    }
    // What the run at the piece's start was charged, as its first cluster
    // goes on.
    if (pieces.piece >= 0 && pieces.clusters == 0) {
        m_piece.runUnits = m_clusterRun ? m_runUnits : 0;
        if (m_clusterRun)
            m_piece.run = m_lastRun;
    }
    ++m_clusterCounts.codePoints;
    m_clusterCounts.firstGlyphs += firstGlyph ? 1 : 0;
    if (!space)
        m_clusterCounts.styles.set(std::size_t(style));
    return units;
}

qsizetype LayoutBudget::ColoredGlyphCost() const
{
    qsizetype reads = kColoredReads;
    reads += m_tables > 0 ? kColoredTableReads : 0;
    reads += InPreformatted() ? kColoredPreformattedReads : 0;
    // In a word longer than its line, in a paragraph's text (not a
    // heading's, not a table's), whose lines the layout breaks within the
    // word once it has tried it whole.
    const bool wrappedWord = !InPreformatted() && m_grids.empty() && m_headings.empty() &&
                             m_wordLength * kColoredGlyphLetters >= m_lineCharacters;
    reads += wrappedWord ? kColoredWrappedWordReads : 0;
    qsizetype units = reads * kColoredReadCost;
    // Its share of the lines beyond a paragraph's: one in m_lineCharacters
    // less one in kParagraphLineCharacters. A cell is never narrower than
    // its widest glyph, so its lines never break within one.
    if (!InPreformatted() && m_lineCharacters < kParagraphLineCharacters) {
        const bool withinAWord = m_wordLength > 0 && m_grids.empty();
        const qsizetype lineReads = withinAWord ? kColoredWordLineReads : kColoredLineReads;
        units += lineReads * kColoredReadCost * (kParagraphLineCharacters - m_lineCharacters) /
                 (qsizetype(kParagraphLineCharacters) * m_lineCharacters);
    }
    return units;
}

qsizetype LayoutBudget::CostOf(char32_t character)
{
    const bool space = PageTextCharacters::IsSpace(character);
    // A change of style within a block starts a run as a change of font does.
    const quint64 style = Style();
    const bool restyled = m_blockStyle >= 0 && quint64(m_blockStyle) != style && !space;
    if (!space) {
        m_blockStyle = qint64(style);
        m_stylesDrawn.set(std::size_t(style));
    }
    // Monospaced text is drawn in a family of its own; bold or italic text
    // from another face of its family, which may lack a script.
    m_runs.SetDefaultFamily(m_monospaced > 0 ? fonts::InstalledFonts::MonospacedIndex() : 0);
    m_runs.SetStyle({m_bold > 0, m_italic > 0});
    const bool ownRun = m_runs.Starts(character);
    const bool starts = ownRun || restyled;
    // A change of font or style is a fragment of the document of its own.
    const bool fragment = restyled || (ownRun && m_runs.FontChanged());
    // The lines the word took so far, and those of the word before it,
    // kWalkLines to a unit.
    const qsizetype walked = m_wordLength + kNextWordWalks * m_previousWordLength;
    const qsizetype walks = m_tables > 0 ? kTableWalks : 1;
    qsizetype units = 1 + walked * walks / (kWalkLines * m_walkLineCharacters);
    const QChar::Direction direction = QChar::direction(character);
    // The lines a block narrower than a paragraph takes beyond those the
    // paragraph would, as a share of each character: kLineCost for each
    // line at m_lineCharacters less one for each at a paragraph's, the
    // more for a line of Arabic letters, or of letters drawn from another
    // font than the default one or as boxes.
    qsizetype lineUnits = 0;
    if (!space && !InPreformatted() && m_lineCharacters < kParagraphLineCharacters) {
        const qsizetype bothLines = qsizetype(m_lineCharacters) * kParagraphLineCharacters;
        const qsizetype lineCost = kLineCost + (direction == QChar::DirAL ? kJoiningLineCost : 0) +
                                   (m_runs.DrawnFromAnotherFont() ? kOtherFontLineCost : 0);
        m_lineShare += lineCost * (kParagraphLineCharacters - m_lineCharacters);
        lineUnits = m_lineShare / bothLines;
        m_lineShare %= bothLines;
    }
    // Shaped with its base, or in right to left text, or joined to its
    // neighbours.
    if (!m_runs.ClusterStarted())
        units += m_tables > 0 ? kTableJoinedTimes * kJoinedCost : kJoinedCost;
    switch (direction) {
    case QChar::DirR:
        units += kRightToLeftCost;
        break;
    case QChar::DirAL:
        units += kRightToLeftCost + kJoiningCost;
        break;
    default:
        break;
    }
    // A cell's lines are the narrower the more cells its row has before it.
    if (!m_grids.empty())
        units += m_grids.back().lastRow / kCellsPerNarrowing;
    // Each character of a cluster by the font that draws it: the whole
    // cluster's, once a later character of it changes it.
    if (m_runs.ClusterStarted())
        m_clusterFontUnits = 0;
    const qsizetype fontUnits = FontCost(m_runs.Font().source) * m_runs.ClusterLength();
    units += std::max<qsizetype>(0, fontUnits - m_clusterFontUnits);
    m_clusterFontUnits = std::max(m_clusterFontUnits, fontUnits);
    // Each glyph of a cluster drawn from a colour font, once the cluster is
    // known to be (a later character of it may change its font). What its
    // first paints draw is the glyph of the whole sequence (a flag, a
    // family), which the cluster's first character alone does not tell.
    if (m_runs.ClusterStarted()) {
        // The syllable that ended with the cluster before: what it is, and
        // whether it was met before, is known once it has ended.
        if (m_clusterComposed && m_composedSyllables.insert(m_clusterSequence).second)
            units += kComposedGlyphCost;
        m_clusterComposed = false;
        m_clusterGlyphs = m_clusterColoredGlyphs = m_clusterFirstGlyphs = m_clusterCombinedGlyphs = 0;
        m_clusterSequence = style;
        m_clusterPieces = fonts::ColorSequences::kNone;
    } else if (m_runs.JamoJoined() && m_runs.Font().source != ClusterFonts::Source::Box) {
        m_clusterComposed = true;
    }
    m_clusterSequence = (m_clusterSequence ^ character) * kSequenceMultiplier;
    m_clusterPieces = fonts::ColorSequences::Extend(m_clusterPieces, character);
    // A piece a colour font may draw a glyph of (a joiner, a selector, a tag
    // draw none), unless the font combines it with those before it.
    if (!space && ClusterFonts::TakesAGlyph(character))
        ++m_clusterGlyphs;
    qsizetype firstPaintUnits = 0;
    if (!space && m_runs.Font().source != ClusterFonts::Source::Box &&
        fonts::InstalledFonts::FamilyIsColored(m_runs.Font().family)) {
        // The glyphs the font draws: one for the longest start of the
        // cluster it combines, as the text engine takes the longest, and one
        // for each piece after it (a family and a rocket are two).
        if (m_clusterGlyphs > 1 &&
            fonts::InstalledFonts::FamilyCombines(m_runs.Font().family, m_clusterPieces)) {
            units += (m_clusterGlyphs - std::max(m_clusterCombinedGlyphs, 1)) * kColoredCombinedCost;
            m_clusterCombinedGlyphs = m_clusterGlyphs;
        }
        const int drawn = m_clusterGlyphs - std::max(m_clusterCombinedGlyphs - 1, 0);
        // Less than charged so far, once a later character completes what
        // the font combines: given back, within the cluster.
        units += (drawn - m_clusterColoredGlyphs) * ColoredGlyphCost();
        m_clusterColoredGlyphs = drawn;
        if (m_coloredSequences.insert(m_clusterSequence).second) {
            firstPaintUnits =
                (m_clusterColoredGlyphs - m_clusterFirstGlyphs) * kColoredFirstReads * kColoredReadCost;
            m_clusterFirstGlyphs = m_clusterColoredGlyphs;
        }
    }
    const RunCharge here{walked * walks, m_lineCharacters, restyled, 0};
    if (starts) {
        m_lastRun = here;
        // Reordered at each line, the more lines the narrower the cell; in
        // a table, a direction control (a run of its own) is reordered so
        // too.
        const bool inTable = !m_grids.empty();
        m_lastRun.reordered = ownRun && m_runs.DirectionChanged();
        if (m_lastRun.reordered || (ownRun && inTable && ClusterFonts::IsDirectionControl(character)))
            m_lastRun.directionUnits =
                kDirectionRunCost *
                (inTable ? kTableDirectionRuns + m_grids.back().lastRow / kCellsPerNarrowing : 1);
        // Text common to scripts that takes its script from a hidden mark
        // before it is shaped as a run of that script, alone.
        m_lastRun.directionUnits += ownRun && m_runs.ScriptLent() ? kLentScriptRunCost : 0;
        m_runUnits = RunUnits(m_lastRun, fragment, m_runs.DrawnFromAnotherFont());
        units += m_runUnits;
        m_wordRuns += InPreformatted() ? 0 : 1;
    } else if (m_runs.Withdrawn()) {
        // The cluster is drawn alike the one before it after all.
        units -= m_runUnits;
        m_wordRuns -= InPreformatted() || m_wordRuns == 0 ? 0 : 1;
    }
    if (InPreformatted()) {
        units += m_lineLength / kLongLine;
        m_lineLength = character == '\n' ? 0 : m_lineLength + 1;
    }
    // An Arabic number's digits are laid out again at every line of a word
    // that wraps, as though the word were the longer.
    if (!space)
        m_wordLength += character >= 0x80 && direction == QChar::DirAN ? kArabicNumberLength : 1;
    if (space || PageTextCharacters::BreaksAfter(character))
        WordEnded();
    // A table lays what it holds out again for each table around it, at
    // each width it tries; its lines at the width it keeps are laid out
    // once.
    units <<= std::clamp(m_tables - 1, 0, kMostTableDoublings);
    units += lineUnits;
    // Finding the families of clusters no one family draws whole.
    const qsizetype asked = m_runs.FamiliesAsked();
    units += (asked - m_familiesAsked) / kFamiliesAskedPerUnit;
    m_familiesAsked = asked - (asked - m_familiesAsked) % kFamiliesAskedPerUnit;
    // A family other than the default one is made once in each style,
    // whatever the scripts it draws; the boxes' font counts as a family.
    if (const ClusterFonts::Font font = m_runs.Font();
        !space && font.source != ClusterFonts::Source::Default) {
        const int family = font.source == ClusterFonts::Source::Box ? ClusterFonts::kBoxFamily : font.family;
        // What the font configuration spends on each grows with the faces
        // installed, and is spent ahead of the layout where they are many
        // (PageFontLoads). A family's face of a plainer style (ClusterFonts::
        // Font::face) is a font of its own, told apart above the style's bits.
        const quint64 faced = style | quint64(font.face ? font.face->Index() + 1 : 0) << 8;
        units += kFontStyleCost * m_fontLoads.Alone(faced, family);
    }
    // A glyph is met once, however often it is laid out; a colour one is
    // drawn anew the first times it is painted.
    const bool firstGlyph = !space && m_glyphs.insert(style << 21 | character).second;
    if (firstGlyph)
        units += m_runs.Font().source == ClusterFonts::Source::Default ? kGlyphCost : kOtherGlyphCost;
    units += firstPaintUnits;
    // A later letter of a word may have its earlier ones drawn from another
    // family.
    units += PieceUnits(style, space, firstGlyph, starts, !starts && m_runs.Withdrawn(), here);
    return units;
}

LayoutBudget::Taken LayoutBudget::TakeCharacter(char32_t character)
{
    // Counted first: the runs' account of the clusters (ClusterFonts) tells
    // where one begins, and what is counted of a page that ends here is
    // never spent.
    const qsizetype units = CostOf(character);
    const bool joins = !m_runs.ClusterStarted();
    if (m_runs.ClusterLength() > kMostInACluster || (!joins && m_wordRuns > kMostRunsInAWord)) {
        m_spent = true;
        return Taken::Ended;
    }
    if (!joins && EndAtTheShownLimit())
        return Taken::Ended;
    // A character that joins the one before it is taken whatever is left:
    // a cut never parts a cluster, and the clusters are bounded.
    if (joins && !m_spent)
        m_units += units;
    else if (!Take(units))
        return Taken::Ended;
    m_characters += PageTextCharacters::IsShown(character) ? 1 : 0;
    CountTableContent(1);
    return Taken::Written;
}

void LayoutBudget::CountTableContent(qsizetype more)
{
    if (m_tables > 0)
        m_tableContent += more << std::min(m_tables - 1, kMostTableDoublings);
}

namespace {

// How an element changes the font of what it holds.
struct FontChange
{
    bool bold = false;
    bool italic = false;
    bool monospaced = false;
    bool smaller = false;
    int heading = 0;
};

FontChange fontChangeOf(const PageAllowList::Element& element)
{
    const std::string_view name = element.name;
    FontChange change;
    if (name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6')
        change.heading = name[1] - '0';
    // As Qt's HTML import has them: the headings but the least in bold.
    change.bold =
        (change.heading > 0 && change.heading < 6) || name == "b" || name == "strong" || name == "th";
    change.italic = name == "i" || name == "em";
    change.monospaced = name == "code" || name == "tt" || name == "pre";
    change.smaller = name == "small" || name == "sub" || name == "sup";
    return change;
}

} // namespace

void LayoutBudget::ChangeFont(const PageAllowList::Element& element, int by)
{
    const FontChange change = fontChangeOf(element);
    m_bold += change.bold ? by : 0;
    m_italic += change.italic ? by : 0;
    m_monospaced += change.monospaced ? by : 0;
    m_smaller += change.smaller ? by : 0;
    if (change.heading > 0 && by > 0)
        m_headings.push_back(change.heading);
    else if (change.heading > 0 && !m_headings.empty())
        m_headings.pop_back();
}

int LayoutBudget::LetterScale() const
{
    // As Qt's HTML import sizes the headings (all but the least of them in
    // bold), and wider still in bold; the lesser sizes are counted as the
    // body's.
    static constexpr int kHeadingScales[] = {220, 165, 130, 110, 100, 100};
    const int ofTheBody = !m_headings.empty() ? kHeadingScales[std::clamp(m_headings.back(), 1, 6) - 1]
                          : m_bold > 0        ? 110
                                              : 100;
    // And as large again as the view draws the body's letters.
    return std::max(1, int(qint64(ofTheBody) * std::max(m_limits.letterScale, 1) / 100));
}

void LayoutBudget::Opened(const PageAllowList::Element& element, const QByteArray& attributes)
{
    CountTableContent(kTableElementContent);
    ++m_elements;
    m_items += element.family == Family::Item ? 1 : 0;
    m_pictures += element.family == Family::Picture ? 1 : 0;
    if (element.block)
        BlockWordsEnded();
    m_lines.Opened(element, attributes);
    if (element.isVoid) {
        LinesChanged();
        return;
    }
    ++m_depth;
    m_tables += element.family == Family::Table ? 1 : 0;
    if (element.family == Family::Table)
        m_grids.emplace_back();
    if (element.family == Family::Row && !m_grids.empty()) {
        ++m_grids.back().rows;
        m_grids.back().lastRow = 0;
    }
    m_lists += element.family == Family::List ? 1 : 0;
    m_quotes += element.family == Family::Quote ? 1 : 0;
    m_preformatted += element.family == Family::Preformatted ? 1 : 0;
    ChangeFont(element, 1);
    LinesChanged();
}

void LayoutBudget::Closed(const PageAllowList::Element& element)
{
    --m_depth;
    m_tables -= element.family == Family::Table ? 1 : 0;
    if (element.family == Family::Table && !m_grids.empty())
        m_grids.pop_back();
    m_lists -= element.family == Family::List ? 1 : 0;
    m_quotes -= element.family == Family::Quote ? 1 : 0;
    m_preformatted -= element.family == Family::Preformatted ? 1 : 0;
    ChangeFont(element, -1);
    m_lines.Closed(element);
    LinesChanged();
    if (element.block)
        BlockWordsEnded();
}

void LayoutBudget::ClosedForGood(Family family)
{
    (family == Family::Table ? m_tablesClosed : m_preformattedClosed) = true;
}

} // namespace krax::controls
