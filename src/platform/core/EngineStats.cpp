#include "platform/core/EngineStats.h"

#include <algorithm>
#include <chrono>
#include <typeindex>
#include <unordered_map>

namespace mtb {
namespace {

using Clock = std::chrono::steady_clock;

struct State {
  std::vector<std::string> names{"engine loop", "other components", "stats counters"};
  std::vector<double> seconds{0.0, 0.0, 0.0};
  std::unordered_map<std::type_index, int> groupOfType;
  Clock::time_point since;
  double secondsPerRead = 0;  // what one clock read costs, measured when switched on
  int depth = 0;  // frames open (a frame run inside a frame counts once)
  double wallSeconds = 0;
  Clock::time_point frameStart;
  uint64_t frames = 0;
};

State& S() {
  static State state;
  return state;
}

// Back-to-back reads in a tight loop: the least a change of group costs, so what is moved to the
// counters' group is never more than they took.
double MeasureSecondsPerRead() {
  constexpr int kReads = 4096;
  Clock::time_point last = Clock::now();
  const Clock::time_point start = last;
  for (int i = 0; i < kReads; ++i) last = Clock::now();
  return std::chrono::duration<double>(last - start).count() / kReads;
}

}  // namespace

void EngineStats::SetEnabled(bool on) {
  if (on && !enabled_) S().secondsPerRead = MeasureSecondsPerRead();
  enabled_ = on;
  S().since = Clock::now();
}

void EngineStats::Reset() {
  State& s = S();
  s.seconds.assign(s.names.size(), 0.0);
  s.wallSeconds = 0;
  s.frames = 0;
  s.since = Clock::now();
  allocations_ = 0;
}

int EngineStats::Group(std::string_view name) {
  State& s = S();
  for (size_t k = 0; k < s.names.size(); ++k)
    if (s.names[k] == name) return static_cast<int>(k);
  s.names.emplace_back(name);
  s.seconds.push_back(0.0);
  return static_cast<int>(s.names.size() - 1);
}

void EngineStats::Assign(const std::type_info& type, int group) {
  S().groupOfType[std::type_index(type)] = group;
  ++assignments_;
}

int EngineStats::LookUpGroup(const std::type_info& type, int fallback) {
  const auto& map = S().groupOfType;
  const auto it = map.find(std::type_index(type));
  const int group = it == map.end() ? -1 : it->second;
  knownGroups_[(reinterpret_cast<uintptr_t>(&type) >> 4) % kKnownGroups] = {&type, assignments_, group};
  return group < 0 ? fallback : group;
}

int EngineStats::Switch(int group) {
  State& s = S();
  const Clock::time_point now = Clock::now();
  if (s.depth > 0) {
    // The stretch since the last read includes this read: that much is the counters' own.
    const double elapsed = std::chrono::duration<double>(now - s.since).count();
    const double reading = std::min(elapsed, s.secondsPerRead);
    s.seconds[static_cast<size_t>(current_)] += elapsed - reading;
    s.seconds[kCounters] += reading;
  }
  s.since = now;
  const int previous = current_;
  current_ = group;
  return previous;
}

void EngineStats::BeginFrame() {
  State& s = S();
  if (s.depth++ > 0) return;
  s.frameStart = s.since = Clock::now();
  current_ = kEngineLoop;
  inFrame_ = true;
}

void EngineStats::EndFrame() {
  State& s = S();
  if (s.depth == 0 || --s.depth > 0) return;
  s.depth = 1;  // charge the end of the frame before closing it
  Switch(kEngineLoop);
  s.depth = 0;
  inFrame_ = false;
  // Switch has just set since, so the frame ends at the instant of the last charge and the groups
  // add up to it.
  s.wallSeconds += std::chrono::duration<double>(s.since - s.frameStart).count();
  ++s.frames;
}

EngineStats::Report EngineStats::Snapshot() {
  const State& s = S();
  Report report;
  report.wallSeconds = s.wallSeconds;
  report.frames = s.frames;
  report.allocations = allocations_.load();
  for (size_t k = 0; k < s.names.size(); ++k) report.groups.push_back({s.names[k], s.seconds[k]});
  return report;
}

}  // namespace mtb
