#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/Mesh.h"

namespace mtb {

// Holds the mesh a MeshRenderer on the same object draws.
class MeshFilter final : public Component {
 public:
  Mesh* mesh() const { return mesh_.Get(); }
  void SetMesh(Mesh* mesh) { mesh_ = mesh; }

 private:
  Ref<Mesh> mesh_;
};

}  // namespace mtb
