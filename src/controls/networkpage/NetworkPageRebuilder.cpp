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

std::optional<QByteArray> rebuilt(QByteArrayView page, const std::atomic<bool>& cancelled,
                                  const NetworkPageRebuilder::Limits& limits,
                                  NetworkPageRebuilder::Spent& spent)
{
    // Each pass goes over the whole page: the rebuild is given up between them.
    const auto going = [&cancelled] { return !cancelled.load(std::memory_order_relaxed); };
    // Bytes that are no UTF-8 become replacement characters: libxml2 would
    // otherwise read the rest of the page in another encoding. A zero byte is
    // no text, and would end the parse.
    QString text = QString::fromUtf8(page);
    if (!going())
        return std::nullopt;
    text.remove(QChar(u'\0'));
    // A form feed is HTML's white space, but no character of XML to libxml2,
    // which drops it: the words it parts would run together.
    text.replace(QChar(u'\f'), QChar(u' '));
    QByteArray utf8 = text.toUtf8();
    text.clear();
    if (!going())
        return std::nullopt;
    const QByteArray resolved = CodePageReferences::Resolved(utf8);
    utf8.clear();
    if (!going())
        return std::nullopt;
    const QByteArray bounded = StartTagBounds::Bounded(resolved);
    if (!going())
        return std::nullopt;
    // The writer is full once cancelled, which stops the reader.
    RebuiltPageWriter writer(limits, &cancelled);
    writer.Reading(bounded);
    PageEventReader reader(writer);
    const std::optional<qsizetype> stoppedAt = reader.Read(bounded);
    if (!going())
        return std::nullopt;
    writer.EndPage(
        stoppedAt ? receivedBytes(QByteArrayView(bounded).sliced(std::min(*stoppedAt, bounded.size()))) : 0);
    spent = {writer.UnitsSpent(), writer.FontLoads()};
    return writer.Page();
}

// Never set: a rebuild that is not to be given up.
const std::atomic<bool> kNeverCancelled = false;

} // namespace

std::optional<QByteArray>
NetworkPageRebuilder::Rebuild(QByteArrayView page, const std::atomic<bool>& cancelled, const Limits& limits)
{
    Spent spent;
    return rebuilt(page, cancelled, limits, spent);
}

std::optional<QByteArray> NetworkPageRebuilder::Rebuild(QByteArrayView page,
                                                        const std::atomic<bool>& cancelled,
                                                        const Limits& limits, Spent& spent)
{
    return rebuilt(page, cancelled, limits, spent);
}

std::optional<QByteArray> NetworkPageRebuilder::Rebuild(QByteArrayView page,
                                                        const std::atomic<bool>& cancelled)
{
    return Rebuild(page, cancelled, Limits());
}

QByteArray NetworkPageRebuilder::Rebuild(QByteArrayView page, const Limits& limits, qsizetype& unitsSpent)
{
    Spent spent;
    QByteArray shown = *rebuilt(page, kNeverCancelled, limits, spent);
    unitsSpent = spent.units;
    return shown;
}

QByteArray NetworkPageRebuilder::Rebuild(QByteArrayView page, const Limits& limits)
{
    qsizetype unitsSpent = 0;
    return Rebuild(page, limits, unitsSpent);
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
