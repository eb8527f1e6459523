#pragma once

#include "app/MakerApplication.h"

#include <QAction>

namespace krax::app {

// An entry of the menu of the maker's applications: the application's name
// and icon, checked for the running program; always enabled. Choosing it
// starts the application from its desktop entry, directly and never through
// a shell, and lets the command pass on. A failed start is not reported.
class TarvioAppMenuItemTVX : public QAction
{
    Q_OBJECT

public:
    TarvioAppMenuItemTVX(const MakerApplication& application, QObject* parent);

    // The application's identifier.
    QString BundleUID() const { return m_bundleUID; }
    // The application's desktop entry file (the item's tag).
    QString ApplicationFile() const { return data().toString(); }

    // Starts the application; answers false, so that the command goes on to
    // the other handlers.
    bool Action();

private:
    QString m_bundleUID;
    bool m_isRunningProgram;
};

} // namespace krax::app
