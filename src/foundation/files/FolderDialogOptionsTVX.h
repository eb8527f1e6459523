#pragma once

#include "foundation/files/FileType.h"
#include "platform/FolderItem.h"

#include <QList>
#include <QString>

#include <optional>

namespace krax::foundation {

// What the open panel (FolderItemExtension::GetOpenMasterDialogTVX) shows and
// allows. A new record holds the defaults: one file or folder, packages
// closed, hidden files hidden, any type, titled "Open".
struct FolderDialogOptionsTVX
{
    bool AllowMultipleSelection = false;
    bool AllowFolderSelection = true;
    bool AllowFileSelection = true;
    // Packages (folders named "*.app") are browsed like folders; when false a package is one item.
    bool AllowOpeningPackages = false;
    bool ShowInvisibleFiles = false;
    // The folder the panel opens in; none leaves the choice to the panel.
    std::optional<platform::FolderItem> StartDirectory;
    QString Title = QStringLiteral("Open");
    // The explanation shown above the file list.
    QString Prompt;
    // The types that may be chosen; empty: any file.
    QList<FileType> FilterExtensions;
};

} // namespace krax::foundation
