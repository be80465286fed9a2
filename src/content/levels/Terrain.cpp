#include <algorithm>
#include <cmath>
#include <limits>

#include "content/levels/LevelFile.h"
#include "platform/math/Mathf.h"

namespace mtb {
namespace {

constexpr float kTrackBlendMetres = 8;  // over this the smoothed track band meets the open ground
constexpr float kRiverBankMetres = 3;

// `t` is how far along a–b the nearest point lies, clamped so that past an end the distance is to
// that end: from (13, 4) to the segment (0, 0)–(10, 0), t = 1.3 becomes 1 and the result is 5. A
// segment under about a millimetre counts as the point `a`, which avoids dividing by zero.
float DistanceToSegment(Vector2 p, Vector2 a, Vector2 b) {
  const Vector2 ab = b - a;
  const float length2 = ab.x * ab.x + ab.y * ab.y;
  float t = length2 > 1e-6f ? ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / length2 : 0;
  t = std::clamp(t, 0.0f, 1.0f);
  const Vector2 d = p - (a + ab * t);
  return std::sqrt(d.x * d.x + d.y * d.y);
}

// 1 at the centre, 0 from `halfWidth` on, with no kink at either end.
float Bump(float distance, float halfWidth) {
  if (halfWidth <= 0 || distance >= halfWidth) return 0;
  // Half a cosine wave: a hill 40 m wide and 5 m high still stands 2.5 m high at 10 m from its
  // centre.
  return 0.5f + 0.5f * std::cos(Mathf::PI * distance / halfWidth);
}

// In a profile point x holds z and y holds the height. Outside the points the end heights carry on
// flat; between (0, 0) and (10, 4), z = 5 gives 2.
float ProfileHeight(const std::vector<Vector2>& profile, float z) {
  if (profile.empty()) return 0;
  if (z <= profile.front().x) return profile.front().y;
  if (z >= profile.back().x) return profile.back().y;
  for (size_t i = 1; i < profile.size(); ++i) {
    if (z > profile[i].x) continue;
    const Vector2 a = profile[i - 1], b = profile[i];
    // Smoothstep between profile points: no kinks for the wheels to catch on.
    return Mathf::SmoothStep(a.y, b.y, (z - a.x) / std::max(b.x - a.x, 1e-3f));
  }
  return profile.back().y;
}

}  // namespace

float TerrainSettings::DistanceToTrack(float x, float z) const {
  if (track.empty()) return std::numeric_limits<float>::max();
  const Vector2 p(x, z);
  // One waypoint makes no segment and the loop below would never run, so it is measured as a
  // segment of zero length.
  if (track.size() == 1) return DistanceToSegment(p, track[0], track[0]);
  float best = std::numeric_limits<float>::max();
  for (size_t i = 1; i < track.size(); ++i) best = std::min(best, DistanceToSegment(p, track[i - 1], track[i]));
  return best;
}

float TerrainSettings::DistanceToTrack(float x, float z, float reach) const {
  if (track.size() < 2) return DistanceToTrack(x, z);
  // A segment whose box is a metre beyond reach measures more than reach, rounding and all, so
  // leaving it out changes no distance under reach.
  const float box = reach + 1;
  const Vector2 p(x, z);
  float best = std::numeric_limits<float>::max();
  for (size_t i = 1; i < track.size(); ++i) {
    const Vector2 a = track[i - 1], b = track[i];
    if (x < std::min(a.x, b.x) - box || x > std::max(a.x, b.x) + box || z < std::min(a.y, b.y) - box ||
        z > std::max(a.y, b.y) + box)
      continue;
    best = std::min(best, DistanceToSegment(p, a, b));
  }
  return best;
}

float TerrainSettings::Shape(float x, float z, float& beside) const {
  beside = 0;
  const float h = AddLandforms(ProfileHeight(profile, z), Vector2(x, z), nullptr, beside);
  if (hillAmplitude != 0 && hillWavelength > 0) beside += Bumps(Mathf::PerlinAxis(NoiseX(x)), Mathf::PerlinAxis(NoiseZ(z)));
  return h;
}

float TerrainSettings::AddLandforms(float h, Vector2 p, const std::vector<LandformBox>* boxes, float& beside) const {
  for (size_t i = 0; i < features.size(); ++i) {
    const TerrainFeature& f = features[i];
    // Out of its box a landform's bump is exactly 0, and adding height * 0 keeps the sign of a
    // zero height (and a NaN) as measuring would.
    const bool near = !boxes || (*boxes)[i].Holds(p);
    switch (f.kind) {
      case TerrainFeature::Kind::Hill:
        h += f.height * (near ? Bump(DistanceToSegment(p, f.from, f.from), f.width / 2) : 0.0f);
        break;
      case TerrainFeature::Kind::Valley:
        h -= f.height * (near ? Bump(DistanceToSegment(p, f.from, f.from), f.width / 2) : 0.0f);
        break;
      case TerrainFeature::Kind::Ridge:
        h += f.height * (near ? Bump(DistanceToSegment(p, f.from, f.to), f.width / 2) : 0.0f);
        break;
      case TerrainFeature::Kind::River: {
        if (!near) break;
        // A flat bed with sloping banks.
        const float d = DistanceToSegment(p, f.from, f.to);
        const float bed = f.width / 2;
        if (d < bed) beside -= f.height;
        else if (d < bed + kRiverBankMetres) beside -= f.height * Mathf::SmoothStep(1, 0, (d - bed) / kRiverBankMetres);
        break;
      }
    }
  }
  return h;
}

// The seed moves the noise field, far enough that neighbouring seeds share no bumps.
float TerrainSettings::NoiseX(float x) const { return x / hillWavelength + 0.5f + static_cast<float>(seed % 997) * 7.31f; }
float TerrainSettings::NoiseZ(float z) const {
  return z / hillWavelength + 0.5f + static_cast<float>(seed % 997) * 7.31f * 0.37f;
}

float TerrainSettings::Bumps(const Mathf::PerlinAxis& x, const Mathf::PerlinAxis& z) const {
  return hillAmplitude * (Mathf::PerlinNoise(x, z) - 0.5f) * 2.0f;
}

TerrainSettings::LandformBox TerrainSettings::BoxOf(const TerrainFeature& f) {
  const float reach = f.kind == TerrainFeature::Kind::River ? f.width / 2 + kRiverBankMetres : f.width / 2;
  const Vector2 to = f.kind == TerrainFeature::Kind::Ridge || f.kind == TerrainFeature::Kind::River ? f.to : f.from;
  const float extent = std::max({std::abs(f.from.x), std::abs(f.from.y), std::abs(to.x), std::abs(to.y), std::abs(reach)});
  if (!std::isfinite(extent)) return {};  // measured everywhere
  // A metre, and more for far-out coordinates, over any rounding in the measured distance.
  const float margin = reach + 1 + extent * 1e-5f;
  return {std::min(f.from.x, to.x) - margin, std::max(f.from.x, to.x) + margin, std::min(f.from.y, to.y) - margin,
          std::max(f.from.y, to.y) + margin};
}

float TerrainSettings::BesideWeight(float distanceToTrack) const {
  if (trackWidth <= 0 || track.empty()) return 1;
  // With a trackWidth of 6 the weight is 0 up to 3 m from the track line, 0.5 at 7 m and 1 from 11
  // m on.
  return Mathf::SmoothStep(0, 1, (distanceToTrack - trackWidth / 2) / kTrackBlendMetres);
}

float TerrainSettings::HeightAt(float x, float z) const {
  if (kind == Kind::Plane) return 0;
  float beside = 0;
  const float h = Shape(x, z, beside);
  if (beside == 0) return h;
  // From the band's outer edge on the weight is 1, whatever the distance: only nearer is measured.
  return h + beside * BesideWeight(trackWidth > 0 ? DistanceToTrack(x, z, trackWidth / 2 + kTrackBlendMetres + 1) : 0);
}

std::vector<float> TerrainSettings::HeightGrid(Vector2 origin, int columns, int rows, float cellX, float cellZ) const {
  const size_t count = static_cast<size_t>(columns) * static_cast<size_t>(rows);
  std::vector<float> heights(count, 0.0f);
  if (kind == Kind::Plane) return heights;
  // Distances to the track are needed only within the smoothed band: each track segment marks
  // the cells near it, instead of every cell measuring every segment.
  std::vector<float> distance(count, std::numeric_limits<float>::max());
  if (trackWidth > 0) {
    const float band = trackWidth / 2 + kTrackBlendMetres;
    for (size_t i = 0; i < track.size(); ++i) {
      const Vector2 a = track[i], b = track[i + 1 < track.size() ? i + 1 : i];
      const int x0 = std::max(0, static_cast<int>(std::floor((std::min(a.x, b.x) - band - origin.x) / cellX)));
      const int x1 = std::min(columns - 1, static_cast<int>(std::ceil((std::max(a.x, b.x) + band - origin.x) / cellX)));
      const int z0 = std::max(0, static_cast<int>(std::floor((std::min(a.y, b.y) - band - origin.y) / cellZ)));
      const int z1 = std::min(rows - 1, static_cast<int>(std::ceil((std::max(a.y, b.y) + band - origin.y) / cellZ)));
      for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
          const Vector2 p(origin.x + static_cast<float>(x) * cellX, origin.y + static_cast<float>(z) * cellZ);
          float& d = distance[static_cast<size_t>(z) * static_cast<size_t>(columns) + static_cast<size_t>(x)];
          d = std::min(d, DistanceToSegment(p, a, b));
        }
    }
  }
  // The profile depends on z alone and the noise splits per axis, so a row and a column work
  // theirs out once; Shape's sums are then made in the same order, so every height is HeightAt's.
  std::vector<LandformBox> boxes;
  boxes.reserve(features.size());
  for (const TerrainFeature& f : features) boxes.push_back(BoxOf(f));
  const bool bumps = hillAmplitude != 0 && hillWavelength > 0;
  std::vector<Mathf::PerlinAxis> noiseColumns;
  if (bumps) {
    noiseColumns.reserve(static_cast<size_t>(columns));
    for (int x = 0; x < columns; ++x) noiseColumns.emplace_back(NoiseX(origin.x + static_cast<float>(x) * cellX));
  }
  for (int z = 0; z < rows; ++z) {
    const float wz = origin.y + static_cast<float>(z) * cellZ;
    const float rowHeight = ProfileHeight(profile, wz);
    const Mathf::PerlinAxis noiseRow(bumps ? NoiseZ(wz) : 0.0f);
    for (int x = 0; x < columns; ++x) {
      const size_t k = static_cast<size_t>(z) * static_cast<size_t>(columns) + static_cast<size_t>(x);
      float beside = 0;
      const float h = AddLandforms(rowHeight, Vector2(origin.x + static_cast<float>(x) * cellX, wz), &boxes, beside);
      if (bumps) beside += Bumps(noiseColumns[static_cast<size_t>(x)], noiseRow);
      heights[k] = beside == 0 ? h : h + beside * BesideWeight(trackWidth > 0 ? distance[k] : 0);
    }
  }
  return heights;
}

}  // namespace mtb
