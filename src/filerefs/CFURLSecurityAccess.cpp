/*
 * Closes the file access of a weakly held entry, either on request or when the token is destroyed.
 */
#include "filerefs/CFURLSecurityAccess.h"

#include "filerefs/simpleCFURLRef.h"
#include "platform/SystemLog.h"

#include <utility>

namespace krax::filerefs {

CFURLSecurityAccess::CFURLSecurityAccess(std::weak_ptr<simpleCFURLRef> ref)
    : Ref(std::move(ref))
{}

CFURLSecurityAccess::~CFURLSecurityAccess()
{
    stopAccessing();
}

void CFURLSecurityAccess::stopAccessing()
{
    // The locked pointer keeps the entry alive until its identifier has been logged; Ref is
    // emptied last so that the destructor finds nothing to close.
    const std::shared_ptr<simpleCFURLRef> entry = Ref.lock();
    if (!entry || !entry->CFURLRef)
        return;
    entry->CFURLRef->StopAccessing();
    platform::SystemLog::write(QStringLiteral("Access closed \"%1\"").arg(entry->URLIdentifier()));
    Ref.reset();
}

} // namespace krax::filerefs
