#include "controls/networkpage/FamilyChoice.h"

#include "controls/networkpage/ScriptOrders.h"
#include "fonts/InstalledFonts.h"
#include "fonts/ScriptTable.h"

#include <algorithm>
#include <array>
#include <utility>

namespace krax::controls {

using fonts::InstalledFonts;
using fonts::JoiningForms;

namespace {

// The family that draws the font's text (the default font's for the default
// one), -1 for boxes.
int familyOf(const FamilyChoice::Font& font, int defaultFamily)
{
    switch (font.source) {
    case FamilyChoice::Source::Default:
        return defaultFamily;
    case FamilyChoice::Source::Other:
        return font.family;
    case FamilyChoice::Source::Box:
        break;
    }
    return -1;
}

// Whether the family has every one of the glyphs, in the style.
bool allIn(std::span<const char32_t> glyphs, int family, InstalledFonts::Style style)
{
    return std::all_of(glyphs.begin(), glyphs.end(),
                       [family, style](char32_t c) { return InstalledFonts::FamilyHas(family, c, style); });
}

// Whether the family's letters are spaced as the default font's: of one
// width only where those are.
bool spacedAlike(int family, int defaultFamily)
{
    return !InstalledFonts::FamilyIsMonospaced(family) || InstalledFonts::FamilyIsMonospaced(defaultFamily);
}

} // namespace

FamilyChoice::FamilyChoice(std::shared_ptr<CharacterFamilies> families)
    : m_families(std::move(families))
{}

bool FamilyChoice::DefaultTakes(int family, QChar::Script script, Style style, bool withTables)
{
    return InstalledFonts::FamilyTakes(family, script, style) &&
           (!withTables || InstalledFonts::FamilyCarries(family, script, style));
}

bool FamilyChoice::Has(const Font& font, char32_t character, int defaultFamily, Style style)
{
    const int family = familyOf(font, defaultFamily);
    return family >= 0 && InstalledFonts::FamilyHas(family, character, style);
}

bool FamilyChoice::DrawsForms(const Font& font, std::span<const std::uint32_t> forms, int defaultFamily,
                              Style style)
{
    const int family = familyOf(font, defaultFamily);
    return family >= 0 && std::all_of(forms.begin(), forms.end(), [family, style](std::uint32_t form) {
               return InstalledFonts::FamilyJoins(family, form >> 2, JoiningForms::Form(form & 3), style);
           });
}

std::span<const int> FamilyChoice::FirstFor(QChar::Script script, const QString& ideographs)
{
    if (script != m_firstScript || ideographs != m_firstIdeographs) {
        m_firstScript = script;
        m_firstIdeographs = ideographs;
        m_first = ScriptOrders::FirstFor(script, ideographs);
    }
    return m_first;
}

FamilyChoice::Choice FamilyChoice::Of(const Cluster& cluster)
{
    const bool withTables = fonts::ScriptTable::Needs(cluster.script, fonts::ScriptTable::Need::LayoutTables);
    const Choice choice = AmongFamilies(cluster, withTables);
    // Boxes for what no font has, whatever is asked.
    if (choice.font.source != Source::Box || !withTables ||
        (!cluster.glyphs.empty() && InstalledFonts::FirstWith(cluster.glyphs.front()) < 0))
        return choice;
    return AmongFamilies(cluster, false);
}

FamilyChoice::Choice FamilyChoice::AmongFamilies(const Cluster& cluster, bool withTables)
{
    const std::span<const char32_t> glyphs = cluster.glyphs;
    // A cluster shown as emoji, from the first family the engine draws in
    // colour that has it whole, ahead of the default one and of every family
    // drawn in monochrome, in any style: such a family has one face, which
    // the engine draws bold or italic text from as it is. Made for text of
    // no script first, as every family named is, it draws the cluster in
    // the item of any script. Where no such family has it, it is drawn as
    // any other cluster: from a family that has it whole, else its base.
    if (cluster.shownAsEmoji && !glyphs.empty()) {
        if (const int colored = m_families->FirstWithAll(glyphs, QChar::Script_Common, cluster.style,
                                                         &InstalledFonts::FamilyIsColored);
            colored >= 0)
            return {{Source::Other, colored}, true, withTables};
    }
    if (const Choice choice = In(cluster, cluster.style, withTables);
        choice.font.source != Source::Box || glyphs.empty() || InstalledFonts::FirstWith(glyphs.front()) < 0)
        return choice;
    // No face of the style has it (DejaVu Sans's oblique faces lack the
    // Arabic letters its upright ones have): a plainer face of a family
    // draws it, found as the style's would be, nearest first as the engine
    // ranks a family's faces: of the slant before the weight.
    const Style style = cluster.style;
    const std::array<Style, 3> plainer{Style{false, style.italic}, {style.bold, false}, {}};
    std::optional<Style> tried;
    // Found whole in a family with no face of that style of its own, it is
    // still told so, as it is where no face at all has it.
    bool whole = false;
    for (const Style face : plainer) {
        // Each once: the upright face of normal weight is the last of bold
        // italic's, the only one of italic's or bold's.
        if (face == style || face == tried)
            continue;
        tried = face;
        const Choice choice = In(cluster, face, withTables);
        if (choice.font.source != Source::Box &&
            !InstalledFonts::FaceStyleName(choice.font.family, face).isEmpty()) {
            // A plainer face is no word's family: the word's other clusters
            // keep the faces of its style.
            return {{Source::Other, choice.font.family, face}, false, withTables};
        }
        whole = whole || choice.whole;
    }
    return {{Source::Box, cluster.defaultFamily}, whole, withTables};
}

FamilyChoice::Choice FamilyChoice::In(const Cluster& cluster, Style style, bool withTables)
{
    const std::span<const char32_t> glyphs = cluster.glyphs;
    const int own = cluster.defaultFamily;
    const QChar::Script script = cluster.script;
    if ((glyphs.empty() || (own >= 0 && allIn(glyphs, own, style))) &&
        DefaultTakes(own, script, style, withTables))
        return {{Source::Default, own}, !glyphs.empty(), withTables};
    const Choice box{{Source::Box, own}, false, withTables};
    if (!glyphs.empty() && InstalledFonts::FirstWith(glyphs.front()) < 0)
        return box;
    const CharacterFamilies::Preferred preferred{FirstFor(script, cluster.ideographs), withTables};
    // A letter of a joined script, from a family spaced as the default one
    // where one has it; and from one that draws it joined where one does,
    // whether or not it joins here: a word of letters that join none of
    // their neighbours (Syriac's ܕܗܘܬ) is then drawn from the family of the
    // words around it, not from one that has the letters only alone.
    if (const QChar::JoiningType joining =
            glyphs.empty() ? QChar::Joining_None : QChar::joiningType(glyphs.front());
        (joining == QChar::Joining_Dual || joining == QChar::Joining_Right ||
         joining == QChar::Joining_Left) &&
        !InstalledFonts::FamilyIsMonospaced(own)) {
        const JoiningForms::Form joined =
            joining == QChar::Joining_Left ? JoiningForms::Form::Initial : JoiningForms::Form::Final;
        for (const bool joins : {true, false}) {
            if (const int family = m_families->FirstWithAll(
                    glyphs, script, style,
                    [own, joins, joined, style, front = glyphs.front()](int other) {
                        return spacedAlike(other, own) &&
                               (!joins || InstalledFonts::FamilyJoins(other, front, joined, style));
                    },
                    preferred);
                family >= 0)
                return {{Source::Other, family}, true, withTables};
        }
    }
    if (const int family = m_families->FirstWithAll(glyphs, script, style, {}, preferred); family >= 0)
        return {{Source::Other, family}, true, withTables};
    const int base =
        m_families->FirstWithAll(glyphs.first(glyphs.empty() ? 0 : 1), script, style, {}, preferred);
    if (base >= 0)
        return {{Source::Other, base}, false, withTables};
    // Of a script the engine takes only some families for, none of which
    // has the cluster: from the first family that has it all, which the
    // engine made for text of no script first draws in any item. A letter of
    // the script, from the first in the script's order, and of those with
    // layout tables for the script where they are asked: a family made for
    // the script may position its marks with no substitutions to list it by
    // (Noto Sans Thaana), where one of ideographs ahead of it in the order
    // maps the letters only. Anything else, as text of no script is drawn.
    if (fonts::ScriptTable::Needs(script, fonts::ScriptTable::Need::TakenByGsub)) {
        const bool ofTheScript = !glyphs.empty() && QChar::script(glyphs.front()) == script;
        if (const int withAll =
                m_families->FirstWithAll(glyphs, QChar::Script_Common, style,
                                         [script, style, withTables, ofTheScript](int family) {
                                             return !ofTheScript || !withTables ||
                                                    InstalledFonts::FamilyCarries(family, script, style);
                                         },
                                         {ofTheScript ? preferred.first : std::span<const int>(), false});
            withAll >= 0)
            return {{Source::Other, withAll}, false, withTables};
    }
    return box;
}

int FamilyChoice::JoinedPieceFamily(const Cluster& piece, bool withTables,
                                    std::span<const std::uint32_t> forms)
{
    // Each family asked in turn about the forms of the piece's letters
    // (which reads its face the first time), only where it has them all.
    return m_families->FirstWithAll(
        piece.glyphs, piece.script, piece.style,
        [&piece, forms](int family) {
            return !InstalledFonts::FamilyIsColored(family) && spacedAlike(family, piece.defaultFamily) &&
                   DrawsForms({Source::Other, family}, forms, piece.defaultFamily, piece.style);
        },
        {FirstFor(piece.script, piece.ideographs), withTables});
}

int FamilyChoice::PieceFamily(const Cluster& piece, bool withTables)
{
    const int family = m_families->FirstWithAll(piece.glyphs, piece.script, piece.style, {},
                                                {FirstFor(piece.script, piece.ideographs), withTables});
    return family >= 0 && !InstalledFonts::FamilyIsColored(family) ? family : -1;
}

} // namespace krax::controls
