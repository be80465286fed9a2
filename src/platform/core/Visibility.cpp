#include "platform/core/Visibility.h"

#include <utility>

#include "platform/core/Engine.h"

namespace mtb {
namespace {

Visibility::Query& Renderer() {
  static Visibility::Query query;
  return query;
}

// A renderer belongs to the engine run it draws.
const bool kResetWithEngine = [] {
  Engine::AddResetHook([] { Renderer() = nullptr; });
  return true;
}();

}  // namespace

void Visibility::SetRenderer(Query query) { Renderer() = std::move(query); }

bool Visibility::HasRenderer() { return static_cast<bool>(Renderer()); }

bool Visibility::IsDrawn(const GameObject& object) {
  const Query& query = Renderer();
  return query && query(object);
}

}  // namespace mtb
