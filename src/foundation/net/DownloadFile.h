#pragma once

#include "platform/FolderItem.h"

#include <QByteArray>
#include <QFile>

#include <optional>

namespace krax::foundation {

// The body of a download on its way into the user's file. It is written as it
// arrives to a temporary file beside the destination, which takes the
// destination's place only when commit() is called for the complete body. A
// download that breaks off, is abandoned or cannot be written leaves the
// destination exactly as it was, and its temporary file is removed.
class DownloadFile
{
public:
    explicit DownloadFile(platform::FolderItem destination);
    // Removes the temporary file unless it has been committed.
    ~DownloadFile();
    DownloadFile(const DownloadFile&) = delete;
    DownloadFile& operator=(const DownloadFile&) = delete;

    const platform::FolderItem& destination() const { return m_destination; }

    // Adds bytes of the body. After a failure to write, later bytes are
    // dropped and commit() fails.
    void append(const QByteArray& data);
    // Forgets what has been written, for a body that starts again.
    void restart();
    // Puts what has been written in the destination's place, atomically.
    // False when it could not be written or could not replace the
    // destination, which is then as it was.
    bool commit();

private:
    bool open();
    void discard();

    platform::FolderItem m_destination;
    std::optional<platform::FolderItem> m_temporary;
    QFile m_file;
    bool m_failed = false;
};

} // namespace krax::foundation
