#pragma once
#include <vector>

#include "content/levels/LevelFile.h"

namespace mtb {

class GameObject;
class Mesh;

// What a course looks like, built from the same level data its physics comes from: the ground as
// a coloured heightfield mesh, the track as a dirt ribbon along the waypoints, and trees beside
// it. Visual only: no colliders.
struct CourseVisuals {
  // The ground mesh in the ground object's local space (its origin at the terrain's corner),
  // sampled every `cellMetres` or coarser so no side exceeds 400 samples.
  static Mesh* TerrainMesh(const TerrainSettings& terrain, float cellMetres = 3.0f);
  // A ribbon `widthMetres` wide following the waypoints (smoothed between them), a few
  // centimetres above the terrain, in world space.
  static Mesh* TrackRibbon(const LevelFile& level, float widthMetres = 4.5f);
  // Spots for trees: off the track by at least `clearMetres`, inside the terrain, the same for
  // every build of the level.
  static std::vector<Vector3> TreeSpots(const LevelFile& level, int count, float clearMetres = 9.0f);

  // Adds all of it under `ground` (the course's ground object) when something draws the scene;
  // headless builds skip it.
  static void Add(GameObject* ground, const LevelFile& level);
};

}  // namespace mtb
