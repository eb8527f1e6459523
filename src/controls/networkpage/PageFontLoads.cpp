#include "controls/networkpage/PageFontLoads.h"

#include "controls/networkpage/FontlessText.h"
#include "platform/InstalledFonts.h"

#include <QAbstractTextDocumentLayout>
#include <QGlyphRun>
#include <QTextDocument>
#include <QTextLayout>
#include <QVariant>

#include <algorithm>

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

// What tells one font the engine loads from another: the format's font
// (its families, size, weight, slant and style name) and the script.
QString fontKey(const QString& font, QChar::Script script)
{
    return font + QChar(u'\x1f') + QString::number(int(script));
}

} // namespace

bool PageFontLoads::LoadedAhead(qsizetype fontLoads)
{
    return fontLoads * qsizetype(platform::InstalledFonts::FaceCount()) > kFacesPerTurn;
}

qsizetype PageFontLoads::PerTurn()
{
    return std::max<qsizetype>(1, kFacesPerTurn / std::max(1, platform::InstalledFonts::FaceCount()));
}

PageFontLoads::PageFontLoads(const QByteArray& page, const QTextDocument& view)
    : m_document(std::make_unique<LookedThrough>())
    , m_device(view.documentLayout() ? view.documentLayout()->paintDevice() : nullptr)
{
    m_document->setDefaultFont(view.defaultFont());
    m_document->setDefaultStyleSheet(view.defaultStyleSheet());
    // Never laid out: a document without a page size lays nothing out.
    m_document->setPageSize(QSizeF(0, 0));
    FontlessText::ReadIn(*m_document, [&] { m_document->setHtml(QString::fromUtf8(page)); });
    m_block = m_document->begin();
}

PageFontLoads::~PageFontLoads() = default;

void PageFontLoads::LoadNext()
{
    const qsizetype perTurn = PerTurn();
    qsizetype met = 0;
    for (; m_block.isValid(); m_block = m_block.next(), m_at = 0) {
        // The script the engine gives the text here, as it itemises the
        // block: characters common to all scripts, and marks, take that of
        // the letter before them (those that lead the block, the script of
        // none here).
        QChar::Script script = QChar::Script_Common;
        // The last letter before m_at: laid out from there, the rest of the
        // block is itemised as it is in the block.
        int from = 0;
        // The end of the last fragment past m_at that met a font.
        int through = m_at;
        for (QTextBlock::iterator it = m_block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int start = fragment.position() - m_block.position();
            const int end = start + fragment.length();
            const QTextCharFormat format = fragment.charFormat();
            const QString key = format.font().key() + QChar(u'\x1e') +
                                format.fontFamilies().toStringList().join(QChar(u'\x1e')) + QChar(u'\x1e') +
                                QString::number(int(format.verticalAlignment()));
            const QString text = fragment.text();
            for (int at = 0; at < text.size();) {
                const int place = start + at;
                char32_t character = text.at(at).unicode();
                if (text.at(at).isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate())
                    character = QChar::surrogateToUcs4(text.at(at), text.at(at + 1));
                at += character > 0xFFFF ? 2 : 1;
                const QChar::Script own = QChar::script(character);
                const bool mark = QChar::isMark(character);
                if (own > QChar::Script_Common && !(mark && script > QChar::Script_Common)) {
                    script = own;
                    if (place < m_at && !mark)
                        from = place;
                }
                if (place >= m_at && !m_met.contains(fontKey(key, script))) {
                    m_met.insert(fontKey(key, script));
                    ++met;
                    through = end;
                }
            }
            if (met >= perTurn && end > m_at) {
                LayOut(m_block, std::min(from, m_at), through);
                m_at = through;
                if (end >= m_block.length() - 1) {
                    m_block = m_block.next();
                    m_at = 0;
                }
                return;
            }
        }
        if (through > m_at)
            LayOut(m_block, std::min(from, m_at), through);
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
        // The format with its font as the page's layout resolves it (in the
        // document's default font, at the heading's size), set whole: a
        // layout of its own resolves a size relative to the default font
        // anew, in its own. A subscript or superscript takes the font at a
        // smaller size besides.
        QTextCharFormat format = fragment.charFormat();
        const QFont font = format.font();
        format.clearProperty(QTextFormat::FontSizeAdjustment);
        format.setFont(font, QTextCharFormat::FontPropertiesAll);
        formats.append({start - from, end - start, format});
    }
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

} // namespace krax::controls
