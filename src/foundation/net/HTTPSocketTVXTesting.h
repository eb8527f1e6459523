#pragma once

// For tests only: the proxy ports that the sockets have logged as no port are
// remembered for the whole run, so that each is logged once, which the program
// itself never forgets.
namespace krax::foundation::HTTPSocket::testing {

// Forgets the ports logged so far, as at the start of the process.
void ForgetReportedProxyPorts();

} // namespace krax::foundation::HTTPSocket::testing
