#pragma once

#include "foundation/files/SafeSaveTesting.h"
#include "platform/FolderItem.h"

#include <optional>

// For tests only: the backup and the replacing of the game's levels with a
// fault injected into their file copy (see SafeSaveTesting.h).
namespace krax::daror::KRAXCore::testing {

bool CreateKRAXSupportWithFault(const foundation::FolderItemExtension::testing::SaveFault& fault);
void RestoreKRAXLevelsWithFault(const std::optional<platform::FolderItem>& file,
                                const foundation::FolderItemExtension::testing::SaveFault& fault);

} // namespace krax::daror::KRAXCore::testing
