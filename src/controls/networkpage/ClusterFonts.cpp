#include "controls/networkpage/ClusterFonts.h"

#include "controls/networkpage/GraphemeClusterTables.h"
#include "controls/networkpage/PageLanguage.h"
#include "controls/networkpage/PageTextCharacters.h"
#include "controls/networkpage/ScriptOrders.h"
#include "fonts/InstalledFonts.h"
#include "fonts/ScriptTable.h"

#include <QFontInfo>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <span>
#include <utility>

namespace krax::controls {

using fonts::InstalledFonts;
using fonts::JoiningForms;
using fonts::ScriptTable;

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

// Adds the values to those kept, each at least once: kept few by sorting out
// those met again, as they grow twice as many as were left (`sorted`) last
// time.
template <typename Value>
void keepFew(std::vector<Value>& kept, const std::vector<Value>& added, std::size_t& sorted)
{
    kept.insert(kept.end(), added.begin(), added.end());
    if (kept.size() >= std::max<std::size_t>(32, 2 * sorted)) {
        std::sort(kept.begin(), kept.end());
        kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
        sorted = kept.size();
    }
}

} // namespace

ClusterFonts::ClusterFonts(int defaultFamily, std::shared_ptr<CharacterFamilies> families)
    : m_default(defaultFamily)
    , m_next(defaultFamily)
    , m_ideographs(ScriptOrders::IdeographsIn({}))
    , m_nextIdeographs(m_ideographs)
    , m_choice(std::move(families))
{
    m_glyphs.reserve(8);
}

void ClusterFonts::SetLanguage(QStringView language)
{
    m_nextIdeographs = ScriptOrders::IdeographsIn(language);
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

bool ClusterFonts::Lacks(const Font& font, char32_t character, fonts::InstalledFonts::Style style)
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

void ClusterFonts::TakeJoining(char32_t character)
{
    // Joined as the shaper joins letters: across marks and what else is
    // transparent to joining, by a letter that may join on that side to
    // one that may join on the other, or by a joiner or a tatweel.
    const QChar::JoiningType type = QChar::joiningType(character);
    if (type == QChar::Joining_Transparent)
        return;
    const bool joins = m_joining.joinsAfter && (type == QChar::Joining_Dual || type == QChar::Joining_Right ||
                                                type == QChar::Joining_Causing);
    if (joins && m_joining.letter != 0)
        m_forms.push_back(
            FamilyChoice::FormOf(m_joining.letter, JoiningForms::FormOf(m_joining.joinsBefore, true)));
    if (type == QChar::Joining_Causing) {
        m_joining = {0, joins, true};
        return;
    }
    if (joins)
        m_forms.push_back(FamilyChoice::FormOf(character, JoiningForms::Form::Final));
    m_joining = {type == QChar::Joining_None ? 0 : character, joins,
                 type == QChar::Joining_Dual || type == QChar::Joining_Left};
}

QChar::Script ClusterFonts::ItemAfter(QChar::Script item, char32_t character)
{
    const QChar::Script own = scriptOf(character);
    if (own > QChar::Script_Common && own != item &&
        !(item > QChar::Script_Common && PageTextCharacters::IsMark(character)))
        return own;
    return item;
}

ClusterFonts::Font ClusterFonts::Decide()
{
    m_decidedFor = m_itemScript;
    m_decidedWhole = false;
    // Characters that draw nothing, alone, are drawn alike the cluster
    // before them, in the same run: they make no font of their own, nor
    // start a run, wherever they stand. Leading a block, or after text in
    // another default font or style, they are drawn from the default font.
    if (m_glyphs.empty() && m_drawsNothing)
        return m_followsAlike ? m_previous : Font{Source::Default, m_default};
    // A control character is no font's to draw: its box is the program's.
    if (!m_glyphs.empty() && IsShownControl(m_glyphs.front()))
        return {Source::Box, m_default};
    const FamilyChoice::Choice choice = m_choice.Of({.glyphs = m_glyphs,
                                                     .script = m_itemScript,
                                                     .style = m_style,
                                                     .defaultFamily = m_default,
                                                     .ideographs = m_ideographs,
                                                     .shownAsEmoji = m_shownAsEmoji});
    m_decidedWhole = choice.whole;
    m_withTables = choice.withTables;
    return choice.font;
}

bool ClusterFonts::Take(char32_t character)
{
    const bool continues = InCluster();
    const bool starts = m_clusters.Starts(character);
    // A character after the first may ask for the cluster to be shown as
    // emoji (a selector, a keycap) or as text: it is decided anew.
    const bool presentationChanged = !starts && m_clusters.ShownAsEmoji() != m_shownAsEmoji;
    m_shownAsEmoji = m_clusters.ShownAsEmoji();
    m_feed.started = false;
    m_feed.clusterEnded = false;
    m_feed.redrawn.piece = -1;
    if (starts) {
        if (continues)
            EndCluster();
        m_glyphs.clear();
        m_forms.clear();
        m_formsAsked = 0;
        m_drawsNothing = true;
        m_followsAlike = continues && m_next == m_default && m_nextStyle == m_style;
        m_default = m_next;
        m_style = m_nextStyle;
        m_ideographs = m_nextIdeographs;
        m_ofAWord = false;
    }
    m_drawsNothing = m_drawsNothing && DrawsNothing(character);
    m_itemScript = ItemAfter(m_itemScript, character);
    TakeJoining(character);

    if (!TakesAGlyph(character)) {
        if (starts) {
            // What draws nothing between a word's letters (a soft hyphen, a
            // joiner, a direction mark) is drawn as the word is: anything
            // else ends it.
            if (m_feed.piece >= 0 && !(m_drawsNothing && m_followsAlike))
                m_feed.piece = -1;
            m_font = Decide();
        } else if (presentationChanged && !m_ofAWord) {
            m_font = Decide();
        }
        return starts;
    }
    const bool first = m_glyphs.empty();
    m_glyphs.push_back(character);
    if (first) {
        // A word goes on at a letter of its script, in its default font
        // and style, and in a script shaped from layout tables at a mark of
        // it that is a cluster of its own (Myanmar's tall aa and visarga):
        // shaped with the letters around it. Ideographs, kana and Hangul
        // are of no word: each is drawn alone.
        m_ofAWord =
            m_itemScript > QChar::Script_Common && !ScriptOrders::ByLetter(m_itemScript) &&
            (QChar::isLetter(character) ||
             (QChar::isMark(character) && ScriptTable::Needs(m_itemScript, ScriptTable::Need::LayoutTables)));
        if (m_feed.piece >= 0 && !(m_ofAWord && m_followsAlike && m_itemScript == m_pieceScript))
            m_feed.piece = -1;
    }
    if (m_feed.piece >= 0 && m_feed.clusters > 0) {
        TakeIntoPiece(character);
        return starts;
    }
    // Most characters go on in the font their cluster has so far: the
    // first family that had them all has this one too. The first glyph of
    // a cluster led by characters that draw nothing decides it, as it would
    // without them.
    const bool keeps =
        !starts && !first && m_decidedFor == m_itemScript && !presentationChanged &&
        (m_font.source == Source::Box ||
         (m_font.family >= 0 && InstalledFonts::FamilyHas(m_font.family, character, m_font.FaceOf(m_style))));
    if (!keeps)
        m_font = Decide();
    // A word's first cluster starts its piece, and its font so far is the
    // piece's, as long as it has the cluster whole.
    if (first || m_feed.piece >= 0)
        StartPiece();
    return starts;
}

void ClusterFonts::StartPiece()
{
    const bool whole = m_ofAWord && m_decidedWhole &&
                       !(m_font.source == Source::Other && InstalledFonts::FamilyIsColored(m_font.family));
    if (!whole) {
        m_feed.piece = -1;
        return;
    }
    if (m_feed.piece < 0) {
        m_feed.piece = m_pieces++;
        m_feed.clusters = 0;
        m_feed.started = true;
        m_beforePiece = m_previous;
        m_pieceScript = m_itemScript;
        m_pieceGlyphs.clear();
        m_pieceGlyphsSorted = 0;
        // What its first cluster asks of the letter before it, in the
        // piece before, is none of its font's.
        m_forms.clear();
        m_formsAsked = 0;
        m_pieceForms.clear();
        m_pieceFormsSorted = 0;
        m_pieceJoined = true;
    }
    m_pieceFont = m_wholeFont = m_font;
    m_pieceWithTables = m_withTables;
}

void ClusterFonts::TakeIntoPiece(char32_t character)
{
    m_decidedFor = m_itemScript;
    const std::span<const std::uint32_t> asked = std::span(m_forms).subspan(m_formsAsked);
    m_formsAsked = m_forms.size();
    const bool has = FamilyChoice::Has(m_pieceFont, character, m_default, m_style);
    if (has && (!m_pieceJoined || FamilyChoice::DrawsForms(m_pieceFont, asked, m_default, m_style))) {
        m_font = m_pieceFont;
        return;
    }
    // The first family that has every glyph of the piece with this one,
    // which its font lacks (asked of the families directly, as a cluster's
    // base is), is the next after its font that has them: those before it
    // lacked one of the glyphs before.
    std::vector<char32_t> glyphs;
    glyphs.reserve(1 + m_pieceGlyphs.size() + m_glyphs.size());
    glyphs.push_back(character);
    glyphs.insert(glyphs.end(), m_pieceGlyphs.begin(), m_pieceGlyphs.end());
    glyphs.insert(glyphs.end(), m_glyphs.begin(), m_glyphs.end());
    const FamilyChoice::Cluster piece{.glyphs = glyphs,
                                      .script = m_pieceScript,
                                      .style = m_style,
                                      .defaultFamily = m_default,
                                      .ideographs = m_ideographs,
                                      .shownAsEmoji = false};
    if (m_pieceJoined) {
        // The first family spaced as the default one that draws the piece
        // joined.
        std::vector<std::uint32_t> forms(m_pieceForms);
        forms.insert(forms.end(), m_forms.begin(), m_forms.end());
        if (const int joined = m_choice.JoinedPieceFamily(piece, m_pieceWithTables, forms); joined >= 0) {
            const Font font{Source::Other, joined};
            m_feed.redrawn = {m_feed.piece, m_beforePiece, m_pieceFont, font};
            m_pieceFont = m_font = m_previous = font;
            return;
        }
        // None does: the piece is drawn as though no form were asked, and
        // none is asked again.
        m_pieceJoined = false;
        if (has) {
            m_font = m_pieceFont;
            return;
        }
    }
    if (const int next = m_choice.PieceFamily(piece, m_pieceWithTables); next >= 0) {
        const Font font{Source::Other, next};
        m_feed.redrawn = {m_feed.piece, m_beforePiece, m_pieceFont, font};
        m_pieceFont = m_font = m_previous = font;
        return;
    }
    // No family has the piece whole with the cluster under way: it ends
    // before that cluster, drawn from the first family that has its whole
    // clusters, and the cluster starts a piece of its own.
    if (m_wholeFont != m_pieceFont)
        m_feed.redrawn = {m_feed.piece, m_beforePiece, m_pieceFont, m_wholeFont};
    m_previous = m_wholeFont;
    m_feed.piece = -1;
    m_font = Decide();
    StartPiece();
}

void ClusterFonts::EndCluster()
{
    m_previous = m_font;
    if (m_feed.piece < 0)
        return;
    ++m_feed.clusters;
    m_feed.clusterEnded = true;
    m_wholeFont = m_pieceFont;
    keepFew(m_pieceGlyphs, m_glyphs, m_pieceGlyphsSorted);
    if (m_pieceJoined)
        keepFew(m_pieceForms, m_forms, m_pieceFormsSorted);
}

std::vector<ClusterFonts::Cluster> ClusterFonts::OfBlock(QStringView text,
                                                         const std::vector<DefaultFrom>& defaults,
                                                         const std::shared_ptr<CharacterFamilies>& families)
{
    std::vector<Cluster> clusters;
    ClusterFonts fonts(defaults.empty() ? 0 : defaults.front().family, families);
    // The piece of a word each cluster is in (-1 for none), and the font of
    // each piece, as the later letters of its word leave it.
    std::vector<int> pieceOf;
    std::vector<Font> pieceFonts;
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
            fonts.SetLanguage(nextDefault->language);
        }
        if (fonts.Take(c)) {
            clusters.push_back({at, at, {}, fonts.m_style});
            pieceOf.push_back(-1);
        }
        at += QChar::requiresSurrogates(c) ? 2 : 1;
        clusters.back().end = at;
        clusters.back().font = fonts.Current();
        pieceOf.back() = fonts.m_feed.piece;
        if (fonts.m_feed.redrawn.piece >= 0)
            pieceFonts[std::size_t(fonts.m_feed.redrawn.piece)] = fonts.m_feed.redrawn.to;
        if (fonts.m_feed.piece >= 0) {
            pieceFonts.resize(std::max(pieceFonts.size(), std::size_t(fonts.m_feed.piece) + 1));
            pieceFonts[std::size_t(fonts.m_feed.piece)] = fonts.m_pieceFont;
        }
        if (!scriptSeen && !hasNoScript(c)) {
            scriptSeen = true;
            leading = clusters.size() - 1;
            firstItem = fonts.m_itemScript;
        }
    });
    for (std::size_t index = 0; index < clusters.size(); ++index) {
        if (pieceOf[index] >= 0)
            clusters[index].font = pieceFonts[std::size_t(pieceOf[index])];
    }
    // The clusters that lead the block have no script: they are of no word.
    if (!scriptSeen || leading == 0 || !ScriptTable::Needs(firstItem, ScriptTable::Need::TakenByGsub))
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
            fonts.m_ideographs = ScriptOrders::IdeographsIn(from->language);
        }
        fonts.m_followsAlike = index > 0 && fonts.m_default == defaultBefore && fonts.m_style == styleBefore;
        fonts.m_previous = index > 0 ? clusters[index - 1].font : Font();
        fonts.m_glyphs.clear();
        fonts.m_drawsNothing = true;
        GraphemeClusters alone;
        PageTextCharacters::EachCodePoint(text.mid(cluster.start, cluster.end - cluster.start),
                                          [&](char32_t c) {
                                              alone.Starts(c);
                                              fonts.m_drawsNothing = fonts.m_drawsNothing && DrawsNothing(c);
                                              if (TakesAGlyph(c))
                                                  fonts.m_glyphs.push_back(c);
                                          });
        fonts.m_shownAsEmoji = alone.ShownAsEmoji();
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
        QString language = PageLanguage::OfText(format, block);
        if (defaults.empty() || family != defaults.back().family || style != defaults.back().style ||
            language != defaults.back().language)
            defaults.push_back({defaults.empty() ? 0 : fragment.position() - block.position(), family, style,
                                std::move(language)});
    }
    if (defaults.empty())
        defaults.push_back({0, ownFamily,
                            InstalledFonts::Style::Of(documentFont.weight(), documentFont.italic()),
                            PageLanguage::OfBlock(block)});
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
