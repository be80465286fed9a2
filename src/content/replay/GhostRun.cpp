/*
 * Stores a ghost run as bytes, reads it back, and answers where the bike was at a fractional step.
 * The layout is a magic tag, a version, the texts and numbers, the counted checkpoint steps and
 * poses, and a check sum over all of that. EncodeGhost and DecodeGhost must go through the fields
 * in the same order and widths. The decoder checks the sum first, then still bounds each count by
 * the bytes left.
 */
#include "content/replay/GhostRun.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace mtb {
namespace {

constexpr char kMagic[4] = {'M', 'T', 'B', 'G'};
constexpr uint32_t kFormatVersion = 1;
constexpr size_t kMaxText = 256;
// One day of poses at 50 a second, 4,320,000 in all.
constexpr uint64_t kMaxPoses = 86400ull * 50;

// The result is stored in each file, so changing a constant here makes existing ghosts fail their
// check.
uint64_t Fnv1a(std::string_view bytes) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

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

// Once ok turns false it stays false and Get returns 0, so a caller can read several fields and
// test once. The position does not pass the end, which keeps the subtraction for the remaining
// bytes from wrapping.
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
  for (const GhostPose& p : g.poses)
    for (float f : {p.position.x, p.position.y, p.position.z, p.rotation.x, p.rotation.y, p.rotation.z, p.rotation.w})
      PutFloat(out, f);
  // The sum is taken before its own 8 bytes are appended.
  Put(out, Fnv1a(out), 8);
  return out;
}

std::optional<GhostRun> DecodeGhost(std::string_view bytes, std::string& error) {
  // 16 bytes are the tag (4), the version (4) and the check sum (8). Anything shorter would make
  // the subtractions below wrap.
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
  if (const uint64_t version = in.Get(4); version != kFormatVersion) {
    error = "ghost format " + std::to_string(version) + " is not supported";
    return std::nullopt;
  }
  GhostRun g;
  g.level = in.Text();
  g.rider = in.Text();
  g.completionTime = static_cast<int>(in.Get(4));
  g.fixedSeconds = in.Float();
  const uint64_t checkpoints = in.Get(4);
  // Dividing the bytes left, instead of multiplying the count, rejects an impossible count without
  // overflow and before the list grows.
  if (in.ok && checkpoints <= (in.in.size() - in.at) / 4)
    for (uint64_t k = 0; k < checkpoints && in.ok; ++k) g.checkpointSteps.push_back(static_cast<uint32_t>(in.Get(4)));
  else
    in.ok = false;
  const uint64_t poses = in.Get(4);
  // A pose is seven floats of 4 bytes, 28 in all.
  if (in.ok && poses <= kMaxPoses && poses <= (in.in.size() - in.at) / 28) {
    g.poses.reserve(poses);
    for (uint64_t k = 0; k < poses && in.ok; ++k) {
      GhostPose p;
      // The braces matter: they guarantee left-to-right evaluation, so the reads follow the order
      // in the file. Arguments in parentheses carry no such guarantee.
      p.position = {in.Float(), in.Float(), in.Float()};
      p.rotation = {in.Float(), in.Float(), in.Float(), in.Float()};
      g.poses.push_back(p);
    }
  } else {
    in.ok = false;
  }
  // Leftover bytes count as damage. The step length must be positive because GhostBike divides by
  // it.
  if (!in.ok || in.at != in.in.size() || !(g.fixedSeconds > 0) || g.completionTime < 0) {
    error = "damaged ghost file";
    return std::nullopt;
  }
  return g;
}

}  // namespace mtb
