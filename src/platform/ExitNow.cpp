#include "platform/ExitNow.h"

#include <cstdio>
#include <cstdlib>

namespace krax::platform {

void ExitNow(int status)
{
    // std::_Exit leaves stdio buffers unwritten; the system log needs
    // nothing, as syslog(3) sends each line as it is written.
    std::fflush(nullptr);
    std::_Exit(status);
}

} // namespace krax::platform
