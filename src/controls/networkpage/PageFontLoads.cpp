#include "controls/networkpage/PageFontLoads.h"

#include "controls/networkpage/ClusterFonts.h"
#include "controls/networkpage/FontlessText.h"
#include "controls/networkpage/PageLanguage.h"
#include "fonts/InstalledFonts.h"
#include "fonts/MissingGlyphFont.h"

#include <QAbstractTextDocumentLayout>
#include <QFontInfo>
#include <QGlyphRun>
#include <QSet>
#include <QTextDocument>
#include <QTextLayout>
#include <QVariant>

#include <algorithm>
#include <utility>

namespace krax::controls {
namespace {

// A page read in only to be looked through: it names nothing that is loaded.
class LookedThrough : public QTextDocument
{
public:
    LookedThrough() = default;

protected:
    QVariant loadResource(int, const QUrl&) override { return {}; }
};

// Wide enough for any block on one line: the fonts do not depend on where
// lines break.
constexpr qreal kOneLine = 1 << 24;

// The faces a font made weighs as, with those installed.
qsizetype fontWeight()
{
    return qsizetype(std::max(0, fonts::InstalledFonts::FaceCount())) + PageFontLoads::kMakingWeighsAsFaces;
}

} // namespace

bool PageFontLoads::LoadedAhead(qsizetype fontLoads)
{
    return fontLoads * fontWeight() > kFacesPerTurn;
}

qsizetype PageFontLoads::PerTurn()
{
    return std::max<qsizetype>(1, kFacesPerTurn / fontWeight());
}

PageFontLoads::PageFontLoads(const QByteArray& page, const QTextDocument& view, const QFont& font)
    : m_document(std::make_unique<LookedThrough>())
    , m_device(view.documentLayout() ? view.documentLayout()->paintDevice() : nullptr)
{
    m_document->setDefaultFont(font);
    m_document->setDefaultStyleSheet(view.defaultStyleSheet());
    // Never laid out: a document without a page size lays nothing out.
    m_document->setPageSize(QSizeF(0, 0));
    // The fonts the marks name are made here, each before the first layout
    // that meets it, a few at each turn. The page is read in as the view
    // reads it, the languages of its blocks known before it is marked.
    FontlessText::ReadIn(
        *m_document,
        [&] {
            m_document->setHtml(QString::fromUtf8(page));
            PageLanguage::ReadIn(*m_document, page);
        },
        FontlessText::Make::Later);
    m_block = m_document->begin();
    // Marking the page made the default font at its size (its family asked
    // of it): a font like any other, made in the turn that reads the page in.
    m_ownFamily = fonts::InstalledFonts::IndexOf(QFontInfo(m_document->defaultFont()).family());
    ++m_madeAsRead;
    // The formats that name a family of their own (monospaced text) had a
    // font made as the page was marked, to learn which family each list of
    // families resolves to (ClusterFonts::FamilyProbe): one for each list,
    // made in the turn that reads the page in too, and held, so that the view marking
    // the page again finds it made. The fonts of those formats themselves
    // are made in the turns, as any other.
    QSet<QString> probed;
    for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.hasProperty(QTextFormat::FontFamilies) ||
                (format.fontStyleStrategy() & QFont::NoFontMerging))
                continue;
            const QFont probe = ClusterFonts::FamilyProbe(format, m_document->defaultFont());
            if (probed.contains(probe.key()))
                continue;
            probed.insert(probe.key());
            QFontInfo(probe).family();
            m_formatFonts.append(probe);
            ++m_madeAsRead;
        }
    }
}

PageFontLoads::~PageFontLoads() = default;

void PageFontLoads::NextBlock()
{
    m_block = m_block.next();
    m_at = 0;
    m_script = QChar::Script_Common;
    m_lastLetter = {};
}

qsizetype PageFontLoads::LoadsOf(const QTextCharFormat& format, bool take)
{
    // The font the format asks for, but for its families, and its place
    // against the line: a subscript or superscript takes the font at a
    // smaller size besides. Underlined, struck out or overlined, text is
    // drawn from the same font, with lines of the layout's own. A face the
    // marks ask for by its style name is a font of its own.
    QFont font = format.font();
    const QStringList families = format.fontFamilies().toStringList();
    font.setFamilies({});
    font.setUnderline(false);
    font.setStrikeOut(false);
    font.setOverline(false);
    const quint64 style = qHash(font.key(), 0);
    const bool shifted = format.verticalAlignment() == QTextCharFormat::AlignSubScript ||
                         format.verticalAlignment() == QTextCharFormat::AlignSuperScript;
    const QString named = families.isEmpty() ? QString() : families.front();
    const int family = families.isEmpty()                           ? m_ownFamily
                       : named == fonts::MissingGlyphFont::Family() ? ClusterFonts::kBoxFamily
                                                                    : fonts::InstalledFonts::IndexOf(named);
    return m_loads.Alone(style, family, take) + (shifted ? m_loads.Alone(style + 1, family, take) : 0);
}

void PageFontLoads::LoadNext()
{
    const qsizetype perTurn = PerTurn();
    qsizetype loads = 0;
    qsizetype looked = 0;
    while (m_block.isValid()) {
        // Laid out from the last letter before where the turn goes on in
        // the block, the rest of the block is itemised as it is in the
        // block: the engine gives characters common to all scripts, and
        // marks, the script of the letter before them.
        const int from = std::min(m_lastLetter.place, m_at);
        // The end of the stretch whose fonts were met, where any were.
        int through = -1;
        for (QTextBlock::iterator it = m_block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int start = fragment.position() - m_block.position();
            const int end = start + fragment.length();
            if (end <= m_at)
                continue;
            const QTextCharFormat format = fragment.charFormat();
            const QString text = fragment.text();
            // Whether the fragment's fonts were asked for: a font is made
            // once, whatever the scripts it draws.
            bool asked = false;
            bool met = false;
            bool enough = false;
            int at = m_at - start;
            while (at < text.size()) {
                if (looked >= kCharactersPerTurn || loads >= perTurn) {
                    enough = true;
                    break;
                }
                const int place = start + at;
                char32_t character = text.at(at).unicode();
                if (text.at(at).isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate())
                    character = QChar::surrogateToUcs4(text.at(at), text.at(at + 1));
                const int length = character > 0xFFFF ? 2 : 1;
                const QChar::Script own = QChar::script(character);
                const bool mark = QChar::isMark(character);
                const bool letter = own > QChar::Script_Common && !(mark && m_script > QChar::Script_Common);
                const QChar::Script script = letter ? own : m_script;
                if (!asked) {
                    // A turn that met fonts already leaves those that would
                    // take it past its share to the next.
                    const qsizetype more = LoadsOf(format, false);
                    if (more > 0 && loads > 0 && loads + more > perTurn) {
                        enough = true;
                        break;
                    }
                    LoadsOf(format, true);
                    asked = true;
                    loads += more;
                    met = met || more > 0;
                    if (more > 0)
                        m_toMake.push_back(fragment);
                }
                m_script = script;
                if (letter && !mark)
                    m_lastLetter = {fragment, place, length};
                at += length;
                ++looked;
            }
            m_at = start + at;
            if (met)
                through = m_at;
            if (enough) {
                if (through > from)
                    LayOut(m_block, from, through);
                return;
            }
        }
        if (through > from)
            LayOut(m_block, from, through);
        NextBlock();
    }
}

void PageFontLoads::LayOut(const QTextBlock& block, int from, int to)
{
    QString text = block.text().mid(from, to - from);
    // An object (a picture) is laid out without a glyph; a space is its
    // stand-in here, taking the script of the text around it as it does.
    text.replace(QChar::ObjectReplacementCharacter, QChar(u' '));
    QList<QTextLayout::FormatRange> formats;
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const int start = std::max(fragment.position() - block.position(), from);
        const int end = std::min(fragment.position() + fragment.length() - block.position(), to);
        if (start >= end)
            continue;
        // A subscript or superscript takes the font at a smaller size
        // besides.
        formats.append({start - from, end - start, LaidOut(fragment)});
    }
    // The fonts met for the first time, made for text of no script before
    // the layout meets them in an item of any script, and held.
    for (const QTextFragment& fragment : std::exchange(m_toMake, {}))
        m_formatFonts += FontlessText::MadeForNoScript(fragment.charFormat(), m_device);
    QTextLayout layout(text, m_document->defaultFont(), m_device);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(block.textDirection());
    layout.setTextOption(option);
    layout.setFormats(formats);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
        line.setLineWidth(kOneLine);
    layout.endLayout();
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QRawFont font = run.rawFont();
        if (font.isValid() && !m_fonts.contains(font))
            m_fonts.append(font);
    }
}

QTextCharFormat PageFontLoads::LaidOut(const QTextFragment& fragment)
{
    // The format with its font as the page's layout resolves it (in the
    // document's default font, at the heading's size), set whole: a layout
    // of its own resolves a size relative to the default font anew, in its
    // own.
    QTextCharFormat format = fragment.charFormat();
    const QFont font = format.font();
    format.clearProperty(QTextFormat::FontSizeAdjustment);
    format.setFont(font, QTextCharFormat::FontPropertiesAll);
    return format;
}

} // namespace krax::controls
