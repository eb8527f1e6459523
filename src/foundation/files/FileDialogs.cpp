/*
 * Turns the callers' options into panel requests, runs them through the modal seam and converts
 * the answered paths to folder items. GetOpenFileSW narrows GetOpenMasterDialogTVX to a single
 * file, and GetSaveFileTVX does likewise for GetSaveMasterDialogtVX. Both kinds of panel take
 * their extension filter and its label from the same two helpers. Each call blocks until the panel
 * is closed.
 */
#include "foundation/files/FileDialogs.h"

#include "foundation/files/FileNames.h"
#include "platform/ModalSeam.h"

namespace krax::foundation::FolderItemExtension {
namespace {

// The suggested name made to fit in a file name. The extension (from the last
// dot on) is kept whole and the part before it is cut on a character
// boundary; a name whose extension alone is too long is cut as a whole.
QString fittedSaveName(const QString& name)
{
    // A name that starts with its only dot, such as ".profile", counts as all extension: the part
    // before the dot is empty and the name comes back unchanged if it fits.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return LeftUtf8Bytes(name, kMaxFileNameBytes);
    const QString extension = name.mid(dot);
    const qsizetype extensionBytes = Utf8Length(extension);
    // Equality belongs here too, since an extension that fills the whole limit would leave no
    // bytes for the part before it.
    if (extensionBytes >= kMaxFileNameBytes)
        return LeftUtf8Bytes(name, kMaxFileNameBytes);
    // The limit is in UTF-8 bytes, not characters. For "report.txt" the extension takes 4 bytes,
    // so "report" may use up to kMaxFileNameBytes - 4; a letter such as "é" uses two of them.
    return LeftUtf8Bytes(QStringView(name).left(dot), kMaxFileNameBytes - extensionBytes) + extension;
}

// What the panel calls the file types it offers: their display names, in order.
QString TypeNameOfFileTypes(const QList<FileType>& types)
{
    QStringList names;
    for (const FileType& type : types) {
        // A type without a display name is left out of the label only; its extensions still reach
        // the filter through ExtensionsFromFileTypes.
        if (!type.name.isEmpty())
            names.append(type.name);
    }
    return names.join(QStringLiteral(", "));
}

} // namespace

QStringList ExtensionsFromFileTypes(const QList<FileType>& types)
{
    QStringList extensions;
    for (const FileType& type : types) {
        for (const QString& entry : type.extensions.split(QLatin1Char(';'))) {
            // Trimming comes before the dot test, so that a blank in front does not hide the dot.
            // The text ".png; .tar.gz;" gives "png", "tar.gz" and "", the last from the closing
            // semicolon.
            QString extension = entry.trimmed();
            if (extension.startsWith(QLatin1Char('.')))
                extension.remove(0, 1);
            extensions.append(extension);
        }
    }
    return extensions;
}

QList<platform::FolderItem> GetOpenMasterDialogTVX(const FolderDialogOptionsTVX& options)
{
    platform::OpenPanelRequest request;
    request.title = options.Title;
    request.message = options.Prompt;
    request.confirmLabel = QStringLiteral("Choose");
    request.chooseFiles = options.AllowFileSelection;
    request.chooseFolders = options.AllowFolderSelection;
    request.allowMultiple = options.AllowMultipleSelection;
    request.showHidden = options.ShowInvisibleFiles;
    request.browsePackages = options.AllowOpeningPackages;
    request.extensions = ExtensionsFromFileTypes(options.FilterExtensions);
    request.typeName = TypeNameOfFileTypes(options.FilterExtensions);
    // The panel is pointed at the start folder even when it does not exist;
    // the panel then opens where it likes.
    if (options.StartDirectory)
        request.startFolder = options.StartDirectory->path();

    QList<platform::FolderItem> chosen;
    for (const QString& path : platform::ModalSeam::current().runOpenPanel(request)) {
        // An empty path names no item, so it is dropped here; a list of nothing but empty paths
        // reads to callers as a cancelled panel.
        if (!path.isEmpty())
            chosen.append(platform::FolderItem(path));
    }
    return chosen;
}

std::optional<platform::FolderItem> GetOpenFileSW(const QString& title, const QString& prompt,
                                                  const std::optional<platform::FolderItem>& startFolder,
                                                  const QList<FileType>& types)
{
    FolderDialogOptionsTVX options;
    options.AllowFileSelection = true;
    options.AllowFolderSelection = false;
    options.AllowMultipleSelection = false;
    options.AllowOpeningPackages = false;
    options.ShowInvisibleFiles = false;
    options.Title = title;
    options.Prompt = prompt;
    options.StartDirectory = startFolder;
    options.FilterExtensions = types;
    const QList<platform::FolderItem> chosen = GetOpenMasterDialogTVX(options);
    if (chosen.isEmpty())
        return std::nullopt;
    // Multiple selection is switched off above, so the first item is the user's choice.
    return chosen.first();
}

std::optional<platform::FolderItem>
GetSaveMasterDialogtVX(const QString& title, const QString& message, const QString& suggestedName,
                       const std::optional<platform::FolderItem>& startFolder, bool showHiddenFiles,
                       bool openPackages, const QList<FileType>& types)
{
    platform::SavePanelRequest request;
    request.title = title;
    request.message = message;
    request.confirmLabel = QStringLiteral("Save");
    request.suggestedName = fittedSaveName(suggestedName);
    request.showHidden = showHiddenFiles;
    request.browsePackages = openPackages;
    request.canCreateFolders = true;
    request.allowOtherTypes = true;
    request.extensions = ExtensionsFromFileTypes(types);
    request.typeName = TypeNameOfFileTypes(types);
    // Unlike the open panel, this one gets no start folder at all when the given one is missing.
    if (startFolder && startFolder->exists())
        request.startFolder = startFolder->path();

    const std::optional<QString> chosen = platform::ModalSeam::current().runSavePanel(request);
    if (!chosen || chosen->isEmpty())
        return std::nullopt;
    // The path is taken as the panel gives it: no extension is added here, and whether something
    // already lies there is not looked at.
    return platform::FolderItem(*chosen);
}

std::optional<platform::FolderItem> GetSaveFileTVX(const QString& title, const QString& message,
                                                   const QString& suggestedName,
                                                   const std::optional<platform::FolderItem>& startFolder,
                                                   const QList<FileType>& types)
{
    return GetSaveMasterDialogtVX(title, message, suggestedName, startFolder, false, false, types);
}

} // namespace krax::foundation::FolderItemExtension
