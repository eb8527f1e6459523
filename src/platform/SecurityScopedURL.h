#pragma once

#include <QString>

#include <memory>

// A file URL through which security-scoped access to a file is opened and
// closed. Linux has no sandbox and no access tokens: access is always
// granted, and the URL keeps no more than the count of accesses open on it,
// which each start raises and each stop lowers. Holders balance their starts
// with stops, as they would where access is real.
namespace krax::platform {

class SecurityScopedURL
{
public:
    // The URL made from a file's URL text; none for an empty text.
    static std::unique_ptr<SecurityScopedURL> Create(const QString& urlPath);

    explicit SecurityScopedURL(QString urlPath);

    const QString& urlPath() const { return m_urlPath; }

    // Opens access to the file: always granted here.
    bool StartAccessing();
    // Closes one access; a stop without an open access changes nothing.
    void StopAccessing();
    // The accesses opened and not yet closed.
    int OpenAccessCount() const { return m_openAccesses; }

private:
    QString m_urlPath;
    int m_openAccesses = 0;
};

} // namespace krax::platform
