#include "platform/LocalSocketPath.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/un.h>
#include <unistd.h>

namespace krax::platform {
namespace {

// Qt keeps room in the address for a NUL at either end, as an abstract
// name would have them.
constexpr qsizetype kLongestPath = sizeof(sockaddr_un::sun_path) - 2;

bool fits(const QString& path)
{
    return QFile::encodeName(path).size() <= kLongestPath;
}

} // namespace

LocalSocketPath::LocalSocketPath(const QString& fullPath)
{
    if (fits(fullPath)) {
        m_path = fullPath;
        return;
    }
    const QFileInfo socket(fullPath);
    m_folder = ::open(QFile::encodeName(socket.path()).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (m_folder < 0)
        return;
    const QString throughFolder = QStringLiteral("/proc/self/fd/%1/%2").arg(m_folder).arg(socket.fileName());
    if (fits(throughFolder))
        m_path = throughFolder;
}

LocalSocketPath::~LocalSocketPath()
{
    if (m_folder >= 0)
        ::close(m_folder);
}

} // namespace krax::platform
