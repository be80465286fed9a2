#pragma once
#include "platform/physics/Collider.h"
#include "platform/physics/HeightField.h"

namespace mtb {

// Ground made of a height field. Static like a mesh: it never belongs to a body.
class TerrainCollider final : public Collider {
 public:
  TerrainCollider() : Collider(Kind::Terrain) {}

  // A field that fails HeightField::Problem is refused with an error, keeping the previous one.
  bool SetHeightField(HeightField field);
  const HeightField& heightField() const { return field_; }

 private:
  HeightField field_;
};

}  // namespace mtb
