#pragma once

#include <QByteArray>
#include <QStringList>

#include <optional>

// The one message a later launch sends on the document channel: a magic
// number, a format version, the length of the body and the body, each number
// a big-endian quint32 and the body a QDataStream list of absolute paths. A
// list that arrived whole is acknowledged with one byte.
namespace krax::platform::DocumentChannelMessage {

constexpr qint64 kHeaderSize = 3 * sizeof(quint32);
// Room for a command line of the usual largest size (2 MiB of arguments)
// naming absolute paths, each stored as UTF-16 after its length: twenty
// thousand paths of two hundred characters fit. A larger claim is not ours,
// and a later launch with more to say runs on its own instead.
constexpr quint32 kMaxBodySize = 8 * 1024 * 1024;
constexpr qint64 kMaxSize = kHeaderSize + kMaxBodySize;
constexpr char kReceived = 'K';

// Only real file-system paths: QDir would also call a resource path absolute,
// and a NUL would cut the path short when it reaches the system.
bool isAbsolutePath(const QString& path);

QByteArray encode(const QStringList& absolutePaths);

// The size of the body that follows a header of ours; none when the header
// is someone else's, of another version or claims too much.
std::optional<quint32> bodySize(const QByteArray& header);

// The list of paths, or none when the body is not a well-formed list of
// absolute paths with nothing after it.
std::optional<QStringList> decodeBody(const QByteArray& body);

} // namespace krax::platform::DocumentChannelMessage
