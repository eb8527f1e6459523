#pragma once

#include "foundation/net/HTTPSocketTVX.h"
#include "foundation/net/MakerServer.h"

namespace krax::test {

// Gives a socket that talks to the maker's server back the limits the program
// puts on its requests, for the requests after a test shortened them to end
// one by the clock: the program's deadline outlasts pumpUntil's, so that a
// loaded machine fails a wait rather than has a request end as timed out.
inline void restoreRequestLimits(foundation::HTTPSocketTVX& socket)
{
    foundation::MakerServer::LimitRequests(socket);
    socket.SetTransferTimeout(foundation::HTTPSocketTVX::kDefaultTransferTimeoutMilliseconds);
}

} // namespace krax::test
