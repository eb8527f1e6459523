#include "controls/networkpage/NetworkPageRebuilder.h"

#include "controls/networkpage/CodePageReferences.h"
#include "controls/networkpage/PageEventReader.h"
#include "controls/networkpage/RebuiltPageWriter.h"
#include "controls/networkpage/StartTagBounds.h"

#include <QString>

namespace krax::controls {

QByteArray NetworkPageRebuilder::Rebuild(QByteArrayView page, const Limits& limits)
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
    writer.EndPage(stoppedAt ? bounded.size() - *stoppedAt : 0);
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
