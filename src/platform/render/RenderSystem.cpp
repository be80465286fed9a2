#include "platform/render/RenderSystem.h"

namespace mtb {

void RenderSystem::Install(std::unique_ptr<RenderBackend> backend) {
  Engine::Current().System<RenderSystem>().backend_ = std::move(backend);
}

bool RenderSystem::IsDrawing() { return Backend() != nullptr; }

RenderBackend* RenderSystem::Backend() {
  Engine* engine = Engine::TryCurrent();
  RenderSystem* system = engine ? engine->FindSystem<RenderSystem>() : nullptr;
  return system ? system->backend_.get() : nullptr;
}

void RenderSystem::Render() {
  if (backend_) backend_->RenderFrame();
}

}  // namespace mtb
