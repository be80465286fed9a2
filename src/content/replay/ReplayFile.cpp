/*
 * Turns a replay into bytes and back, and maintains its run-length list of hub samples.
 * EncodeReplay writes through Writer in a fixed field order, with events and pose checks as
 * distances from the one before and runs as changes from the last sample, then appends a hash of
 * it all. DecodeReplay checks magic, version and hash first, then reads the same fields in the
 * same order through Reader, whose first failure makes later reads return zero or empty values.
 * The two functions must change together, or files written by one are refused or misread by the
 * other.
 */
#include "content/replay/ReplayFile.h"
#include "content/replay/Fnv1a.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cctype>
#include <cstring>

namespace mtb {
namespace {

constexpr char kMagic[4] = {'M', 'T', 'B', 'R'};
constexpr uint16_t kFormatVersion = 1;
constexpr size_t kMaxText = 256;
constexpr size_t kMaxStartFiles = 8;
constexpr size_t kMaxStartFileBytes = 1 << 20;

// A file name and nothing else: no directory, no way out of the folder it is written to.
bool IsPlainFileName(const std::string& name) {
  // Refusing a leading dot also rules out "." and "..", which the character test below would let
  // through.
  if (name.empty() || name.size() > 64 || name[0] == '.') return false;
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_')) return false;
  return true;
}
// A day of racing at 50 steps a second: more than any time limit allows.
constexpr uint64_t kMaxSteps = 86400ull * 50;
// A day of frames at the fastest frame rate a replay may have.
constexpr uint64_t kMaxFrames = 86400ull * 1000;

// The low four bits say that the axis's float follows the mask; the high four are the switch
// values themselves, so switches take no further bytes. The values are part of the file format.
enum FieldBit : uint8_t {
  kVertical = 1 << 0,
  kHorizontal = 1 << 1,
  kVerticalShift = 1 << 2,
  kHorizontalShift = 1 << 3,
  kBrake = 1 << 4,
  kRestart = 1 << 5,
  kFullRestart = 1 << 6,
  kReverse = 1 << 7,
};


// Appends little-endian fields to one growing string, whatever the byte order of the machine.
class Writer {
 public:
  void U8(uint8_t v) { out_.push_back(static_cast<char>(v)); }
  void Fixed(uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) U8(static_cast<uint8_t>(v >> (8 * i)));
  }
  void F32(float v) { Fixed(std::bit_cast<uint32_t>(v), 4); }
  void F64(double v) { Fixed(std::bit_cast<uint64_t>(v), 8); }
  // Seven bits a byte, lowest first, with the top bit set while more follow: 300 is written as
  // 0xAC 0x02. Small numbers, which the distances and run lengths mostly are, take one byte.
  void Varint(uint64_t v) {
    while (v >= 0x80) {
      U8(static_cast<uint8_t>(v | 0x80));
      v >>= 7;
    }
    U8(static_cast<uint8_t>(v));
  }
  // Cuts at the length Reader::Text accepts, so an over-long text is shortened instead of making
  // the file unreadable.
  void Text(const std::string& s) {
    const std::string cut = s.substr(0, kMaxText);
    Varint(cut.size());
    out_ += cut;
  }
  std::string& bytes() { return out_; }

 private:
  std::string out_;
};

// Reads little-endian fields; the first failure sticks and names what was being read.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : in_(bytes) {}
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  size_t remaining() const { return in_.size() - at_; }
  // An empty error_ is what ok() means, so `what` must never be empty. Later failures are dropped
  // because they usually follow from the first.
  void Fail(const std::string& what) {
    if (ok()) error_ = what;
  }

  // Checks the length before touching the input, so a short field consumes nothing and yields 0.
  // F32, F64 and Varint all read through here.
  uint64_t Fixed(int bytes, const char* what) {
    if (!ok()) return 0;
    if (remaining() < static_cast<size_t>(bytes)) {
      Fail(std::string("truncated in ") + what);
      return 0;
    }
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<uint64_t>(static_cast<unsigned char>(in_[at_++])) << (8 * i);
    return v;
  }
  uint8_t U8(const char* what) { return static_cast<uint8_t>(Fixed(1, what)); }
  float F32(const char* what) {
    const float v = std::bit_cast<float>(static_cast<uint32_t>(Fixed(4, what)));
    if (ok() && !std::isfinite(v)) Fail(std::string(what) + " is not a finite number");
    return v;
  }
  double F64(const char* what) {
    const double v = std::bit_cast<double>(Fixed(8, what));
    if (ok() && !std::isfinite(v)) Fail(std::string(what) + " is not a finite number");
    return v;
  }
  uint64_t Varint(const char* what) {
    uint64_t v = 0;
    for (int shift = 0; ok(); shift += 7) {
      // Shifts 0 to 63 allow ten bytes, enough for 64 bits; a number that still continues after
      // them is refused before the shift grows past the type's width.
      if (shift > 63) {
        Fail(std::string("bad number in ") + what);
        return 0;
      }
      const uint8_t byte = U8(what);
      v |= static_cast<uint64_t>(byte & 0x7f) << shift;
      if (!(byte & 0x80)) break;
    }
    return ok() ? v : 0;
  }
  // Does no checks of its own: the caller must have compared `count` with remaining() and seen
  // ok().
  std::string Bytes(size_t count) {
    std::string s(in_.substr(at_, count));
    at_ += count;
    return s;
  }
  std::string Text(const char* what) {
    const uint64_t length = Varint(what);
    if (!ok()) return {};
    if (length > kMaxText || length > remaining()) {
      Fail(std::string(length > kMaxText ? "over-long " : "truncated in ") + what);
      return {};
    }
    std::string s(in_.substr(at_, length));
    at_ += length;
    return s;
  }

 private:
  std::string_view in_;
  size_t at_ = 0;
  std::string error_;
};

}  // namespace

// Compares the floats by their bits, so 0.0 and -0.0 count as different and a playback gets
// exactly the input that was recorded. EncodeReplay tests its axes for change in the same way.
bool HubSample::SameBits(const HubSample& o) const {
  auto bits = [](float f) { return std::bit_cast<uint32_t>(f); };
  return bits(Vertical) == bits(o.Vertical) && bits(Horizontal) == bits(o.Horizontal) &&
         bits(VerticalMassShift) == bits(o.VerticalMassShift) &&
         bits(HorizontalMassShift) == bits(o.HorizontalMassShift) && rearBrakeOn == o.rearBrakeOn &&
         restartBike == o.restartBike && fullRestartBike == o.fullRestartBike && reverse == o.reverse;
}

// Summed in 64 bits, then narrowed: a decoded replay holds at most kMaxSteps, 4,320,000, which
// fits.
uint32_t Replay::StepCount() const {
  uint64_t steps = 0;
  for (const HubRun& run : runs) steps += run.steps;
  return static_cast<uint32_t>(steps);
}

// Walks the runs from the front. With runs of 3 and 2 steps, step 2 falls in the first and step 3
// in the second; a step past the end gets the last sample, and a replay without runs a default
// one.
HubSample Replay::SampleAt(uint32_t step) const {
  uint64_t first = 0;
  for (const HubRun& run : runs) {
    if (step < first + run.steps) return run.sample;
    first += run.steps;
  }
  return runs.empty() ? HubSample{} : runs.back().sample;
}

// Counts one physics step: it lengthens the last run while the input is unchanged, so holding a
// control costs no further entries.
void Replay::Append(const HubSample& sample) {
  if (!runs.empty() && runs.back().sample.SameBits(sample)) {
    ++runs.back().steps;
  } else {
    runs.push_back({1, sample});
  }
}

// Apart from cutting texts it enforces none of DecodeReplay's limits, so the caller must keep to
// them, for example on the number, names and sizes of the start files.
std::string EncodeReplay(const Replay& r) {
  Writer w;
  for (char c : kMagic) w.U8(static_cast<uint8_t>(c));
  w.Fixed(kFormatVersion, 2);
  w.U8(static_cast<uint8_t>(r.kind));
  w.Text(r.buildVersion);
  w.Text(r.level);
  w.Text(r.rider);
  w.Fixed(r.seed, 4);
  w.F32(r.frameSeconds);
  w.F32(r.fixedSeconds);
  w.F64(r.timeLimit);
  w.Fixed(static_cast<uint32_t>(r.opponents), 4);
  w.F32(r.countdownSeconds);
  w.Fixed(static_cast<uint32_t>(r.kitLevel), 4);
  w.Fixed(static_cast<uint32_t>(r.kitRider), 4);
  w.Fixed(static_cast<uint64_t>(r.recordedAtUnixSeconds), 8);
  w.Varint(r.startFiles.size());
  for (const auto& [name, bytes] : r.startFiles) {
    w.Text(name);
    w.Varint(bytes.size());
    w.bytes() += bytes;
  }

  // Written for this kind alone; DecodeReplay decides by the same kind whether to expect the
  // block.
  if (r.kind == ReplayKind::Window) {
    w.Varint(r.events.size());
    uint32_t lastFrame = 0;
    for (const ReplayEvent& event : r.events) {
      // Frames 10, 25, 25 are stored as 10, 15, 0. The events must be in frame order, since an
      // earlier frame would wrap round to a huge distance that DecodeReplay refuses.
      w.Varint(event.frame - lastFrame);
      w.U8(static_cast<uint8_t>(event.action));
      lastFrame = event.frame;
    }
  }

  // Each run writes only the axes that changed since the run before it, and the four switches.
  w.Varint(r.runs.size());
  // Starts as a default sample, as `current` does in DecodeReplay; both must begin alike, because
  // an axis missing from the first mask takes this value.
  HubSample previous;
  for (const HubRun& run : r.runs) {
    const HubSample& s = run.sample;
    auto changed = [](float a, float b) { return std::bit_cast<uint32_t>(a) != std::bit_cast<uint32_t>(b); };
    uint8_t mask = 0;
    if (changed(s.Vertical, previous.Vertical)) mask |= kVertical;
    if (changed(s.Horizontal, previous.Horizontal)) mask |= kHorizontal;
    if (changed(s.VerticalMassShift, previous.VerticalMassShift)) mask |= kVerticalShift;
    if (changed(s.HorizontalMassShift, previous.HorizontalMassShift)) mask |= kHorizontalShift;
    if (s.rearBrakeOn) mask |= kBrake;
    if (s.restartBike) mask |= kRestart;
    if (s.fullRestartBike) mask |= kFullRestart;
    if (s.reverse) mask |= kReverse;
    w.Varint(run.steps);
    w.U8(mask);
    if (mask & kVertical) w.F32(s.Vertical);
    if (mask & kHorizontal) w.F32(s.Horizontal);
    if (mask & kVerticalShift) w.F32(s.VerticalMassShift);
    if (mask & kHorizontalShift) w.F32(s.HorizontalMassShift);
    previous = s;
  }
  w.Varint(r.checks.size());
  uint32_t lastStep = 0;
  for (const PoseCheck& check : r.checks) {
    // Steps must not decrease here either: checks at 50, 100 and 150 are stored as 50, 50, 50.
    w.Varint(check.step - lastStep);
    w.Fixed(check.hash, 8);
    lastStep = check.step;
  }
  // The hash is taken before Fixed appends it, so it covers everything but itself.
  w.Fixed(Fnv1a(w.bytes()), 8);
  // bytes() returns a reference, so without the move the whole buffer would be copied.
  return std::move(w.bytes());
}

// Returns a replay only if every check passes; otherwise nullopt, with the reason in `error`. A
// failure midway only marks the Reader, and the partly filled replay is dropped at the end.
std::optional<Replay> DecodeReplay(std::string_view bytes, std::string& error) {
  if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
    error = "not a replay file (no MTBR header)";
    return std::nullopt;
  }
  Reader in(bytes);
  in.Fixed(4, "header");
  const auto version = static_cast<uint16_t>(in.Fixed(2, "header"));
  // Tested before the hash, so a file of another format is reported as such, not as damaged.
  if (in.ok() && version != kFormatVersion) {
    error = "replay format " + std::to_string(version) + " is not supported (this build reads format " +
            std::to_string(kFormatVersion) + ")";
    return std::nullopt;
  }
  // Eight bytes of trailer plus six of magic and version. This must come before the substr calls
  // below, where size() - 8 would wrap on a shorter file.
  if (bytes.size() < 8 + 6) {
    error = "truncated replay file";
    return std::nullopt;
  }
  // The trailer hashes everything before it: a damaged byte anywhere is caught before parsing.
  const std::string_view body = bytes.substr(0, bytes.size() - 8);
  Reader trailer(bytes.substr(bytes.size() - 8));
  if (trailer.Fixed(8, "trailer") != Fnv1a(body)) {
    error = "damaged or truncated replay file (its check sum does not match)";
    return std::nullopt;
  }
  Replay r;
  const uint8_t kind = in.U8("kind");
  // Compares with the highest kind accepted, so a kind numbered after Window needs this bound
  // raised; the same goes for BackKey in the event loop.
  if (in.ok() && kind > static_cast<uint8_t>(ReplayKind::Window)) in.Fail("unknown race kind " + std::to_string(kind));
  r.kind = static_cast<ReplayKind>(kind);
  r.buildVersion = in.Text("build version");
  r.level = in.Text("level");
  r.rider = in.Text("rider");
  r.seed = static_cast<uint32_t>(in.Fixed(4, "seed"));
  r.frameSeconds = in.F32("frame time");
  r.fixedSeconds = in.F32("physics step");
  r.timeLimit = in.F64("time limit");
  r.opponents = static_cast<int32_t>(in.Fixed(4, "opponents"));
  r.countdownSeconds = in.F32("countdown");
  r.kitLevel = static_cast<int32_t>(in.Fixed(4, "kit level"));
  r.kitRider = static_cast<int32_t>(in.Fixed(4, "kit rider"));
  r.recordedAtUnixSeconds = static_cast<int64_t>(in.Fixed(8, "recording time"));
  const uint64_t files = in.Varint("start files");
  if (in.ok() && files > kMaxStartFiles) in.Fail("too many start files");
  for (uint64_t k = 0; k < files && in.ok(); ++k) {
    std::string name = in.Text("start file name");
    if (in.ok() && !IsPlainFileName(name)) in.Fail("start file name '" + name + "' is not a plain file name");
    const uint64_t size = in.Varint("start file");
    // Makes the unchecked Bytes call below valid, and caps each file at 1 MiB however large the
    // input is.
    if (in.ok() && (size > kMaxStartFileBytes || size > in.remaining())) in.Fail("truncated in the start files");
    if (in.ok()) r.startFiles.emplace_back(std::move(name), in.Bytes(size));
  }
  if (r.kind == ReplayKind::Window) {
    const uint64_t events = in.Varint("event count");
    // An event takes at least two bytes, a distance and an action, so a larger count cannot be
    // true.
    if (in.ok() && events > in.remaining() / 2) in.Fail("truncated in the events");
    uint64_t frame = 0;
    int briefCloses = 0;
    for (uint64_t k = 0; k < events && in.ok(); ++k) {
      const uint64_t delta = in.Varint("events");
      const uint8_t action = in.U8("events");
      if (!in.ok()) break;
      frame += std::min(delta, kMaxFrames + 1);  // no wrapping round to a small frame
      if (frame > kMaxFrames) in.Fail("event past the last frame");
      if (action > static_cast<uint8_t>(ReplayAction::BackKey)) in.Fail("unknown event " + std::to_string(action));
      // The tape starts at the briefing's close: only the back key can come before it.
      const auto kindOf = static_cast<ReplayAction>(action);
      // Must stay ahead of the next test: the first close raises briefCloses to 1 here, and would
      // otherwise be refused as an event before itself.
      if (in.ok() && kindOf == ReplayAction::BriefClosed && briefCloses++ > 0) in.Fail("the briefing closes twice");
      if (in.ok() && briefCloses == 0 && kindOf != ReplayAction::BackKey) in.Fail("an event before the briefing's close");
      r.events.push_back({static_cast<uint32_t>(frame), kindOf});
    }
    if (in.ok() && briefCloses == 0) in.Fail("no briefing close among the events");
  }
  // The ranges the game runs at (1 to 1000 frames a second, its one physics step): anything else
  // would have a replay run for ever.
  if (in.ok() && !(r.frameSeconds >= 0.001f && r.frameSeconds <= 1)) in.Fail("frame time out of range");
  if (in.ok() && !(r.fixedSeconds >= 0.001f && r.fixedSeconds <= 0.1f)) in.Fail("physics step out of range");
  if (in.ok() && !(r.timeLimit > 0 && r.timeLimit <= 86400)) in.Fail("time limit out of range");
  if (in.ok() && r.level.empty()) in.Fail("no level");

  const uint64_t runs = in.Varint("run count");
  // Every run takes at least two bytes: a count above that is a lie, not an allocation to try.
  if (in.ok() && runs > in.remaining() / 2) in.Fail("truncated in the steps");
  uint64_t steps = 0;
  // Carried from run to run: an axis whose bit is clear keeps its last value, while the four
  // switches are set afresh from each mask. The floats must be read in the order EncodeReplay
  // writes them.
  HubSample current;
  for (uint64_t k = 0; k < runs && in.ok(); ++k) {
    HubRun run;
    run.steps = static_cast<uint32_t>(in.Varint("steps"));
    const uint8_t mask = in.U8("steps");
    if (mask & kVertical) current.Vertical = in.F32("steps");
    if (mask & kHorizontal) current.Horizontal = in.F32("steps");
    if (mask & kVerticalShift) current.VerticalMassShift = in.F32("steps");
    if (mask & kHorizontalShift) current.HorizontalMassShift = in.F32("steps");
    current.rearBrakeOn = mask & kBrake;
    current.restartBike = mask & kRestart;
    current.fullRestartBike = mask & kFullRestart;
    current.reverse = mask & kReverse;
    run.sample = current;
    steps += run.steps;
    // An empty run is refused, as Append never makes one; the cap on the total keeps step numbers
    // within 32 bits.
    if (in.ok() && (run.steps == 0 || steps > kMaxSteps)) in.Fail("bad step count");
    r.runs.push_back(run);
  }
  const uint64_t checks = in.Varint("pose check count");
  // A check takes at least nine bytes: one for the distance and eight for the hash.
  if (in.ok() && checks > in.remaining() / 9) in.Fail("truncated in the pose checks");
  uint64_t step = 0;
  for (uint64_t k = 0; k < checks && in.ok(); ++k) {
    step += in.Varint("pose checks");
    const uint64_t hash = in.Fixed(8, "pose checks");
    // A check may sit right at the end, at a step equal to the total, but not beyond it.
    if (in.ok() && step > steps) in.Fail("pose check past the last step");
    r.checks.push_back({static_cast<uint32_t>(step), hash});
  }
  // `in` spans the trailer too, so exactly its eight bytes must be left. More means unread data,
  // fewer means a field ran into the trailer.
  if (in.ok() && in.remaining() != 8) in.Fail("unexpected bytes after the pose checks");
  if (!in.ok()) {
    error = "damaged replay file: " + in.error();
    return std::nullopt;
  }
  return r;
}

}  // namespace mtb
