#pragma once

#include "controls/networkpage/ClusterFonts.h"

#include <memory>
#include <utility>

namespace krax::controls {

// Where Qt's text layout starts a new run of a block's text, one character
// at a time: each run is itemised, shaped and, in a word that wraps, walked
// again for every line, so the layout's time grows with them far faster
// than with the characters.
//
// A run starts at a change of script (characters common to scripts, and
// marks, take the script around them, as the layout gives it them), of
// direction (left to right, right to left, and a number within right to
// left text), and of the font that draws the text, cluster by cluster, as
// ClusterFonts decides it (the default font, or another drawn alone); and at
// a tab (which only preformatted text keeps: elsewhere it is a space) and at
// a direction control, each a run of its own. The Arabic letter mark is of
// the Arabic script, which what follows it and is common to scripts takes.
//
// A word's piece is drawn from one font (ClusterFonts), which a later letter
// of it may change: the run at the piece's start may then start, or start no
// more, or start at a change of font where it did not (RedrawnRun).
class TextRuns
{
public:
    TextRuns() = default;

    // Whether the character starts a new run. A cluster's font may change
    // at a later character of it: the run starts there, as soon as it is
    // known.
    bool Starts(char32_t character);
    // Whether the run the font alone started at an earlier character of the
    // cluster was none after all: the whole cluster is drawn alike the one
    // before it. Asked after Starts, of the character just taken.
    bool Withdrawn() const { return m_withdrawn; }
    // Whether the run the last character started, if any, started at a
    // change of font. A direction control draws nothing, whatever font it
    // is looked up in: a change of font to or from one starts no glyph run
    // that is walked or drawn apart, only the run the control is anyway.
    bool FontChanged() const { return m_fontChanged; }
    // Whether the run the last character started, if any, started at a
    // change of direction, or of level: at an isolate (the isolate's own and
    // the one after it), or at a direction mark of the other direction than
    // the last strong character before it (the mark's own). Its text is
    // reordered apart on each line.
    bool DirectionChanged() const { return m_directionChanged; }
    // Whether the run the last character started, if any, is text common
    // to scripts right after a control of a script of its own (the Arabic
    // letter mark), which lends it its script: the engine shapes it apart
    // by that script's rules, with the font it picks for that script.
    bool ScriptLent() const { return m_scriptLent; }
    // The font of the cluster the last character is in, as far as it goes.
    ClusterFonts::Font Font() const { return m_fonts.Current(); }
    // Whether that cluster's glyphs are drawn from another font than the
    // default one, or as boxes: a direction control draws none.
    bool DrawnFromAnotherFont() const
    {
        return m_control == 0 && Font().source != ClusterFonts::Source::Default;
    }
    // Whether the last character started a cluster, the code points of that
    // cluster so far, and whether it joined it as a conjoining jamo
    // (GraphemeClusters::JamoJoined).
    bool ClusterStarted() const { return m_clusterStarted; }
    int ClusterLength() const { return m_fonts.ClusterLength(); }
    bool JamoJoined() const { return m_fonts.JamoJoined(); }
    // The word's pieces, as ClusterFonts tells them.
    const ClusterFonts::PieceFeed& Pieces() const { return m_fonts.Pieces(); }
    // The run at the start of a piece, as its font decides it: whether one
    // starts there, whether at a change of font, and whether its text is
    // drawn from another font than the default one.
    struct PieceRun
    {
        bool starts = false;
        bool fontChanged = false;
        bool otherFont = false;
    };
    // Where the last character changed the font of a piece's whole
    // clusters (Pieces().redrawn), the run at the piece's start after it.
    const PieceRun& RedrawnRun() const { return m_redrawnRun; }
    // A block starts or ends: what follows starts afresh (but for the
    // families of the characters met so far).
    void BlockEnded() { *this = TextRuns(m_fonts.Families()); }
    // What finding the families of clusters no one family draws whole cost
    // so far (CharacterFamilies::Asked).
    qsizetype FamiliesAsked() const { return m_fonts.Families()->Asked(); }
    // The default font of the clusters that follow, and their style
    // (ClusterFonts).
    void SetDefaultFamily(int family) { m_fonts.SetDefaultFamily(family); }
    void SetStyle(fonts::InstalledFonts::Style style) { m_fonts.SetStyle(style); }
    // The language of what follows (ClusterFonts::SetLanguage).
    void SetLanguage(QStringView language) { m_fonts.SetLanguage(language); }

private:
    explicit TextRuns(std::shared_ptr<CharacterFamilies> families)
        : m_fonts(0, std::move(families))
    {}

    enum class Direction
    {
        None,
        LeftToRight,
        RightToLeft,
        NumberInRightToLeft,
    };

    // Whether the character starts a run, the piece it is in aside.
    bool StartsInCluster(char32_t character);
    // The run at the start of the piece under way, were it drawn from the
    // font, after a cluster of the font `before`.
    PieceRun RunOfPiece(const ClusterFonts::Font& before, const ClusterFonts::Font& font) const;
    // Whether the character starts a run by its script or direction.
    bool StartsByScript(char32_t character);
    bool StartsByDirection(char32_t character);
    // Within right to left text, the last strong direction having been so.
    bool InRightToLeft() const
    {
        return m_direction == Direction::RightToLeft || m_direction == Direction::NumberInRightToLeft;
    }

    ClusterFonts m_fonts;
    int m_script = -1; // none yet
    Direction m_direction = Direction::None;
    // What follows a character that is a run of its own starts a run.
    bool m_alone = false;
    bool m_afterArabicNumber = false;
    // The direction of a mark not yet followed by a letter: digits after it
    // take it.
    Direction m_markBefore = Direction::None;
    Direction m_beforeArabicNumber = Direction::None;
    // Whether a character of the block that is no mark was taken.
    bool m_taken = false;
    bool m_clusterStarted = false;
    // Whether a run started at a character of the cluster under way, and
    // whether by its font alone, which a later character of it may withdraw.
    bool m_runInCluster = false;
    bool m_startedByFont = false;
    bool m_withdrawn = false;
    bool m_fontChanged = false;
    bool m_directionChanged = false;
    bool m_scriptLent = false;
    // The direction control the cluster under way is, and the one before
    // it was; 0 for any other cluster.
    char32_t m_control = 0;
    char32_t m_controlBefore = 0;
    // Of the piece under way: whether the cluster before it was a direction
    // control, and whether a run starts at the piece for another reason
    // than its font.
    char32_t m_controlBeforePiece = 0;
    bool m_pieceStartsOtherwise = false;
    PieceRun m_redrawnRun;
};

} // namespace krax::controls
