// Costs of the engine core: the frame loop against a plain loop of virtual calls, scheduled calls
// and suspended routines against plain callbacks in a sorted queue, and the memory of an object.
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <queue>
#include <vector>

#include "BenchRatios.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

// --- allocation counting for the memory report ---------------------------------------------------
namespace {
// Signed, because freeing blocks allocated before counting began can take the total below zero;
// atomic, because operator new may run on several threads at once.
std::atomic<long long> g_allocatedBytes{0};
bool g_counting = false;
}  // namespace

// Replaces the global operator for the whole program, so memory that strings and containers take
// through the default allocator is counted too. A size of 0 asks for 1 byte, since malloc(0) may
// return null and would look like exhaustion.
void* operator new(std::size_t size) {
  void* p = std::malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  // Counts the block's usable size, which may exceed the request; CountedFree subtracts the same
  // measure, so an allocation and its release cancel out.
  if (g_counting) g_allocatedBytes += static_cast<long long>(malloc_usable_size(p));
  return p;
}
namespace {
// The size has to be read before free, while the block is still valid.
void CountedFree(void* p) noexcept {
  if (p && g_counting) g_allocatedBytes -= static_cast<long long>(malloc_usable_size(p));
  std::free(p);
}
}  // namespace
void operator delete(void* p) noexcept { CountedFree(p); }
void operator delete(void* p, std::size_t) noexcept { CountedFree(p); }

namespace mtb {
namespace {

constexpr int kObjects = 10000;
constexpr float kFrame = 1.0f / 60.0f;

long long g_sink = 0;

class Ticker final : public Behaviour {
 public:
  void Update() override { ++count; }
  long long count = 0;
};

// The baseline calls the same components' Update through a plain loop of virtual calls, so the
// difference is what the engine's frame adds around them.
void BM_PlainVirtualLoop(benchmark::State& state) {
  Log::SetEcho(false);
  Engine engine;
  std::vector<Behaviour*> objects;
  for (int i = 0; i < kObjects; ++i) objects.push_back(GameObject::Create("o")->AddComponent<Ticker>());
  for (auto _ : state) {
    for (Behaviour* o : objects) o->Update();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PlainVirtualLoop);

void BM_EngineFrame(benchmark::State& state) {
  Log::SetEcho(false);
  Engine engine;
  for (int i = 0; i < kObjects; ++i) GameObject::Create("o")->AddComponent<Ticker>();
  // One untimed frame absorbs whatever the engine does only once after the components are added.
  engine.Frame(kFrame);
  for (auto _ : state) {
    engine.Frame(kFrame);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_EngineFrame);

// --- scheduling -------------------------------------------------------------------------------
constexpr int kScheduled = 10000;
constexpr int kOwners = 100;

class Scheduled final : public Behaviour {
 public:
  void Fire() { ++g_sink; }
  // Suspends once and then bumps the counter, so a routine costs one start, one wait and one
  // resume.
  Routine WaitOnce(float seconds) {
    co_await WaitForSeconds(seconds);
    ++g_sink;
  }
};

void BM_PlainSortedCallbacks(benchmark::State& state) {
  struct Entry {
    double due;
    uint64_t sequence;
    std::function<void()> call;
    // With std::greater this makes the queue a min-heap: earliest due first, and for equal times
    // the lower sequence, so ties run in the order they were queued.
    bool operator>(const Entry& o) const { return due != o.due ? due > o.due : sequence > o.sequence; }
  };
  std::vector<double> delays(2 * kScheduled);
  // Same seed, count and range as in BM_EngineInvokesAndRoutines, so both sides wait out the same
  // 20,000 delays.
  Random::InitState(7);
  for (double& d : delays) d = Random::Range(0.01f, 1.0f);
  for (auto _ : state) {
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue;
    uint64_t sequence = 0;
    for (double d : delays) queue.push({d, sequence++, [] { ++g_sink; }});
    double now = 0;
    while (!queue.empty()) {
      // Time moves in whole frames, so a delay of 0.11 s is still waiting after six steps (0.1 s)
      // and runs on the seventh (about 0.117 s).
      now += kFrame;
      while (!queue.empty() && queue.top().due <= now) {
        // Copied out first because pop destroys the entry that top refers to.
        std::function<void()> call = queue.top().call;
        queue.pop();
        call();
      }
    }
  }
}
BENCHMARK(BM_PlainSortedCallbacks);

void BM_EngineInvokesAndRoutines(benchmark::State& state) {
  Log::SetEcho(false);
  Engine engine;
  std::vector<Scheduled*> owners;
  for (int i = 0; i < kOwners; ++i) owners.push_back(GameObject::Create("owner")->AddComponent<Scheduled>());
  std::vector<float> delays(2 * kScheduled);
  Random::InitState(7);
  for (float& d : delays) d = Random::Range(0.01f, 1.0f);
  for (auto _ : state) {
    // Each owner gets 100 invokes from the first half of the delays, then 100 routines from the
    // second half. Frames run until nothing is pending, so no iteration leaves work for the next.
    for (int i = 0; i < kScheduled; ++i) owners[static_cast<size_t>(i % kOwners)]->Invoke(&Scheduled::Fire, delays[static_cast<size_t>(i)]);
    for (int i = 0; i < kScheduled; ++i) {
      Scheduled* owner = owners[static_cast<size_t>(i % kOwners)];
      owner->StartCoroutine(owner->WaitOnce(delays[static_cast<size_t>(kScheduled + i)]));
    }
    while (engine.scheduler().pendingCount() > 0) engine.Frame(kFrame);
  }
}
BENCHMARK(BM_EngineInvokesAndRoutines);

// --- memory -----------------------------------------------------------------------------------
double BytesPerGameObject() {
  Log::SetEcho(false);
  Engine engine;
  // Warm the registries so their growth is not charged to the first objects only.
  for (int i = 0; i < 16; ++i) Object::DestroyImmediate(GameObject::Create("warm"));
  g_allocatedBytes = 0;
  g_counting = true;
  std::vector<GameObject*> objects;
  // Reserved up front so the vector does not regrow in the loop; its single block is measured here
  // and subtracted below.
  objects.reserve(kObjects);
  const long long reserveBytes = g_allocatedBytes;
  for (int i = 0; i < kObjects; ++i) objects.push_back(GameObject::Create("GameObject"));
  const long long bytes = g_allocatedBytes - reserveBytes;
  g_counting = false;
  // Registry growth during the loop is included and spread over all objects: 4,000,000 bytes would
  // give 400 per object.
  return static_cast<double>(bytes) / kObjects;
}

}  // namespace
}  // namespace mtb

int main(int argc, char** argv) {
  return mtb::bench::RunAndPrintRatios(argc, argv, [](const mtb::bench::RatioReporter& r) {
    using mtb::bench::SafeRatio;
    // Runs after the benchmarks, so counting stays off while they are timed. A result of 384 bytes
    // would print a ratio of 0.750.
    const double bytes = mtb::BytesPerGameObject();
    std::printf("bytes per GameObject with its Transform: %.0f (budget 512)\n", bytes);
    return std::vector<mtb::bench::RatioLine>{
        {"engine_frame_vs_virtual_loop", SafeRatio(r.Seconds("BM_EngineFrame"), r.Seconds("BM_PlainVirtualLoop"))},
        {"scheduling_vs_sorted_callbacks",
         SafeRatio(r.Seconds("BM_EngineInvokesAndRoutines"), r.Seconds("BM_PlainSortedCallbacks"))},
        {"gameobject_bytes_vs_512_budget", bytes / 512.0},
    };
  });
}
