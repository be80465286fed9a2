/*
 * Tracks whether the held material is this renderer's own, so material() copies a shared one once
 * and returns that copy from then on.
 */
#include "platform/render/Renderer.h"

namespace mtb {

Material* Renderer::material() {
  Material* current = material_.Get();
  if (current && !ownsInstance_) {
    material_ = Material::CreateCopy(*current);
    ownsInstance_ = true;
  }
  return material_.Get();
}

void Renderer::SetMaterial(Material* material) {
  material_ = material;
  ownsInstance_ = true;  // given for this renderer alone
}

void Renderer::SetSharedMaterial(Material* material) {
  material_ = material;
  ownsInstance_ = false;
}

}  // namespace mtb
