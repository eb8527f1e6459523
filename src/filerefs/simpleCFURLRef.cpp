/*
 * Ties a resolved URL to its text, and turns each successful StartAccessing() into one log line
 * and one token.
 */
#include "filerefs/simpleCFURLRef.h"

#include "filerefs/CFURLSecurityAccess.h"
#include "platform/SystemLog.h"

#include <utility>

namespace krax::filerefs {

std::shared_ptr<simpleCFURLRef> simpleCFURLRef::Make(QString urlPath,
                                                     std::unique_ptr<platform::SecurityScopedURL> url)
{
    return std::make_shared<simpleCFURLRef>(std::move(urlPath), std::move(url));
}

simpleCFURLRef::simpleCFURLRef(QString urlPath, std::unique_ptr<platform::SecurityScopedURL> url)
    : URLPath(std::move(urlPath))
    , CFURLRef(std::move(url))
{}

std::unique_ptr<CFURLSecurityAccess> simpleCFURLRef::startAccessing()
{
    // A released URL answers as a refused one does: null, with nothing logged.
    if (!CFURLRef || !CFURLRef->StartAccessing())
        return nullptr;
    // Logged whether or not debugging is on: access to a user's file is worth a trace.
    platform::SystemLog::write(
        QStringLiteral("Access opened \"%1\" (%2)").arg(URLPath, QString::number(URLIdentifier())));
    // Without a shared_ptr owner weak_from_this() would be empty, and the token could not reach
    // this entry.
    return std::make_unique<CFURLSecurityAccess>(weak_from_this());
}

quintptr simpleCFURLRef::URLIdentifier() const
{
    // The object's address: 0 once released, and a later URL may get the same number.
    return reinterpret_cast<quintptr>(CFURLRef.get());
}

} // namespace krax::filerefs
