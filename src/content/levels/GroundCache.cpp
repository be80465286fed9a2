#include "content/levels/GroundCache.h"

#include "content/levels/LevelFile.h"
#include "platform/physics/HeightField.h"

namespace mtb {

const FloatCache::Kind GroundCache::kKind{
    {'M', 'T', 'B', 'G', 'R', 'N', 'D', '2'}, "ground",
    1025ull * 1025ull + 16,  // the finest ground a level file may ask for
    "Ground", "working the ground out again", "the ground is worked out on every start",
    // Every shipped level and then some. A level being edited leaves a file per version, so the
    // least recently written go.
    32};

GroundCache::Key GroundCache::Key::Of(const TerrainSettings& t, const HeightField& layout, int rangeSamples) {
  Key key;
  key.Add(static_cast<int>(t.kind)).Add(layout.columns).Add(layout.rows).Add(layout.cellSizeX).Add(layout.cellSizeZ);
  key.Add(t.size.x).Add(t.size.y).Add(t.centre.x).Add(t.centre.y).Add(t.hillAmplitude).Add(t.hillWavelength);
  key.Add(t.seed).Add(t.trackWidth).Add(rangeSamples);
  key.Add(static_cast<int>(t.profile.size()));
  for (Vector2 p : t.profile) key.Add(p.x).Add(p.y);
  key.Add(static_cast<int>(t.features.size()));
  for (const TerrainFeature& f : t.features)
    key.Add(static_cast<int>(f.kind)).Add(f.from.x).Add(f.from.y).Add(f.to.x).Add(f.to.y).Add(f.width).Add(f.height);
  key.Add(static_cast<int>(t.track.size()));
  for (Vector2 p : t.track) key.Add(p.x).Add(p.y);
  return key;
}

}  // namespace mtb
