#pragma once

#include "platform/FolderItem.h"

#include <QByteArray>
#include <QString>

#include <optional>

// Linux stand-ins for the two opaque descriptions of a file that desktop
// systems keep: relocatable save data (an alias record) and the
// security-scoped bookmark text. Linux has neither, so both are inert: the
// file's path plus its device and inode numbers. Security-scoped access
// itself is not built yet.
namespace krax::filerefs::FileLocationData {

// The save data of an existing file: "krax-location-1", NUL, the device
// number, NUL, the inode number, NUL, the absolute path in the file system's
// encoding. Empty when the file cannot be examined.
QByteArray SaveData(const platform::FolderItem& file);

// The file that save data stands for: the stored path while it still holds
// the same device and inode; else the item of the stored path's folder that
// holds them (the file was renamed in its folder); else the stored path when
// something exists there (the file was replaced, e.g. by a safe save). None
// for data that is not save data or when none of these exists.
std::optional<platform::FolderItem> ResolveSaveData(const QByteArray& data);

// The bookmark text in its kind-2 form (save data, as when the
// system does not use security-scoped bookmarks): the file URL,
// "_bookmark:02" and the save data in Base64. Empty when there is no save data.
QString CreateBookmarkDataTVX(const platform::FolderItem& file);

// The file a bookmark text stands for: kind 2 resolves its save data; kind 1
// (native security-scoped data, which this platform never makes) and
// anything else give none.
std::optional<platform::FolderItem> RestoreFileFromBookmarkData(const QString& bookmark);

// The file's URL ("file:///...", percent-encoded).
QString FileURL(const platform::FolderItem& file);

} // namespace krax::filerefs::FileLocationData
