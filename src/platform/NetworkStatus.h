#pragma once

#include <functional>

// Whether the machine has a network connection, as the system's network
// service reports it. Tests install an answer of their own.
namespace krax::platform::NetworkStatus {

using Probe = std::function<bool()>;

// False only when the system's network service is known and says that no
// network is reachable; a machine whose service tells nothing counts as
// connected, so that a check is tried rather than refused.
bool IsConnected();

// Makes `probe` the answer of IsConnected from now on; empty restores the
// system's.
void install(Probe probe);

} // namespace krax::platform::NetworkStatus
