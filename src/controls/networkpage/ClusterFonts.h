#pragma once

#include "controls/networkpage/CharacterFamilies.h"
#include "controls/networkpage/FamilyChoice.h"
#include "controls/networkpage/GraphemeClusters.h"
#include "fonts/InstalledFonts.h"

#include <QChar>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <memory>
#include <vector>

class QFont;
class QTextBlock;
class QTextCharFormat;

namespace krax::controls {

// How the view draws a page's text: where its clusters begin and end, and
// which installed font draws each one (FamilyChoice chooses it for each
// cluster). FontlessText marks the document by it, and the budget
// (TextRuns, LayoutBudget) counts by it, so that what is counted is what is
// drawn. A control character is drawn as boxes (alone, from
// MissingGlyphFont), whatever font has a glyph for it.
//
// A word is drawn from one family, so that its letters are shaped together
// and joined: a run of clusters each led by a letter of the same item's
// script (or, of a script shaped from layout tables, a mark of it that is a
// cluster of its own), in the same default font and style, with nothing but
// characters that draw nothing between them (no space, no punctuation, no
// digit); ideographs, kana and Hangul, which do not shape with their
// neighbours, are of no word (each is drawn from the first family in their
// order that has it, so one rare letter alone takes another family). A
// word's family is the first, in the order FamilyChoice asks them, that has
// every letter of it (the first that has every glyph of its first cluster,
// while the others have none it lacks). Where no family has the whole
// word, it is drawn in pieces, each as long as one family has whole from
// where the one before it ends: so in as few as can be. A cluster no family
// has whole, or that only a family the engine does not take for the script
// or a colour font has, is drawn as FamilyChoice finds it, a piece of none.
// Taken character by character, a later letter may change the family of
// the piece under way: the account tells the piece's font so far, and each
// change of it (Pieces), so that what it counted of the piece's clusters
// before is counted again.
//
// Of a joined script (Arabic, Syriac, N'Ko, Mongolian), a word's piece is
// drawn from a family that draws the forms its letters take there, joined
// to their neighbours (FamilyChoice). Where no family draws every form of
// the piece so, it is drawn as though they were not asked: from the family
// it is in where that has the letter, else from the first that has them
// all.
//
// A character that draws nothing (Unicode's default-ignorable ones: joiners,
// selectors, tags, direction controls, fillers) chooses no font, whatever
// font has it: its cluster is drawn from the font its other characters
// choose, and where it is a cluster alone, from the font of the cluster
// before it (the default font where it leads the block). The engine hides
// it in any font; only a few it draws with a glyph, where the font has one
// (DrawnWhereHad), and where the font lacks them, FontlessText puts what it
// hides in their place.
class ClusterFonts
{
public:
    using Source = FamilyChoice::Source;
    using Font = FamilyChoice::Font;
    // The number that stands for the program's own font of boxes
    // (MissingGlyphFont), which is none of the installed families, where the
    // fonts the view names are counted.
    static constexpr int kBoxFamily = -2;

    // Whose default font is the family of that index in InstalledFonts'
    // order (the view's is the first); which finds the families of the
    // characters met in `families`, shared by the clusters of a page.
    explicit ClusterFonts(int defaultFamily = 0, std::shared_ptr<CharacterFamilies> families =
                                                     std::make_shared<CharacterFamilies>());

    // Takes the block's next character; whether it starts a cluster.
    bool Take(char32_t character);
    // The font of the cluster the last character taken is in, as far as it
    // goes: a later character of it may change it.
    Font Current() const { return m_font; }
    // The font of the cluster before that one in the block, whole (as far
    // as its word goes, where it is in the word of the one under way).
    Font Previous() const { return m_previous; }
    // Where the last character taken changed the font of the whole clusters
    // of a piece (`piece` -1 where it did not): a letter none of its font
    // has moved it to the next family that has them all, or one no family
    // has with them ended it there, its clusters back in the first family
    // that has them all. With the font of the cluster before the piece,
    // which tells whether its text is drawn alike the piece's.
    struct Redraw
    {
        int piece = -1;
        Font before;
        Font from;
        Font to;
    };
    // The word's pieces as the last character taken leaves them: the one
    // account of them, which the runs (TextRuns) and the budget
    // (LayoutBudget) both follow.
    struct PieceFeed
    {
        // The number of the piece the cluster under way is in (counted from
        // 0 for the block, each piece a number of its own), -1 where it is
        // in none; and its whole clusters before the one under way.
        int piece = -1;
        int clusters = 0;
        // Whether the piece started at the last character taken: at its
        // first cluster's first glyph, or at a later glyph of a cluster that
        // no family has whole with the piece before it.
        bool started = false;
        // Whether the last character taken started a cluster after one of
        // the piece under way, which is whole in that piece.
        bool clusterEnded = false;
        Redraw redrawn;
    };
    const PieceFeed& Pieces() const { return m_feed; }
    // Whether a cluster is under way in the block.
    bool InCluster() const { return m_clusters.Length() > 0; }
    // The code points of the cluster under way so far.
    int ClusterLength() const { return m_clusters.Length(); }
    // The script of the item the text engine lays the last character out
    // in: its own, or for one common to scripts (or a mark), that of the
    // letter before it.
    QChar::Script ItemScript() const { return m_itemScript; }
    // Whether the character given last joined its cluster as a conjoining
    // jamo (GraphemeClusters::JamoJoined).
    bool JamoJoined() const { return m_clusters.JamoJoined(); }
    // The default font of what follows is the family of that index (the
    // monospaced one in preformatted and monospaced text), and what follows
    // is drawn in the style; a cluster under way keeps the ones it started
    // in.
    void SetDefaultFamily(int family) { m_next = family; }
    void SetStyle(fonts::InstalledFonts::Style style) { m_nextStyle = style; }
    // What follows is in the language of the tag (a page's `lang`, empty
    // for none), which chooses the order its ideographs and kana are drawn
    // from (ScriptOrders); a cluster under way keeps the one it started in.
    void SetLanguage(QStringView language);
    // The families of the characters met, to share with the next block's.
    const std::shared_ptr<CharacterFamilies>& Families() const { return m_choice.Families(); }

    // Each cluster of a block's text, as UTF-16 positions in it.
    struct Cluster
    {
        int start = 0;
        int end = 0;
        Font font;
        // The style its text is drawn in.
        fonts::InstalledFonts::Style style;
    };
    // The clusters of a whole block, and their fonts: besides what Take
    // tells, the characters without a script that lead the block fall in
    // the item of the first that has one, and are drawn from a family the
    // engine takes for its script. The default font may change within the block:
    // from each position `start` (the first 0), the family of that index,
    // in the style.
    struct DefaultFrom
    {
        int start = 0;
        int family = 0;
        fonts::InstalledFonts::Style style;
        // The language of the text from there (SetLanguage), empty for none.
        QString language = QString();
    };
    static std::vector<Cluster>
    OfBlock(QStringView text, const std::vector<DefaultFrom>& defaults,
            const std::shared_ptr<CharacterFamilies>& families = std::make_shared<CharacterFamilies>());
    // The default font of each stretch of a document's block: the
    // document's own (`ownFamily`), or the family its format names resolves
    // to (the monospaced one in preformatted text); the style its format
    // asks for, of the document's default font where it asks none; and the
    // language of its text (PageLanguage::OfText).
    static std::vector<DefaultFrom> DefaultsOf(const QTextBlock& block, int ownFamily);
    // The font whose family a format's families resolve to, as DefaultsOf
    // asks it: the families alone, in the document's default font. The
    // family the configuration takes for them does not change with size,
    // weight or slant, so that a page of monospaced text in every style has
    // one font made to learn it, not one for each style.
    static QFont FamilyProbe(const QTextCharFormat& format, const QFont& documentFont);

    // The script of the engine's item the character is laid out in, after
    // text in an item of `item`: a character of a script starts an item of
    // its own, but a mark stays in its base's.
    static QChar::Script ItemAfter(QChar::Script item, char32_t character);
    // Whether the character is drawn with a glyph (all but the controls
    // the layout takes for white space or breaks, line and paragraph
    // separators, and characters that draw nothing): a font that lacks it
    // draws no part of its cluster.
    static bool TakesAGlyph(char32_t character);
    // The marks, embeddings, overrides and isolates of direction.
    static bool IsDirectionControl(char32_t character);
    // Whether the character is one of Unicode's default-ignorable code
    // points (GraphemeClusterTables): the direction controls, joiners,
    // selectors, tags, fillers and the like, which draw nothing and choose
    // no font. It still directs or joins the text around it.
    static bool DrawsNothing(char32_t character);
    // Whether the character draws nothing, but the text engine draws it
    // with a glyph all the same, which HarfBuzz does not hide: the Hangul
    // fillers and the shorthand format controls, which the fonts made for
    // them draw (a blank, a mark of where Duployan letters overlap), and
    // the fourth Mongolian free variation selector. From a font that lacks
    // it, the engine draws the font's box, as wide as a letter.
    static bool DrawnWhereHad(char32_t character);
    // Whether the text of the font, in the style, lacks the character: the
    // boxes lack every one.
    static bool Lacks(const Font& font, char32_t character, fonts::InstalledFonts::Style style);
    // Whether the character is a control character that the layout shows
    // as a symbol of its own (DEL, the C1 controls, most of C0): all but
    // HTML's white space and those the page holds as the replacement
    // character (PageTextCharacters::Shown). Drawn as the box, as a browser
    // shows one.
    static bool IsShownControl(char32_t character);

private:
    // The font of the cluster's characters so far, laid out in an item of
    // m_itemScript: as FamilyChoice finds it, but for a cluster that draws
    // nothing or a control.
    Font Decide();
    // The cluster under way ends.
    void EndCluster();
    // The cluster under way, of a word, takes the glyph given last: drawn in
    // its piece's font, the next family that has the piece whole, or the
    // first of a piece of its own.
    void TakeIntoPiece(char32_t character);
    // The cluster under way starts a piece where its font, as decided, has
    // it whole and is a family the engine takes for the script.
    void StartPiece();
    // Notes the forms the character asks of itself and of the letter before
    // it, where it joins that letter.
    void TakeJoining(char32_t character);

    int m_default;
    int m_next; // the default font of the next cluster
    // The language of the ideographs of the cluster under way, and of the
    // next (ScriptOrders::IdeographsIn).
    QString m_ideographs;
    QString m_nextIdeographs;
    // Whether the families asked for the cluster under way have layout
    // tables for its script, and whether those of its piece's font had.
    bool m_withTables = false;
    bool m_pieceWithTables = false;
    fonts::InstalledFonts::Style m_style;
    fonts::InstalledFonts::Style m_nextStyle;
    FamilyChoice m_choice;
    GraphemeClusters m_clusters;
    // The characters with a glyph of the cluster under way; whether all its
    // characters so far draw nothing, and whether it follows a cluster of
    // the block in the same default font and style.
    std::vector<char32_t> m_glyphs;
    bool m_drawsNothing = false;
    bool m_followsAlike = false;
    Font m_font;
    Font m_previous;
    // The script of the item the text engine lays the text out under, and
    // the one the cluster's font was decided for.
    QChar::Script m_itemScript = QChar::Script_Common;
    QChar::Script m_decidedFor = QChar::Script_Common;
    // Whether the cluster's font was decided as the first family (the
    // default one first) that has it whole.
    bool m_decidedWhole = false;
    // Whether the cluster under way is led by a letter of a script: of a word.
    bool m_ofAWord = false;
    // Whether the cluster under way is shown as emoji, as far as it goes
    // (GraphemeClusters::ShownAsEmoji).
    bool m_shownAsEmoji = false;

    // The word's pieces (m_feed: the one under way, its whole clusters),
    // the pieces numbered so far; the piece's script, the font of the
    // cluster before it, the font of its whole clusters and the one under
    // way, and of the whole clusters alone, and their glyphs (each at least
    // once: kept few by sorting out those met again, as they grow twice as
    // many as were left last time).
    PieceFeed m_feed;
    int m_pieces = 0;
    QChar::Script m_pieceScript = QChar::Script_Common;
    Font m_beforePiece;
    Font m_pieceFont;
    Font m_wholeFont;
    std::vector<char32_t> m_pieceGlyphs;
    std::size_t m_pieceGlyphsSorted = 0;

    // The letter of a joined script before, where the next may join it:
    // whether it joins the one before it, and may join the one after.
    struct Joining
    {
        char32_t letter = 0; // none after a joiner or a tatweel, which take no form
        bool joinsBefore = false;
        bool joinsAfter = false;
    };
    Joining m_joining;
    // The forms the cluster under way asks (FormOf), those of them the
    // piece's font was asked about, and the forms its whole clusters ask
    // (kept few as its glyphs are). Whether the piece's font is still
    // chosen to draw them: not once no family does.
    std::vector<std::uint32_t> m_forms;
    std::size_t m_formsAsked = 0;
    std::vector<std::uint32_t> m_pieceForms;
    std::size_t m_pieceFormsSorted = 0;
    bool m_pieceJoined = true;
};

} // namespace krax::controls
