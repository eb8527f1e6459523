#pragma once

#include <QtGlobal>

namespace krax::app {

// The one implementation of a service interface that the program installed.
//
// The shell calls into subsystems that are built on top of it (level
// editing, the preferences window, the updater, the first-run assistant,
// the crash reporter); those subsystems use the shell in turn. So the shell
// declares what it needs as an interface, and the program installs each
// subsystem's implementation at start, before the event loop runs. Tests
// install their own.
template <typename Interface>
class InstalledService
{
public:
    // Makes `service` (not owned; null removes it) the one that Get answers.
    static void Install(Interface* service) { s_service = service; }
    static bool IsInstalled() { return s_service != nullptr; }
    // The installed implementation. Calling a service nobody installed is a
    // wiring fault of the program, not something a user can cause.
    static Interface& Get()
    {
        if (!s_service)
            qFatal("%s: no implementation installed", Interface::kServiceName);
        return *s_service;
    }

private:
    static inline Interface* s_service = nullptr;
};

} // namespace krax::app
