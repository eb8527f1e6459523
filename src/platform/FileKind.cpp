/*
 * Turns an item's path into a readable kind through Qt's MIME database.
 */
#include "platform/FileKind.h"

#include <QMimeDatabase>

namespace krax::platform {

QString FileKind(const FolderItem& file)
{
    const QMimeDatabase database;
    // MatchExtension goes by the name alone, so a file not created yet still gets a kind.
    const QMimeType type = file.exists()
                               ? database.mimeTypeForFile(file.path())
                               : database.mimeTypeForFile(file.path(), QMimeDatabase::MatchExtension);
    return type.comment();
}

} // namespace krax::platform
