#pragma once

// For tests only: a save that can be made to fail at a chosen moment, to show
// what a full disk or a crash between writing and replacing leaves behind.

#include "foundation/files/SafeSave.h"
#include "foundation/values/Text.h"
#include "platform/FolderItem.h"

#include <functional>
#include <optional>

namespace krax::foundation::FolderItemExtension::testing {

enum class SaveStep
{
    ContentWritten, // the new content is written (or copied) to the temporary file, not yet flushed to disk
    ReadyToReplace, // the temporary file is complete and on disk; the destination is not yet replaced
};

// Called at each step with the temporary file; an answer other than 0 is an
// errno value with which that step then fails.
using SaveFault = std::function<int(SaveStep step, const platform::FolderItem& temporary)>;

// SaveInfoToFileTVX with a fault injected.
bool SaveInfoToFileWithFault(const std::optional<platform::FolderItem>& destination, const Text& text,
                             bool showErrors, const SaveFault& fault);
// CopyFileReplacingTVX with a fault injected.
CopyOutcome CopyFileReplacingWithFault(const platform::FolderItem& source,
                                       const platform::FolderItem& destination, const SaveFault& fault);

} // namespace krax::foundation::FolderItemExtension::testing
