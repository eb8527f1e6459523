#include "controls/networkpage/PageFontLoads.h"

#include "controls/networkpage/FontlessText.h"
#include "platform/InstalledFonts.h"

#include <QAbstractTextDocumentLayout>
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

bool PageFontLoads::LoadNext()
{
    const qsizetype perTurn = PerTurn();
    qsizetype met = 0;
    for (; m_block.isValid(); m_block = m_block.next(), m_at = 0) {
        // The script of the text before, which the characters common to all
        // scripts take (those that lead the block, the script of none).
        QChar::Script script = QChar::Script_Common;
        // The end of the last fragment past m_at that met a font.
        int through = m_at;
        for (QTextBlock::iterator it = m_block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int end = fragment.position() + fragment.length() - m_block.position();
            const bool counted = end > m_at;
            const QFont font = fragment.charFormat().font();
            const QString key = font.key() + QChar(u'\x1e') + font.families().join(QChar(u'\x1e'));
            const QString text = fragment.text();
            for (auto at = text.cbegin(); at != text.cend();) {
                char32_t character = at->unicode();
                if (at->isHighSurrogate() && at + 1 != text.cend() && (at + 1)->isLowSurrogate()) {
                    character = QChar::surrogateToUcs4(*at, *(at + 1));
                    ++at;
                }
                ++at;
                const QChar::Script own = QChar::script(character);
                if (own != QChar::Script_Common && own != QChar::Script_Inherited)
                    script = own;
                if (counted && !m_met.contains(fontKey(key, script))) {
                    m_met.insert(fontKey(key, script));
                    ++met;
                    through = end;
                }
            }
            if (met >= perTurn) {
                LayOut(m_block, m_at, through);
                m_at = through;
                if (end >= m_block.length() - 1) {
                    m_block = m_block.next();
                    m_at = 0;
                }
                return m_block.isValid();
            }
        }
        if (through > m_at)
            LayOut(m_block, m_at, through);
    }
    return false;
}

void PageFontLoads::LayOut(const QTextBlock& block, int from, int to) const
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
        // The font as the page's layout resolves it (in the document's
        // default font, at the heading's size), set whole.
        QTextCharFormat format;
        format.setFont(fragment.charFormat().font(), QTextCharFormat::FontPropertiesAll);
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
}

} // namespace krax::controls
