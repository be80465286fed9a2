#pragma once
#include <vector>

#include "content/levels/LevelFile.h"

namespace mtb {

// Places a level's trees, rocks, bend fences and bridges from its scenery seed: trees and rocks
// scattered over the ground at least `clearance` from the track and out of the rivers, a fence
// on the outside of every sharp bend, and a bridge with railings wherever a river crosses the
// track. The same file gives the same scenery on every run and machine.
std::vector<SceneryItem> GenerateScenery(const LevelFile& level);

}  // namespace mtb
