#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace mtb {

// Where a run's wall time goes, by part of the game (physics step, wheel colliders, bike logic,
// riders, AI, HUD and UI, …), and how many heap allocations its frames make: the engine's own
// counters behind `mtb race --stats`. Off by default; while off nothing is timed or counted.
//
// Time is charged to one group at a time: a scope opened inside another takes its time out of
// the outer one, so the groups add up to the frames' wall time. Components and engine systems
// are charged to the group their class was assigned (AssignGroup<T>); other components to
// "other components", other systems and the loop itself to "engine loop". Each change of group
// reads the clock, and those reads would otherwise be charged to whichever group they fall in
// (mostly the loop, which makes the most changes): their cost, measured when the counters are
// switched on, goes to "stats counters" instead.
class EngineStats {
 public:
  static constexpr int kEngineLoop = 0;
  static constexpr int kOtherComponents = 1;  // components whose class was assigned no group
  static constexpr int kCounters = 2;         // the counters' own clock reads

  static void SetEnabled(bool on);
  static bool enabled() { return enabled_; }
  // Clears the figures (not the assignments).
  static void Reset();

  // The id of a group, registered on first use.
  static int Group(std::string_view name);
  template <class T>
  static void AssignGroup(std::string_view group) {
    Assign(typeid(T), Group(group));
  }
  // The group of an object's class; `fallback` when none was assigned. Asked once per call
  // measured, so the answer for each class is kept by the address of its type_info.
  static int GroupOf(const std::type_info& type, int fallback = kEngineLoop) {
    const KnownGroup& known = knownGroups_[(reinterpret_cast<uintptr_t>(&type) >> 4) % kKnownGroups];
    if (known.type == &type && known.assignments == assignments_) return known.group < 0 ? fallback : known.group;
    return LookUpGroup(type, fallback);
  }

  // Charges the time until its end to `group` (nothing when the counters are off). A scope of
  // the group already charged needs no clock read: the time goes to the same group either way.
  class Scope {
   public:
    explicit Scope(int group) : active_(enabled_ && group != current_) {
      if (active_) previous_ = Switch(group);
    }
    ~Scope() {
      if (active_) Switch(previous_);
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    bool active_;
    int previous_ = kEngineLoop;
  };

  // Frames measured: Engine::Frame calls these.
  static void BeginFrame();
  static void EndFrame();
  // Heap allocations: the program's operator new reports each; counted inside frames while the
  // counters are on.
  static void CountAllocation() {
    if (inFrame_.load(std::memory_order_relaxed)) allocations_.fetch_add(1, std::memory_order_relaxed);
  }

  struct Share {
    std::string group;
    double seconds;
  };
  struct Report {
    double wallSeconds = 0;
    uint64_t frames = 0;
    uint64_t allocations = 0;
    std::vector<Share> groups;  // in registration order, the engine loop first
    double AllocationsPerFrame() const { return frames ? static_cast<double>(allocations) / frames : 0; }
  };
  static Report Snapshot();

 private:
  static void Assign(const std::type_info& type, int group);
  static int LookUpGroup(const std::type_info& type, int fallback);
  static int Switch(int group);  // charges the time so far to the current group; returns it

  struct KnownGroup {  // static storage: starts zeroed, a null type matching nothing
    const std::type_info* type;
    uint64_t assignments;  // assignments_ when it was looked up
    int group;             // -1: none assigned
  };
  static constexpr size_t kKnownGroups = 64;
  static inline KnownGroup knownGroups_[kKnownGroups];
  static inline uint64_t assignments_ = 1;  // grows with every AssignGroup
  static inline int current_ = kEngineLoop;
  static inline bool enabled_ = false;
  static inline std::atomic<bool> inFrame_{false};
  static inline std::atomic<uint64_t> allocations_{0};
};

}  // namespace mtb
