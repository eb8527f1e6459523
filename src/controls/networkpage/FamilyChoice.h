#pragma once

#include "controls/networkpage/CharacterFamilies.h"
#include "fonts/InstalledFonts.h"

#include <QChar>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

namespace krax::controls {

// Which installed font draws a cluster of a page's text, given what of it
// decides that: its glyphs, the script of the item the text engine lays it
// out in, its style, its default font, the language of its ideographs, and
// whether it is shown as emoji. ClusterFonts cuts the text into clusters and
// words, and asks it.
//
// A cluster is drawn from one font, never split: from the default font (the
// document's own, left as it is) where that has every glyph of it; else from
// the first installed family that has them all, else from the first that
// has its base: first among the families the font configuration sorts for
// the language of the item's script (ScriptOrders; for ideographs and kana,
// of the text's language), then in InstalledFonts' order. Where no family's face of the
// text's style (bold, italic) has it, it is found so among the faces of
// plainer styles, the default family's first, and drawn from that face,
// slanted or emboldened, as a browser draws it; and where no font has its
// base, as boxes (drawn alone, from MissingGlyphFont). Every cluster not
// drawn from the default font is marked to be drawn from its family alone,
// and the default font is drawn alone too (FontlessText): no text is
// searched for through the other fonts, whatever the user's language.
//
// A family is taken first where the text engine would draw the script of
// the item the cluster is laid out in with it, in the style of the text
// (InstalledFonts::FamilyTakes: it may load a face of it for bold or italic
// text that lacks a script its regular face has), so that the script is
// shaped with the tables of a font made for it. For a script the engine
// shapes only through OpenType tables, where no family it would take has
// the cluster (a check mark in a Syriac word's item), or where it takes no
// installed family for the script at all (Thaana's only family has no GSUB
// table, say), the cluster is drawn alone from the first family that has
// it: the view has the engine make each font it names for text of no
// script first (FontlessText), and the engine then draws every item with
// that font, whatever its script, with no search through the other fonts.
// So the spaces, digits and punctuation in the item of a word drawn as
// boxes are drawn from the fonts that have them, as anywhere else.
//
// Of a script shaped from layout tables (fonts::ScriptTable: joined,
// stacked or reordered in clusters, marked), a family is taken only where
// its face of the style has such tables for the script (InstalledFonts::
// FamilyCarries): one that merely maps the code points draws the letters
// apart, with dotted circles. Where no face of the style that has them has
// the cluster, a plainer face that has them draws it, as above; and where
// none does, it is drawn as though no tables were asked.
// Where a cluster is no one family's, the families that have each of its
// characters are found once for the page (CharacterFamilies).
//
// Of a joined script (Arabic, Syriac, N'Ko, Mongolian), a family has a
// word's letter only where it draws the form the letter takes there, joined
// to the letter before it, the one after it or both (InstalledFonts::
// FamilyJoins): one that has the letter alone draws the word apart, letter
// by letter. And, but in monospaced text, only where its letters are of
// more than one width: a monospaced face draws each joined letter as wide
// as a Latin one, the joins thinned to hairlines between them.
//
// A cluster shown as emoji (GraphemeClusters::ShownAsEmoji: a pictograph
// presented so by default, or asking for it with a selector, a skin tone, a
// keycap or joiners; a flag) is drawn from the first family the text engine
// draws in colour (InstalledFonts::FamilyIsColored) that has it whole, ahead
// of the default font and of every monochrome family, in every style; where
// none has it, as above. What asks for text (©, # or a digit alone, or the
// text presentation selector) is drawn as text.
class FamilyChoice
{
public:
    using Style = fonts::InstalledFonts::Style;

    // What draws a cluster.
    enum class Source
    {
        Default, // the default font, as the text engine finds it
        Other,   // a family drawn alone (the default one too, where it lacks part of a cluster)
        Box,     // boxes, drawn alone: no font has the cluster's base, or it is a control
    };

    struct Font
    {
        Source source = Source::Default;
        // The family's index in InstalledFonts' order; for the box, the
        // document's own, which draws it where MissingGlyphFont is not there.
        int family = 0;
        // Where no face of any family the text's style loads has the
        // cluster, the style of the family's face it is drawn from: one of
        // a plainer style (upright, or of normal weight), named by its style
        // name (InstalledFonts::FaceStyleName), which the engine slants or
        // emboldens as it does a family's with no face of the text's style.
        std::optional<Style> face = std::nullopt;

        bool operator==(const Font&) const = default;
        // Whether text of the two fonts is drawn alike, in one run: boxes
        // from whatever family.
        bool DrawnAlike(const Font& other) const
        {
            if (source == Source::Box || other.source == Source::Box)
                return source == other.source;
            return (source == Source::Default) == (other.source == Source::Default) &&
                   family == other.family && face == other.face;
        }
        // The style of the face that draws its text of the style.
        Style FaceOf(Style text) const { return face.value_or(text); }
    };

    // What of a cluster (or of a word's piece, its clusters together)
    // decides its font.
    struct Cluster
    {
        // Its characters drawn with a glyph (ClusterFonts::TakesAGlyph).
        std::span<const char32_t> glyphs;
        // The script of the item the text engine lays it out in.
        QChar::Script script = QChar::Script_Common;
        Style style;
        // The default font's family, in InstalledFonts' order.
        int defaultFamily = 0;
        // The language of its ideographs (ScriptOrders::IdeographsIn).
        const QString& ideographs;
        // Whether it is shown as emoji (GraphemeClusters::ShownAsEmoji).
        bool shownAsEmoji = false;
    };

    // The font chosen for a cluster.
    struct Choice
    {
        Font font;
        // Whether it is the first family (the default one first) found to
        // have the cluster whole, which a word's piece may go on in.
        bool whole = false;
        // Whether the families asked had layout tables for its script.
        bool withTables = false;
    };

    // Which finds the families of the characters met in `families`.
    explicit FamilyChoice(std::shared_ptr<CharacterFamilies> families);

    // The font of a cluster (but one that draws nothing, or a control,
    // which ClusterFonts draws itself): of a script shaped from layout
    // tables, from a family that has them for it, where one has the cluster
    // in the style or a plainer one; else as though none were asked; the
    // box where no family's face has it.
    Choice Of(const Cluster& cluster);
    // The next family for a word's piece, its clusters' glyphs together
    // (with layout tables for its script where `withTables`): the first,
    // spaced as the default font, that has them all and draws the forms
    // of its joined letters, and is drawn in monochrome; -1 where none.
    int JoinedPieceFamily(const Cluster& piece, bool withTables, std::span<const std::uint32_t> forms);
    // The first family that has all of the piece's glyphs, where it is drawn
    // in monochrome; -1 where none is, or it is not.
    int PieceFamily(const Cluster& piece, bool withTables);

    // Whether text in an item of the script is drawn from the default font
    // (its family given) where that has its glyphs, in the style: where the
    // engine takes the family for the script, and, with `withTables`, where
    // the family has layout tables for a script shaped from them. The one
    // rule of it, for the choice and for what is left to the default font
    // without one (FontlessText).
    static bool DefaultTakes(int family, QChar::Script script, Style style, bool withTables = true);
    // Whether the font has the glyph, in the style, where its default
    // family is the one given.
    static bool Has(const Font& font, char32_t character, int defaultFamily, Style style);
    // Whether the font draws the forms (FormOf), in the style.
    static bool DrawsForms(const Font& font, std::span<const std::uint32_t> forms, int defaultFamily,
                           Style style);
    // A letter in a form, as the forms asked are kept.
    static std::uint32_t FormOf(char32_t letter, fonts::JoiningForms::Form form)
    {
        return std::uint32_t(letter) << 2 | std::uint32_t(form);
    }

    // The families of the characters met, to share with the next block's.
    const std::shared_ptr<CharacterFamilies>& Families() const { return m_families; }

private:
    // The font of the cluster among the families, with or without their
    // layout tables for its script.
    Choice AmongFamilies(const Cluster& cluster, bool withTables);
    // The font of the cluster drawn in the style (a face of a plainer one),
    // the box where no family's face of the style has it.
    Choice In(const Cluster& cluster, Style style, bool withTables);
    // The families a cluster of the script is drawn from first
    // (ScriptOrders), kept for the script and language asked last.
    std::span<const int> FirstFor(QChar::Script script, const QString& ideographs);

    std::shared_ptr<CharacterFamilies> m_families;
    QChar::Script m_firstScript = QChar::Script_Unknown;
    QString m_firstIdeographs;
    std::span<const int> m_first;
};

} // namespace krax::controls
