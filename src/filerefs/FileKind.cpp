/*
 * Looks a file up in Qt's MIME database and gives the matched type's comment, which Qt translates
 * to the locale's language when it can.
 */
#include "filerefs/FileKind.h"

#include <QMimeDatabase>

namespace krax::filerefs {

QString KindOfFile(const platform::FolderItem& file)
{
    const QMimeDatabase database;
    const QMimeType type = file.exists()
                               ? database.mimeTypeForFile(file.path())
                               : database.mimeTypeForFile(file.path(), QMimeDatabase::MatchExtension);
    return type.comment();
}

} // namespace krax::filerefs
