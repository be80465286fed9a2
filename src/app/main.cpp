#include <cstdlib>
#include <new>

#include "app/Commands.h"
#include "platform/core/EngineStats.h"

// Every heap allocation of the program is reported to the engine's counters (`mtb race --stats`
// shows them per frame; when the counters are off this is one relaxed load).
namespace {
void* CountedAllocation(std::size_t size) {
  mtb::EngineStats::CountAllocation();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
}  // namespace
void* operator new(std::size_t size) { return CountedAllocation(size); }
void* operator new[](std::size_t size) { return CountedAllocation(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

int main(int argc, char** argv) { return mtb::app::Main(argc, argv); }
