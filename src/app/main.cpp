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
// The nothrow forms too: left to the runtime, their blocks would come back through the delete
// below from an allocator that is not malloc (the sanitizers report exactly that).
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  mtb::EngineStats::CountAllocation();
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

int main(int argc, char** argv) { return mtb::app::Main(argc, argv); }
