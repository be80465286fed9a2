#include "platform/core/Visibility.h"

#include <utility>

#include "platform/core/PerEngine.h"

namespace mtb {
namespace {

// A renderer belongs to the engine run it draws.
Visibility::Query& Renderer() {
  static PerEngine<Visibility::Query> query;
  return *query;
}

}  // namespace

void Visibility::SetRenderer(Query query) { Renderer() = std::move(query); }

bool Visibility::HasRenderer() { return static_cast<bool>(Renderer()); }

bool Visibility::IsDrawn(const GameObject& object) {
  const Query& query = Renderer();
  return query && query(object);
}

}  // namespace mtb
