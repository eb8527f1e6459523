#include "foundation/net/DownloadFile.h"

#include "foundation/files/SafeSave.h"

#include <utility>

namespace krax::foundation {

DownloadFile::DownloadFile(platform::FolderItem destination)
    : m_destination(std::move(destination))
{}

DownloadFile::~DownloadFile()
{
    discard();
}

void DownloadFile::append(const QByteArray& data)
{
    if (m_failed || data.isEmpty())
        return;
    if (!open() || m_file.write(data) != data.size())
        m_failed = true;
}

void DownloadFile::restart()
{
    discard();
    m_failed = false;
}

bool DownloadFile::commit()
{
    // An empty body still replaces the file, with an empty one.
    if (m_failed || !open() || !m_file.flush()) {
        discard();
        return false;
    }
    m_file.close();
    if (m_file.error() != QFileDevice::NoError) {
        discard();
        return false;
    }
    std::optional<platform::FolderItem> temporary = m_temporary;
    std::optional<platform::FolderItem> target = m_destination;
    // A socket shows no dialog: a failed replacement is logged, and the
    // owner learns of it through the socket's error.
    if (!FolderItemExtension::ApplyTempFile(temporary, target, true)) {
        discard();
        return false;
    }
    m_temporary.reset();
    return true;
}

bool DownloadFile::open()
{
    if (!m_temporary)
        m_temporary = FolderItemExtension::CreateTempFileBeside(m_destination, m_file);
    return m_temporary.has_value();
}

void DownloadFile::discard()
{
    m_file.close();
    if (m_temporary)
        m_temporary->remove();
    m_temporary.reset();
}

} // namespace krax::foundation
