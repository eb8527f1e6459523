#include "controls/networkpage/PageLanguage.h"

#include <QBrush>
#include <QObject>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextFrame>

#include <cstring>

namespace krax::controls {
namespace {

constexpr QByteArrayView kTableStart = "<meta name=\"languages\" content=\"";
constexpr QByteArrayView kTableEnd = "\">";
constexpr QByteArrayView kStyleStart = " style=\"-qt-user-state:";
// The number as the blue of a colour no alpha lets through.
constexpr QByteArrayView kTextStyleStart = " style=\"background-color:rgba(0,0,";
constexpr QByteArrayView kTextStyleEnd = ",0)\"";
static_assert(PageLanguage::kMostLanguages <= 255);
// A block's state: its own language's number, and that of the text after it
// times this.
constexpr int kAfter = PageLanguage::kMostLanguages + 1;
constexpr int kStateDigits = 5;
static_assert(kAfter * kAfter < 100'000);

QByteArray stateNumber(int own, int after)
{
    return QByteArray::number(own + after * kAfter).rightJustified(kStateDigits, '0');
}

// The languages of the page a document was read from, by number, kept on
// its root frame: the document makes a new one as it reads another page,
// and deletes the old one with what it holds.
class Languages : public QObject
{
public:
    Languages(QTextFrame& root, QList<QString> languages)
        : QObject(&root)
        , byNumber(std::move(languages))
    {}

    static const Languages* Of(const QTextDocument& document)
    {
        // Made after the frames of the page's tables, which the root frame
        // holds too.
        const QObjectList& children = document.rootFrame()->children();
        for (auto child = children.crbegin(); child != children.crend(); ++child) {
            if (const auto* languages = dynamic_cast<const Languages*>(*child))
                return languages;
        }
        return nullptr;
    }

    QList<QString> byNumber; // from 0, none
};

} // namespace

const qsizetype PageLanguage::kNumberAt = kStyleStart.size();

int PageLanguage::NumberOf(const QByteArray& language)
{
    if (language.isEmpty())
        return 0;
    const qsizetype known = m_languages.indexOf(language);
    if (known >= 0)
        return int(known) + 1;
    if (m_languages.size() >= kMostLanguages)
        return 0;
    m_languages.append(language);
    return int(m_languages.size());
}

QByteArray PageLanguage::Table() const
{
    if (m_languages.isEmpty())
        return {};
    return kTableStart.toByteArray() + m_languages.join(' ') + kTableEnd.toByteArray();
}

QByteArray PageLanguage::Style(int own)
{
    return kStyleStart.toByteArray() + stateNumber(own, own) + '"';
}

QByteArray PageLanguage::TextStyle(int number)
{
    return kTextStyleStart.toByteArray() + QByteArray::number(number).rightJustified(3, '0') +
           kTextStyleEnd.toByteArray();
}

void PageLanguage::WriteAfter(QByteArray& page, qsizetype at, int own, int after)
{
    std::memcpy(page.data() + at, stateNumber(own, after).constData(), kStateDigits);
}

void PageLanguage::ReadIn(QTextDocument& document, QByteArrayView page)
{
    // The table stands in the head, which is the rebuild's own.
    const QByteArrayView head = page.first(std::max<qsizetype>(page.indexOf("</head>"), 0));
    const qsizetype start = head.indexOf(kTableStart);
    if (start < 0)
        return;
    const qsizetype from = start + kTableStart.size();
    const qsizetype end = head.indexOf(kTableEnd, from);
    if (end < 0)
        return;
    QList<QString> byNumber{QString()};
    for (const QByteArray& language : head.sliced(from, end - from).toByteArray().split(' '))
        byNumber.append(QString::fromLatin1(language));
    new Languages(*document.rootFrame(), std::move(byNumber));
    // A block made of no element of its own goes on in the language of the
    // block before it, where it is a line of the same preformatted text,
    // else takes the language that block says follows it.
    int own = 0;
    int after = 0;
    bool preformatted = false;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const int state = block.userState();
        const bool lines = block.blockFormat().nonBreakableLines();
        if (state >= 0) {
            own = state % kAfter;
            after = state / kAfter;
        } else {
            if (!(lines && preformatted))
                own = after;
            block.setUserState(own + after * kAfter);
        }
        preformatted = lines;
    }
}

QString PageLanguage::OfBlock(const QTextBlock& block)
{
    // A block of a page without languages has no state: its document's
    // frames are not looked through for a table it does not have.
    const int state = block.userState();
    const QTextDocument* document = block.document();
    const Languages* languages = state >= 0 && document ? Languages::Of(*document) : nullptr;
    if (!languages)
        return {};
    return languages->byNumber.value(state % kAfter);
}

QString PageLanguage::OfText(const QTextCharFormat& format, const QTextBlock& block)
{
    // The rebuild writes no other background on text.
    const QBrush background = format.background();
    const QColor colour = background.color();
    if (!format.hasProperty(QTextFormat::BackgroundBrush) || background.style() != Qt::SolidPattern ||
        colour.alpha() != 0 || colour.red() != 0 || colour.green() != 0)
        return OfBlock(block);
    const QTextDocument* document = block.document();
    const Languages* languages = document ? Languages::Of(*document) : nullptr;
    return languages ? languages->byNumber.value(colour.blue()) : QString();
}

} // namespace krax::controls
