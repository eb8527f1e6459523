#pragma once

#include "app/MakerApplication.h"

#include <QList>

#include <memory>

class QMenu;

// The menu "Tarvio" of the maker's applications installed on this computer:
// every desktop entry whose id begins with the maker's prefix ("com.tarvio.",
// in any letter case), one entry each, sorted by the names the user reads;
// the running program's entry is checked.
namespace krax::app::MakerApplicationsMenu {

// The maker's applications among the desktop's installed entries, sorted by display name.
// An id is decided by its first entry: an entry that is hidden, not an
// application, not meant for menus, or whose program is missing hides the id.
QList<MakerApplication> FindMakerApplications();

// The menu with an entry for each application; none for no application.
std::unique_ptr<QMenu> BuildMenu(const QList<MakerApplication>& applications);

// Builds the menu once at start-up and appends it to the program's menu bar
// after its last menu (Help). Nothing is added when no application is found
// or when there is no menu bar. Answers the menu, which the menu bar owns.
QMenu* StandardInitialize_CreateTarvioMenu();

} // namespace krax::app::MakerApplicationsMenu
