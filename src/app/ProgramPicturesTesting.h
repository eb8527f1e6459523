#pragma once

#include <QString>

#include <optional>

// For tests only: where the program's picture accessors look, and their
// kept pictures.
namespace krax::app::ProgramPictures::testing {

// From now on the accessors read from this folder instead of the program's
// resources folder; a folder that does not exist counts as no resources
// folder. None goes back to the program's resources folder.
void UseResourcesFolder(std::optional<QString> folder);
// Drops every kept picture, as at the start of the process.
void ForgetPictures();

} // namespace krax::app::ProgramPictures::testing
