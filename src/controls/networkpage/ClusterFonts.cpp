#include "controls/networkpage/ClusterFonts.h"

#include "controls/networkpage/GraphemeClusterTables.h"
#include "controls/networkpage/PageTextCharacters.h"
#include "platform/InstalledFonts.h"
#include "platform/OpenTypeScripts.h"

#include <QFontInfo>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <utility>

namespace krax::controls {

using platform::InstalledFonts;
using platform::OpenTypeScripts;

namespace {

// The script the character gives the item whose script the fonts of the
// clusters after it are chosen for: its own, but none for a character that
// draws nothing. The text engine lays one of a script of its own (a
// Mongolian vowel separator, the Arabic letter mark, a Hangul filler) out
// in an item of that script, with the text common to scripts after it, but
// draws that item from whatever font it is given, made for text of no
// script first: the text around it is drawn from the fonts it is drawn
// from without it.
QChar::Script scriptOf(char32_t character)
{
    return ClusterFonts::DrawsNothing(character) ? QChar::Script_Common : QChar::script(character);
}

bool hasNoScript(char32_t character)
{
    return scriptOf(character) <= QChar::Script_Common;
}

} // namespace

ClusterFonts::ClusterFonts(int defaultFamily, std::shared_ptr<CharacterFamilies> families)
    : m_default(defaultFamily)
    , m_next(defaultFamily)
    , m_families(std::move(families))
{
    m_glyphs.reserve(8);
}

bool ClusterFonts::IsDirectionControl(char32_t character)
{
    return character == 0x200E || character == 0x200F || character == 0x061C ||
           (character >= 0x202A && character <= 0x202E) || (character >= 0x2066 && character <= 0x2069);
}

bool ClusterFonts::DrawsNothing(char32_t character)
{
    return graphemetables::propertiesOf(character) & graphemetables::kDefaultIgnorableBit;
}

bool ClusterFonts::DrawnWhereHad(char32_t character)
{
    // HarfBuzz hides every other default-ignorable code point. Its list
    // leaves these out, and this version's is older than the fourth
    // Mongolian free variation selector.
    return character == 0x115F || character == 0x1160 || character == 0x180F || character == 0x3164 ||
           character == 0xFFA0 || (character >= 0x1BCA0 && character <= 0x1BCA3);
}

bool ClusterFonts::Lacks(const Font& font, char32_t character, platform::InstalledFonts::Style style)
{
    return font.source == Source::Box || font.family < 0 ||
           !InstalledFonts::FamilyHas(font.family, character, font.FaceOf(style));
}

bool ClusterFonts::IsShownControl(char32_t character)
{
    return QChar::category(character) == QChar::Other_Control && !PageTextCharacters::IsSpace(character) &&
           PageTextCharacters::Shown(character) == character;
}

bool ClusterFonts::TakesAGlyph(char32_t character)
{
    // A character that draws nothing is drawn from whatever font its
    // cluster is: a font that has it (a font of Mongolian, Duployan or
    // Korean, of tags or selectors) would draw the letter before it, and
    // change the letter's face, part an Arabic word's joined letters or
    // grow the line.
    if (DrawsNothing(character))
        return false;
    switch (QChar::category(character)) {
    case QChar::Other_Control:
        return IsShownControl(character);
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return false;
    default:
        return true;
    }
}

bool ClusterFonts::AllIn(int family, InstalledFonts::Style style) const
{
    return std::all_of(m_glyphs.begin(), m_glyphs.end(),
                       [family, style](char32_t c) { return InstalledFonts::FamilyHas(family, c, style); });
}

ClusterFonts::Font ClusterFonts::Decide()
{
    m_decidedFor = m_itemScript;
    // Characters that draw nothing, alone, are drawn alike the cluster
    // before them, in the same run: they make no font of their own, nor
    // start a run, wherever they stand. Leading a block, or after text in
    // another default font or style, they are drawn from the default font.
    if (m_glyphs.empty() && m_drawsNothing)
        return m_followsAlike ? m_previous : Font{Source::Default, m_default};
    const Font box{Source::Box, m_default};
    // A control character is no font's to draw: its box is the program's.
    if (!m_glyphs.empty() && IsShownControl(m_glyphs.front()))
        return box;
    if (const Font font = DecideIn(m_style);
        font.source != Source::Box || m_glyphs.empty() || InstalledFonts::FirstWith(m_glyphs.front()) < 0)
        return font;
    // No face of the style has it (DejaVu Sans's oblique faces lack the
    // Arabic letters its upright ones have): a plainer face of a family
    // draws it, found as the style's would be, nearest first as the engine
    // ranks a family's faces: of the slant before the weight.
    const std::array<InstalledFonts::Style, 3> plainer{
        InstalledFonts::Style{false, m_style.italic}, {m_style.bold, false}, {}};
    std::optional<InstalledFonts::Style> tried;
    for (const InstalledFonts::Style face : plainer) {
        // Each once: the upright face of normal weight is the last of bold
        // italic's, the only one of italic's or bold's.
        if (face == m_style || face == tried)
            continue;
        tried = face;
        if (const Font font = DecideIn(face);
            font.source != Source::Box && !InstalledFonts::FaceStyleName(font.family, face).isEmpty())
            return {Source::Other, font.family, face};
    }
    return box;
}

ClusterFonts::Font ClusterFonts::DecideIn(InstalledFonts::Style style)
{
    const Font box{Source::Box, m_default};
    if ((m_glyphs.empty() || (m_default >= 0 && AllIn(m_default, style))) &&
        InstalledFonts::FamilyTakes(m_default, m_itemScript, style))
        return {Source::Default, m_default};
    if (!m_glyphs.empty() && InstalledFonts::FirstWith(m_glyphs.front()) < 0)
        return box;
    if (const int family = m_families->FirstWithAll(m_glyphs, m_itemScript, style); family >= 0)
        return {Source::Other, family};
    const int base =
        m_families->FirstWithAll(std::span(m_glyphs).first(m_glyphs.empty() ? 0 : 1), m_itemScript, style);
    if (base >= 0)
        return {Source::Other, base};
    // Of a script the engine takes only some families for, none of which
    // has the cluster: from the first family that has it all, which the
    // engine made for text of no script first draws in any item.
    if (OpenTypeScripts::IndexOf(m_itemScript) >= 0) {
        if (const int withAll = m_families->FirstWithAll(m_glyphs, QChar::Script_Common, style); withAll >= 0)
            return {Source::Other, withAll};
    }
    return box;
}

bool ClusterFonts::Take(char32_t character)
{
    const bool continues = InCluster();
    const bool starts = m_clusters.Starts(character);
    if (starts) {
        if (continues)
            EndCluster();
        m_glyphs.clear();
        m_drawsNothing = true;
        m_followsAlike = continues && m_next == m_default && m_nextStyle == m_style;
        m_default = m_next;
        m_style = m_nextStyle;
    }
    m_drawsNothing = m_drawsNothing && DrawsNothing(character);
    // The engine's items: a character of a script starts one of its own,
    // but a mark stays in its base's.
    const QChar::Script own = scriptOf(character);
    if (own > QChar::Script_Common && own != m_itemScript &&
        !(m_itemScript > QChar::Script_Common && PageTextCharacters::IsMark(character)))
        m_itemScript = own;

    if (!TakesAGlyph(character)) {
        if (starts)
            m_font = Decide();
        return starts;
    }
    const bool first = m_glyphs.empty();
    m_glyphs.push_back(character);
    // Most characters go on in the font their cluster has so far: the
    // first family that had them all has this one too. The first glyph of
    // a cluster led by characters that draw nothing decides it, as it would
    // without them.
    const bool keeps =
        !starts && !first && m_decidedFor == m_itemScript &&
        (m_font.source == Source::Box ||
         (m_font.family >= 0 && InstalledFonts::FamilyHas(m_font.family, character, m_font.FaceOf(m_style))));
    if (!keeps)
        m_font = Decide();
    return starts;
}

void ClusterFonts::EndCluster()
{
    m_previous = m_font;
}

std::vector<ClusterFonts::Cluster> ClusterFonts::OfBlock(QStringView text,
                                                         const std::vector<DefaultFrom>& defaults,
                                                         const std::shared_ptr<CharacterFamilies>& families)
{
    std::vector<Cluster> clusters;
    ClusterFonts fonts(defaults.empty() ? 0 : defaults.front().family, families);
    auto nextDefault = defaults.begin();
    // The clusters before the first character with a script, and the
    // script of the item that character starts.
    std::size_t leading = 0;
    bool scriptSeen = false;
    QChar::Script firstItem = QChar::Script_Common;
    int at = 0;
    PageTextCharacters::EachCodePoint(text, [&](char32_t c) {
        for (; nextDefault != defaults.end() && nextDefault->start <= at; ++nextDefault) {
            fonts.SetDefaultFamily(nextDefault->family);
            fonts.SetStyle(nextDefault->style);
        }
        if (fonts.Take(c))
            clusters.push_back({at, at, {}, fonts.m_style});
        at += QChar::requiresSurrogates(c) ? 2 : 1;
        clusters.back().end = at;
        clusters.back().font = fonts.Current();
        if (!scriptSeen && !hasNoScript(c)) {
            scriptSeen = true;
            leading = clusters.size() - 1;
            firstItem = fonts.m_itemScript;
        }
    });
    if (!scriptSeen || leading == 0 || OpenTypeScripts::IndexOf(firstItem) < 0)
        return clusters;
    // Laid out in the item of the first word, of a script the engine takes
    // only some families for. The clusters come in order, and so do the
    // families they start in: one walk over each.
    fonts.m_itemScript = firstItem;
    auto from = defaults.begin();
    for (std::size_t index = 0; index < leading; ++index) {
        Cluster& cluster = clusters[index];
        const int defaultBefore = fonts.m_default;
        const InstalledFonts::Style styleBefore = fonts.m_style;
        for (; from != defaults.end() && from->start <= cluster.start; ++from) {
            fonts.m_default = from->family;
            fonts.m_style = from->style;
        }
        fonts.m_followsAlike = index > 0 && fonts.m_default == defaultBefore && fonts.m_style == styleBefore;
        fonts.m_previous = index > 0 ? clusters[index - 1].font : Font();
        fonts.m_glyphs.clear();
        fonts.m_drawsNothing = true;
        PageTextCharacters::EachCodePoint(text.mid(cluster.start, cluster.end - cluster.start),
                                          [&](char32_t c) {
                                              fonts.m_drawsNothing = fonts.m_drawsNothing && DrawsNothing(c);
                                              if (TakesAGlyph(c))
                                                  fonts.m_glyphs.push_back(c);
                                          });
        cluster.font = fonts.Decide();
    }
    return clusters;
}

std::vector<ClusterFonts::DefaultFrom> ClusterFonts::DefaultsOf(const QTextBlock& block, int ownFamily)
{
    std::vector<DefaultFrom> defaults;
    const QFont documentFont = block.document() ? block.document()->defaultFont() : QFont();
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat format = fragment.charFormat();
        const int family =
            format.hasProperty(QTextFormat::FontFamilies)
                ? InstalledFonts::IndexOf(QFontInfo(FamilyProbe(format, documentFont)).family())
                : ownFamily;
        const QFont font = format.font().resolve(documentFont);
        const InstalledFonts::Style style = InstalledFonts::Style::Of(font.weight(), font.italic());
        if (defaults.empty() || family != defaults.back().family || style != defaults.back().style)
            defaults.push_back(
                {defaults.empty() ? 0 : fragment.position() - block.position(), family, style});
    }
    if (defaults.empty())
        defaults.push_back(
            {0, ownFamily, InstalledFonts::Style::Of(documentFont.weight(), documentFont.italic())});
    return defaults;
}

QFont ClusterFonts::FamilyProbe(const QTextCharFormat& format, const QFont& documentFont)
{
    QFont probe = documentFont;
    probe.setFamilies(format.fontFamilies().toStringList());
    probe.setStyleHint(format.font().styleHint());
    return probe;
}

} // namespace krax::controls
