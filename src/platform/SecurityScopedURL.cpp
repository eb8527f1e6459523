/*
 * Grants every access and keeps a count of those still open; Create refuses an empty text, while
 * the constructor takes any text unchecked.
 */
#include "platform/SecurityScopedURL.h"

#include <utility>

namespace krax::platform {

std::unique_ptr<SecurityScopedURL> SecurityScopedURL::Create(const QString& urlPath)
{
    if (urlPath.isEmpty())
        return nullptr;
    return std::make_unique<SecurityScopedURL>(urlPath);
}

SecurityScopedURL::SecurityScopedURL(QString urlPath)
    : m_urlPath(std::move(urlPath))
{}

bool SecurityScopedURL::StartAccessing()
{
    ++m_openAccesses;
    return true;
}

void SecurityScopedURL::StopAccessing()
{
    // Keeps the count from going below 0.
    if (m_openAccesses > 0)
        --m_openAccesses;
}

} // namespace krax::platform
