#include "controls/networkpage/NetworkPageRebuilder.h"

#include "controls/networkpage/CodePageReferences.h"
#include "controls/networkpage/PageEventReader.h"
#include "controls/networkpage/RebuiltPageWriter.h"
#include "controls/networkpage/StartTagBounds.h"

#include <QString>

#include <algorithm>

namespace krax::controls {
namespace {

// The bytes of the page as received that `rest` of it as read stands for:
// each replacement character there was a byte that is no UTF-8 (or, rarely,
// a few of them, or one sent as such), counted as one.
qsizetype receivedBytes(QByteArrayView rest)
{
    static constexpr QByteArrayView kReplacement("\xEF\xBF\xBD");
    qsizetype replaced = 0;
    for (qsizetype at = rest.indexOf(kReplacement); at >= 0; at = rest.indexOf(kReplacement, at + 3))
        ++replaced;
    return rest.size() - replaced * (kReplacement.size() - 1);
}

} // namespace

QByteArray NetworkPageRebuilder::Rebuild(QByteArrayView page, const Limits& limits)
{
    qsizetype unitsSpent = 0;
    return Rebuild(page, limits, unitsSpent);
}

QByteArray NetworkPageRebuilder::Rebuild(QByteArrayView page, const Limits& limits, qsizetype& unitsSpent)
{
    // Bytes that are no UTF-8 become replacement characters: libxml2 would
    // otherwise read the rest of the page in another encoding. A zero byte is
    // no text, and would end the parse.
    QString text = QString::fromUtf8(page);
    text.remove(QChar(u'\0'));
    const QByteArray bounded = StartTagBounds::Bounded(CodePageReferences::Resolved(text.toUtf8()));
    RebuiltPageWriter writer(limits);
    PageEventReader reader(writer);
    const std::optional<qsizetype> stoppedAt = reader.Read(bounded);
    writer.EndPage(
        stoppedAt ? receivedBytes(QByteArrayView(bounded).sliced(std::min(*stoppedAt, bounded.size()))) : 0);
    unitsSpent = writer.UnitsSpent();
    return writer.Page();
}

QByteArray NetworkPageRebuilder::NothingShown(qsizetype receivedBytes)
{
    RebuiltPageWriter writer((Limits()));
    writer.EndPage(std::max<qsizetype>(receivedBytes, 1));
    return writer.Page();
}

QByteArray NetworkPageRebuilder::Rebuild(QByteArrayView page)
{
    return Rebuild(page, Limits());
}

QString NetworkPageRebuilder::Rebuild(const QString& page)
{
    return QString::fromUtf8(Rebuild(QByteArrayView(page.toUtf8())));
}

} // namespace krax::controls
