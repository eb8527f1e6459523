#pragma once

// For tests only: the game's loaded pictures can be dropped, as at the start
// of the process, so that each test loads its own game.
namespace krax::daror::KRAXCore::testing {

void ForgetImages();

} // namespace krax::daror::KRAXCore::testing
