/*
 * Keeps the list of service calls, stamping each with the active scene and the real time. When the
 * list is full, Record drops its older half and counts what went, so the running totals stay
 * right.
 */
#include "platform/sdk/ServiceCalls.h"

#include <cstddef>

#include "platform/core/PerEngine.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"

namespace mtb {
namespace {

size_t g_dropped = 0;

std::vector<ServiceCall>& Calls() {
  static PerEngine<std::vector<ServiceCall>> calls([](std::vector<ServiceCall>& c) {
    c.clear();
    g_dropped = 0;
  });
  return *calls;
}

}  // namespace

void ServiceCalls::Record(std::string_view service, std::string_view op, std::string_view arg) {
  std::vector<ServiceCall>& calls = Calls();
  if (calls.size() >= kCapacity) {
    // The older half goes at once, so the cost of keeping the bound stays constant per call.
    const size_t drop = kCapacity / 2;
    // With 2000 calls held, the oldest 1000 go: the call at index 1000 moves to index 0 and
    // g_dropped rises by 1000, so their sum is unchanged.
    calls.erase(calls.begin(), calls.begin() + static_cast<std::ptrdiff_t>(drop));
    g_dropped += drop;
  }
  calls.push_back(ServiceCall{std::string(service), std::string(op), std::string(arg),
                              SceneManager::GetActiveScene().name, Time::realtimeAsDouble()});
}

// The reference is to the live list: a later Record can move or erase its elements.
const std::vector<ServiceCall>& ServiceCalls::All() { return Calls(); }
size_t ServiceCalls::Recorded() { return g_dropped + Calls().size(); }
size_t ServiceCalls::Dropped() { return g_dropped; }

}  // namespace mtb
