/*
 * Writes and checks the message that carries a launch's paths. The sender calls encode; the
 * receiver passes the header to bodySize, waits for that many bytes, then gives them to
 * decodeBody. Both ends share the magic, format version and stream version.
 */
#include "platform/DocumentChannelMessage.h"

#include <QDataStream>
#include <QIODevice>

namespace krax::platform::DocumentChannelMessage {
namespace {

constexpr quint32 kMagic = 0x4B524458; // "KRDX"
constexpr quint32 kFormatVersion = 1;
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_0;

} // namespace

bool isAbsolutePath(const QString& path)
{
    return path.startsWith(QLatin1Char('/')) && !path.contains(QChar(u'\0'));
}

// Checks neither the paths nor the total size; DocumentChannel::Forward does both. For "/a" the
// body is 4 bytes of count, 4 of length and 4 of UTF-16, so 24 bytes with the header.
QByteArray encode(const QStringList& absolutePaths)
{
    QByteArray body;
    QDataStream bodyStream(&body, QIODevice::WriteOnly);
    bodyStream.setVersion(kStreamVersion);
    bodyStream << static_cast<quint32>(absolutePaths.size());
    for (const QString& path : absolutePaths)
        bodyStream << path;

    QByteArray message;
    QDataStream stream(&message, QIODevice::WriteOnly);
    stream.setVersion(kStreamVersion);
    stream << kMagic << kFormatVersion << static_cast<quint32>(body.size());
    message.append(body);
    return message;
}

std::optional<quint32> bodySize(const QByteArray& header)
{
    QDataStream stream(header);
    stream.setVersion(kStreamVersion);
    quint32 magic = 0;
    quint32 version = 0;
    quint32 size = 0;
    // A header under 12 bytes leaves the status not Ok, so it is refused below.
    stream >> magic >> version >> size;
    if (stream.status() != QDataStream::Ok || magic != kMagic || version != kFormatVersion ||
        size > kMaxBodySize)
        return std::nullopt;
    return size;
}

// The list is read by hand: QDataStream's own reading of a list reserves
// room for as many entries as the message claims before it has read one.
std::optional<QStringList> decodeBody(const QByteArray& body)
{
    QDataStream stream(body);
    stream.setVersion(kStreamVersion);
    quint32 count = 0;
    stream >> count;
    // Each entry takes at least its four-byte length.
    if (stream.status() != QDataStream::Ok || count > body.size() / sizeof(quint32))
        return std::nullopt;
    QStringList paths;
    // The check above bounds this: a 12-byte body can claim at most 3 entries.
    paths.reserve(count);
    for (quint32 i = 0; i < count; ++i) {
        QString path;
        stream >> path;
        // Checked per entry, so a path cut short or a relative one refuses the whole list.
        if (stream.status() != QDataStream::Ok || !isAbsolutePath(path))
            return std::nullopt;
        paths.append(path);
    }
    if (!stream.atEnd())
        return std::nullopt;
    return paths;
}

} // namespace krax::platform::DocumentChannelMessage
