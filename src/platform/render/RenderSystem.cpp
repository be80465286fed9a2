#include "platform/render/RenderSystem.h"

#include "platform/core/Visibility.h"
#include "platform/render/Font.h"
#include "platform/ui/EventSystem.h"

namespace mtb {

void RenderSystem::Install(std::unique_ptr<RenderBackend> backend) {
  Engine& engine = Engine::Current();
  // The systems drawing reaches for exist before the first frame: the engine walks its list of
  // systems while rendering, and a system created in the middle of that walk would break it.
  engine.System<Font>();
  engine.System<EventSystem>();
  // What the engine leaves out for objects nobody draws (visual wheels, pedals, the IK pass) must
  // show in the window: a window draws every object of its scenes.
  Visibility::SetRenderer(backend ? Visibility::Query([](const GameObject&) { return true; }) : Visibility::Query());
  engine.System<RenderSystem>().backend_ = std::move(backend);
}

bool RenderSystem::IsDrawing() { return Backend() != nullptr; }

RenderBackend* RenderSystem::Backend() {
  Engine* engine = Engine::TryCurrent();
  RenderSystem* system = engine ? engine->FindSystem<RenderSystem>() : nullptr;
  return system ? system->backend_.get() : nullptr;
}

void RenderSystem::Shutdown() {
  Visibility::SetRenderer(nullptr);
  backend_.reset();
}

void RenderSystem::Render() {
  if (backend_) backend_->RenderFrame();
}

}  // namespace mtb
