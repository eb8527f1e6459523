#pragma once

#include "platform/FolderItem.h"

#include <QImage>

#include <optional>

// The icons of files and folders as pictures.
namespace krax::foundation::FolderItemExtension {

// The routes of IconTVX. They stand for the different native icon services
// of other desktops; here all but the thumbnail draw the same icon:
//   - a bundle folder (one whose information dictionary names an icon file,
//     the running program included): that file in its resources folder (the
//     ".icns" form when the name has no extension, or a ".png" (with its "@2x"
//     twin) or ".svg" of that name);
//   - anything else: the desktop theme's icon for its kind (MIME type), else
//     the style's generic file or folder icon.
inline constexpr qint32 kIconRouteDefault = -1; // the workspace icon, route 3
inline constexpr qint32 kIconRouteIconServices = 1;
inline constexpr qint32 kIconRouteFileIcon = 2;
inline constexpr qint32 kIconRouteWorkspace = 3;
inline constexpr qint32 kIconRouteThumbnail = 4; // a picture file's own picture; else route 3
// Any other value takes the icon-family route.

// The icon of a file or folder as a picture of size by size pixels, with
// transparency where the icon has none drawn, the icon scaled to fit and
// centred. None for a missing item, a size below 1, when there is no icon
// (no application object to draw with, no theme and no style), and on the
// thumbnail route only when route 3 gives none. `flag` is handed on by the
// thumbnail route and changes nothing. Needs the GUI thread.
std::optional<QImage> IconTVX(const platform::FolderItem& file, qint32 size, bool flag, qint32 route);

} // namespace krax::foundation::FolderItemExtension
