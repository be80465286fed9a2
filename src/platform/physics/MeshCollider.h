#pragma once
#include <vector>

#include "platform/physics/Collider.h"

namespace mtb {

// A static triangle mesh (roads, rocks, ramps) in the object's local space. Triangle meshes do
// not move with physics: on an object that belongs to a Rigidbody the mesh is left out of that
// body (with an error) and collides with nothing.
class MeshCollider final : public Collider {
 public:
  MeshCollider() : Collider(Kind::Mesh) {}

  // Three vertex indices per triangle. Index counts that are not a multiple of three, indices out
  // of range and non-finite vertices are refused with an error, keeping the previous mesh.
  bool SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles);
  const std::vector<Vector3>& vertices() const { return vertices_; }
  const std::vector<int>& triangles() const { return triangles_; }

 private:
  std::vector<Vector3> vertices_;
  std::vector<int> triangles_;
};

}  // namespace mtb
