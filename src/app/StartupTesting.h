#pragma once

#include "platform/FolderItem.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// For tests only: the outside facts that start-up reads, made replaceable.
namespace krax::app::Startup::testing {

// The free space of the start-up volume in bytes and the volume's display name.
struct VolumeSpace
{
    qint64 freeBytes = -1;
    QString displayName;
};

// From now on the free-space check asks this function; empty restores the real probe.
void setVolumeSpaceProbe(std::function<VolumeSpace()> probe);
// From now on the support-file lookup of the inventory check asks this
// function with the names below the support folder; empty restores the real lookup.
void setSupportFileLookup(std::function<std::optional<platform::FolderItem>(const QStringList&)> lookup);
// Forgets the options, the end-of-start-up flag, the held documents (and the
// count of those not held) and both replacements.
void reset();

} // namespace krax::app::Startup::testing
