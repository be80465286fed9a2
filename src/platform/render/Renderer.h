#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/render/Material.h"

namespace mtb {

// Draws its object with a material. Disabled renderers draw nothing.
class Renderer : public Behaviour {
 public:
  // The material of this renderer alone: the first call copies a shared material, so changing it
  // does not change other objects that use the same one.
  Material* material();
  void SetMaterial(Material* material);
  Material* sharedMaterial() const { return material_.Get(); }
  void SetSharedMaterial(Material* material);

  bool castShadows = true;
  bool receiveShadows = true;
  int sortingOrder = 0;

 protected:
  Renderer() = default;

 private:
  Ref<Material> material_;
  bool ownsInstance_ = false;
};

}  // namespace mtb
