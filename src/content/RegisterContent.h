#pragma once

namespace mtb {

// Registers the game's authored content with the engine: object templates and scenes. Safe to
// call any number of times; registrations outlive engines, so once per process is enough.
void RegisterAllContent();

}  // namespace mtb
