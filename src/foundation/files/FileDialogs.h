#pragma once

#include "foundation/files/FileType.h"
#include "foundation/files/FolderDialogOptionsTVX.h"
#include "platform/FolderItem.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <concepts>
#include <optional>

// The open and save panels through which the user picks every file the
// program opens or saves. They run application-modal through the modal seam
// and return when the user has confirmed or cancelled; cancelling answers an
// empty list or none.
namespace krax::foundation::FolderItemExtension {

// The bare extensions of the file types, in order: each type's extensions
// text is split at ";", each entry is trimmed of blanks and loses one leading
// dot. Entries are not checked further, so an empty entry stays as "".
QStringList ExtensionsFromFileTypes(const QList<FileType>& types);

// Shows the open panel as the options say (confirm button "Choose") and
// answers the chosen items in the order the panel reports them; empty when
// the user cancelled or confirmed nothing.
QList<platform::FolderItem> GetOpenMasterDialogTVX(const FolderDialogOptionsTVX& options);

// One existing file (never a folder) of the given types, or none.
std::optional<platform::FolderItem> GetOpenFileSW(const QString& title, const QString& prompt,
                                                  const std::optional<platform::FolderItem>& startFolder,
                                                  const QList<FileType>& types);
template <std::convertible_to<FileType>... Types>
std::optional<platform::FolderItem> GetOpenFileSW(const QString& title, const QString& prompt,
                                                  const std::optional<platform::FolderItem>& startFolder,
                                                  const Types&... types)
{
    return GetOpenFileSW(title, prompt, startFolder, QList<FileType>{FileType(types)...});
}

// Shows the save panel (confirm button "Save", folders can be created, names
// with other extensions are accepted) and answers the place the user chose,
// which need not exist yet, or none. An empty title or message leaves the
// panel's own; the suggested name is cut to fit in a file name, keeping its
// extension; a start folder that does not exist is ignored.
std::optional<platform::FolderItem>
GetSaveMasterDialogtVX(const QString& title, const QString& message, const QString& suggestedName,
                       const std::optional<platform::FolderItem>& startFolder, bool showHiddenFiles,
                       bool openPackages, const QList<FileType>& types);

// The save panel with hidden files hidden and packages closed.
std::optional<platform::FolderItem> GetSaveFileTVX(const QString& title, const QString& message,
                                                   const QString& suggestedName,
                                                   const std::optional<platform::FolderItem>& startFolder,
                                                   const QList<FileType>& types);
template <std::convertible_to<FileType>... Types>
std::optional<platform::FolderItem>
GetSaveFileTVX(const QString& title, const QString& message, const QString& suggestedName,
               const std::optional<platform::FolderItem>& startFolder, const Types&... types)
{
    return GetSaveFileTVX(title, message, suggestedName, startFolder, QList<FileType>{FileType(types)...});
}

} // namespace krax::foundation::FolderItemExtension
