#include "content/replay/GhostRun.h"
#include "content/replay/Fnv1a.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace mtb {
namespace {

constexpr char kMagic[4] = {'M', 'T', 'B', 'G'};
// 1: every pose as seven f32 (28 bytes). 2: poses quantised and stored as second differences,
// about 7 bytes each. Both are read; 2 is written.
constexpr uint32_t kRawPoses = 1;
constexpr uint32_t kFormatVersion = 2;
// Quantum steps: half a step is the worst rounding, 0.24 mm of position and 3e-5 of a rotation
// component (about 0.1 mm at a metre from the bike's centre).
constexpr double kPositionSteps = 2048;  // per metre
constexpr double kRotationSteps = 16384;
// Far beyond any course, and small enough that a damaged stream cannot overflow the sums.
constexpr int64_t kMaxQuantum = int64_t{1} << 40;
constexpr int64_t kMaxMiss = 4 * kMaxQuantum;  // a value's farthest from its prediction
constexpr int kChannels = 7;
constexpr size_t kMaxText = 256;
// One day of poses at 50 a second, 4,320,000 in all.
constexpr uint64_t kMaxPoses = 86400ull * 50;


// Lowest byte first whatever the machine's own order: 0x0102 in 4 bytes becomes 02 01 00 00.
void Put(std::string& out, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}
void PutFloat(std::string& out, float v) { Put(out, std::bit_cast<uint32_t>(v), 4); }
// Cuts to the length Cursor::Text accepts, so a long name is shortened instead of making the file
// unreadable.
void PutText(std::string& out, const std::string& s) {
  const std::string cut = s.substr(0, kMaxText);
  Put(out, cut.size(), 4);
  out += cut;
}

void PutVarint(std::string& out, uint64_t v) {
  while (v >= 0x80) {
    out.push_back(static_cast<char>((v & 0x7f) | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<char>(v));
}
uint64_t ZigZag(int64_t v) { return (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63); }
int64_t UnZigZag(uint64_t v) { return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1); }

int64_t Quantise(float value, double steps) {
  if (!std::isfinite(value)) return 0;  // never a recorded pose; kept out of the integer maths
  const double q = std::round(static_cast<double>(value) * steps);
  const double limit = static_cast<double>(kMaxQuantum);
  return static_cast<int64_t>(std::clamp(q, -limit, limit));
}

double Length(const Quaternion& q) {
  return std::sqrt(static_cast<double>(q.x) * q.x + static_cast<double>(q.y) * q.y + static_cast<double>(q.z) * q.z +
                   static_cast<double>(q.w) * q.w);
}

// A pose's rotation as a unit quaternion (a ghost made in memory may hold any four numbers; ones
// that turn nothing stand for no turn at all).
Quaternion UnitRotation(const Quaternion& q) {
  const double length = Length(q);
  if (!std::isfinite(length) || length < 1e-6) return Quaternion::identity;
  if (std::fabs(length - 1) < 1e-6) return q;
  return {static_cast<float>(q.x / length), static_cast<float>(q.y / length), static_cast<float>(q.z / length),
          static_cast<float>(q.w / length)};
}

// Each channel is predicted to go on as it went from the pose before (constant velocity); what
// is stored is the miss, which is a few quanta at most for a bike, so mostly one byte.
struct Predictor {
  int64_t last = 0;
  int64_t velocity = 0;
  int64_t Predicted() const { return last + velocity; }
  void Take(int64_t value) {
    velocity = value - last;
    last = value;
  }
};

struct Cursor {
  std::string_view in;
  size_t at = 0;
  bool ok = true;
  uint64_t Get(int bytes) {
    if (!ok || in.size() - at < static_cast<size_t>(bytes)) {
      ok = false;
      return 0;
    }
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<uint64_t>(static_cast<unsigned char>(in[at++])) << (8 * i);
    return v;
  }
  float Float() {
    const float f = std::bit_cast<float>(static_cast<uint32_t>(Get(4)));
    if (!std::isfinite(f)) ok = false;
    return f;
  }
  uint64_t Varint() {
    uint64_t v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      if (!ok || at >= in.size()) break;
      const auto byte = static_cast<unsigned char>(in[at++]);
      v |= static_cast<uint64_t>(byte & 0x7f) << shift;
      if (!(byte & 0x80)) return v;
    }
    ok = false;
    return 0;
  }
  std::string Text() {
    const uint64_t n = Get(4);
    if (!ok || n > kMaxText || in.size() - at < n) {
      ok = false;
      return {};
    }
    std::string s(in.substr(at, n));
    at += n;
    return s;
  }
};

}  // namespace

GhostPose GhostRun::PoseAt(double step) const {
  if (poses.empty()) return {};
  // Written as a negation so that NaN also lands here, before the cast to an index.
  if (!(step > 0)) return poses.front();
  // Step 2.25 blends poses 2 and 3 with t = 0.25. On the last pose or beyond there is no next one
  // to blend with, so the ghost rests there.
  const auto below = static_cast<size_t>(step);
  if (below + 1 >= poses.size()) return poses.back();
  const float t = static_cast<float>(step - static_cast<double>(below));
  const GhostPose& a = poses[below];
  const GhostPose& b = poses[below + 1];
  return {Vector3::LerpUnclamped(a.position, b.position, t), Quaternion::Slerp(a.rotation, b.rotation, t)};
}

std::string GapLabel(double seconds) {
  char text[32];
  // Rounded first, so a gap of -0.004 s reads "+0.00 s" rather than "-0.00 s".
  const double hundredths = std::round(seconds * 100) / 100;
  std::snprintf(text, sizeof text, "%s%.2f s", hundredths < 0 ? "-" : "+", std::fabs(hundredths));
  return text;
}

std::string EncodeGhost(const GhostRun& g) {
  std::string out(kMagic, sizeof kMagic);
  Put(out, kFormatVersion, 4);
  PutText(out, g.level);
  PutText(out, g.rider);
  Put(out, static_cast<uint32_t>(g.completionTime), 4);
  PutFloat(out, g.fixedSeconds);
  Put(out, g.checkpointSteps.size(), 4);
  for (uint32_t step : g.checkpointSteps) Put(out, step, 4);
  Put(out, g.poses.size(), 4);
  Predictor channels[kChannels];
  Quaternion previous = Quaternion::identity;
  for (const GhostPose& p : g.poses) {
    // q and -q are the same rotation: the one nearer the pose before keeps the differences small.
    Quaternion r = UnitRotation(p.rotation);
    if (Quaternion::Dot(r, previous) < 0) r = {-r.x, -r.y, -r.z, -r.w};
    previous = r;
    const int64_t values[kChannels] = {
        Quantise(p.position.x, kPositionSteps), Quantise(p.position.y, kPositionSteps),
        Quantise(p.position.z, kPositionSteps), Quantise(r.x, kRotationSteps),
        Quantise(r.y, kRotationSteps),          Quantise(r.z, kRotationSteps),
        Quantise(r.w, kRotationSteps)};
    for (int c = 0; c < kChannels; ++c) {
      PutVarint(out, ZigZag(values[c] - channels[c].Predicted()));
      channels[c].Take(values[c]);
    }
  }
  Put(out, Fnv1a(out), 8);
  return out;
}

std::optional<GhostRun> DecodeGhost(std::string_view bytes, std::string& error) {
  if (bytes.size() < 16 || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
    error = "not a ghost file (no MTBG header)";
    return std::nullopt;
  }
  Cursor trailer{bytes.substr(bytes.size() - 8)};
  if (trailer.Get(8) != Fnv1a(bytes.substr(0, bytes.size() - 8))) {
    error = "damaged or truncated ghost file (its check sum does not match)";
    return std::nullopt;
  }
  Cursor in{bytes.substr(0, bytes.size() - 8)};
  in.Get(4);
  const uint64_t version = in.Get(4);
  if (version != kRawPoses && version != kFormatVersion) {
    error = "ghost format " + std::to_string(version) + " is not supported";
    return std::nullopt;
  }
  GhostRun g;
  g.level = in.Text();
  g.rider = in.Text();
  g.completionTime = static_cast<int>(in.Get(4));
  g.fixedSeconds = in.Float();
  const uint64_t checkpoints = in.Get(4);
  if (in.ok && checkpoints <= (in.in.size() - in.at) / 4)
    for (uint64_t k = 0; k < checkpoints && in.ok; ++k) g.checkpointSteps.push_back(static_cast<uint32_t>(in.Get(4)));
  else
    in.ok = false;
  const uint64_t poses = in.Get(4);
  const size_t leastBytesPerPose = version == kRawPoses ? 28 : kChannels;
  if (in.ok && poses <= kMaxPoses && poses <= (in.in.size() - in.at) / leastBytesPerPose) {
    g.poses.reserve(poses);
    Predictor channels[kChannels];
    for (uint64_t k = 0; k < poses && in.ok; ++k) {
      GhostPose p;
      if (version == kRawPoses) {
        p.position = {in.Float(), in.Float(), in.Float()};
        p.rotation = {in.Float(), in.Float(), in.Float(), in.Float()};
        // A recorded rotation is a unit one (kept bit for bit); one far from it is damage, which
        // would draw the ghost nowhere.
        const double length = Length(p.rotation);
        if (!(length > 0.5 && length < 2)) in.ok = false;
        p.rotation = UnitRotation(p.rotation);
      } else {
        double values[kChannels] = {};
        for (int c = 0; c < kChannels && in.ok; ++c) {
          // Bounded before the sum, so a damaged stream cannot overflow it.
          const int64_t miss = UnZigZag(in.Varint());
          if (miss < -kMaxMiss || miss > kMaxMiss) {
            in.ok = false;
            break;
          }
          const int64_t value = channels[c].Predicted() + miss;
          if (value < -kMaxQuantum || value > kMaxQuantum) in.ok = false;
          channels[c].Take(value);
          values[c] = static_cast<double>(value);
        }
        p.position = {static_cast<float>(values[0] / kPositionSteps), static_cast<float>(values[1] / kPositionSteps),
                      static_cast<float>(values[2] / kPositionSteps)};
        p.rotation = Quaternion(static_cast<float>(values[3] / kRotationSteps), static_cast<float>(values[4] / kRotationSteps),
                                static_cast<float>(values[5] / kRotationSteps), static_cast<float>(values[6] / kRotationSteps));
        // Rounding leaves it a hair off unit length; a zero one (only from damage) is refused.
        if (Quaternion::Dot(p.rotation, p.rotation) < 0.5f) in.ok = false;
        p.rotation = p.rotation.normalized();
      }
      g.poses.push_back(p);
    }
  } else {
    in.ok = false;
  }
  if (!in.ok || in.at != in.in.size() || !(g.fixedSeconds > 0) || g.completionTime < 0) {
    error = "damaged ghost file";
    return std::nullopt;
  }
  return g;
}

}  // namespace mtb
