#pragma once

#include "platform/FolderItem.h"

#include <QStringList>

#include <functional>
#include <optional>

// For tests only: the Window menu's state and the release-notes lookup.
namespace krax::app::CoreApplication::testing {

// From now on the release-notes command asks this function for the support
// file with the names below the support folder; empty restores the real lookup.
void setSupportFileLookup(std::function<std::optional<platform::FolderItem>(const QStringList&)> lookup);
// Forgets the per-window items (without touching any menu), the placeholder's
// set-up and the lookup's replacement, as at start.
void reset();

} // namespace krax::app::CoreApplication::testing
