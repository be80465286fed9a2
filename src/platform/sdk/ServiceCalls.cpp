#include "platform/sdk/ServiceCalls.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"

namespace mtb {
namespace {

std::vector<ServiceCall>& Calls() {
  static std::vector<ServiceCall> calls;
  static const bool registered = [] {
    Engine::AddResetHook([] { calls.clear(); });
    return true;
  }();
  (void)registered;
  return calls;
}

}  // namespace

void ServiceCalls::Record(std::string_view service, std::string_view op, std::string_view arg) {
  Calls().push_back(ServiceCall{std::string(service), std::string(op), std::string(arg),
                                SceneManager::GetActiveScene().name, Time::realtimeAsDouble()});
}

const std::vector<ServiceCall>& ServiceCalls::All() { return Calls(); }

}  // namespace mtb
