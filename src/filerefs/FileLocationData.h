#pragma once

#include "platform/FolderItem.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The Linux stand-in for the relocatable save data (alias record) that
// desktop systems keep of a file: its identity on its volume (device, inode
// and, where the file system records them, its birth time and the inode's
// generation number) together with its
// path, so that it can be found again after a rename or a move on the same
// volume.
namespace krax::filerefs::FileLocationData {

// The save data of an existing file: "krax-location-3", NUL, the device
// number, NUL, the inode number, NUL, the birth time in nanoseconds since the
// epoch (0 when unknown), NUL, the inode's generation number (-1 when
// unknown), NUL, the absolute path in the file system's encoding. Empty when
// the file cannot be examined. The earlier forms "krax-location-1" (device,
// inode, path) and "krax-location-2" (with the birth time) are still read.
QByteArray SaveData(const platform::FolderItem& file);

// The file that save data stands for, the first of:
//   - the stored path while it still holds the same file;
//   - the item of the stored path's folder that holds it (renamed in place);
//   - the stored path when something exists there (replaced, as by a safe save);
//   - the item that holds it in the folders around the stored place, on the
//     same device: the nearest existing folder of the stored path and up to
//     kSearchLevels of its ancestors, searched breadth first without following
//     links, at most kSearchBudget entries in all (moved on the volume).
// "Holds the same file" means the same device and inode, and the same birth
// time and generation number where both sides know them (an inode number that
// was freed and given to a new file does not count). None for data that is not save data or when none of
// these exists.
std::optional<platform::FolderItem> ResolveSaveData(const QByteArray& data);

inline constexpr int kSearchLevels = 3;
inline constexpr int kSearchBudget = 20000;

// The file's URL ("file:///...", percent-encoded).
QString FileURL(const platform::FolderItem& file);

// The file of a path in absolute (or shell) form: here both are POSIX paths.
// None for a path that is not absolute.
std::optional<platform::FolderItem> FromPosixPath(const QString& path);

// The file of a local file URL; none for anything else.
std::optional<platform::FolderItem> FromURLPath(const QString& text);

} // namespace krax::filerefs::FileLocationData
