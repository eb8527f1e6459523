#pragma once

#include "platform/SecurityScopedURL.h"

#include <QString>

#include <memory>

namespace krax::filerefs {

class CFURLSecurityAccess;

// One resolved bookmark kept in the open-bookmarks registry: the file's URL
// text and the resolved URL, which the entry owns and so releases with itself.
// Always held by a std::shared_ptr, so that access tokens can refer to it
// without keeping it alive.
class simpleCFURLRef : public std::enable_shared_from_this<simpleCFURLRef>
{
public:
    static std::shared_ptr<simpleCFURLRef> Make(QString urlPath,
                                                std::unique_ptr<platform::SecurityScopedURL> url);

    simpleCFURLRef(QString urlPath, std::unique_ptr<platform::SecurityScopedURL> url);
    simpleCFURLRef(const simpleCFURLRef&) = delete;
    simpleCFURLRef& operator=(const simpleCFURLRef&) = delete;

    // Opens access to the file through the resolved URL and logs it; the
    // token closes it again. None when access is refused.
    std::unique_ptr<CFURLSecurityAccess> startAccessing();

    // The number the access lines of the system log name the URL by.
    quintptr URLIdentifier() const;

    // The resolved file's URL text, its key in the registry.
    QString URLPath;
    // The resolved URL; null once released.
    std::unique_ptr<platform::SecurityScopedURL> CFURLRef;
};

} // namespace krax::filerefs
