#pragma once
#include <memory>

#include "platform/core/Engine.h"
#include "platform/render/RenderBackend.h"

namespace mtb {

// Hands the frame to the installed renderer. Only a window installs one; without it the engine
// never creates this system and content skips building meshes no one would see.
class RenderSystem final : public EngineSystem {
 public:
  static void Install(std::unique_ptr<RenderBackend> backend);
  // Whether the current engine draws its scenes.
  static bool IsDrawing();
  static RenderBackend* Backend();

  void Render() override;
  void Shutdown() override;

 private:
  std::unique_ptr<RenderBackend> backend_;
};

}  // namespace mtb
