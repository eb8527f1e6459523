/*
 * Answers from the installed probe when there is one, otherwise from Qt's network information.
 */
#include "platform/NetworkStatus.h"

#include <QNetworkInformation>

#include <utility>

namespace krax::platform::NetworkStatus {
namespace {

Probe& installed()
{
    static Probe probe;
    return probe;
}

bool systemAnswer()
{
    // instance() stays null until a backend is loaded, so the first query loads one and later ones
    // reuse it.
    if (!QNetworkInformation::instance() &&
        !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return true;
    const QNetworkInformation* information = QNetworkInformation::instance();
    // Unknown reachability counts as connected.
    return !information || information->reachability() != QNetworkInformation::Reachability::Disconnected;
}

} // namespace

bool IsConnected()
{
    const Probe& probe = installed();
    return probe ? probe() : systemAnswer();
}

void install(Probe probe)
{
    installed() = std::move(probe);
}

} // namespace krax::platform::NetworkStatus
