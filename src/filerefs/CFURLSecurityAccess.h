#pragma once

#include <memory>

namespace krax::filerefs {

class simpleCFURLRef;

// An access token: releasing it, or an earlier stopAccessing, closes the
// access it stands for, once. A token without an entry, or whose entry is
// gone, closes nothing.
class CFURLSecurityAccess
{
public:
    explicit CFURLSecurityAccess(std::weak_ptr<simpleCFURLRef> ref = {});
    ~CFURLSecurityAccess();
    CFURLSecurityAccess(const CFURLSecurityAccess&) = delete;
    CFURLSecurityAccess& operator=(const CFURLSecurityAccess&) = delete;

    // Closes the access and forgets the entry, so that a later call does nothing.
    void stopAccessing();

    // The entry whose access the token closes; it is not kept alive by the token.
    std::weak_ptr<simpleCFURLRef> Ref;
};

} // namespace krax::filerefs
