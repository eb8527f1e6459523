#pragma once

// For tests only: the open-bookmarks registry and the latest failure are
// kept for the whole run, which the program itself never clears.
namespace krax::filerefs::SandboxTVX::testing {

// Drops every registered bookmark and forgets the latest failure, as at the
// start of the process. An entry that a caller still holds stays alive with
// its caller, outside the registry.
void ForgetBookmarks();

} // namespace krax::filerefs::SandboxTVX::testing
