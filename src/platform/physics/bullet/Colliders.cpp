// The collider components' own members: their settings, validated, and their joining and leaving
// the world.
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/physics/bullet/PhysicsBackend.h"

namespace mtb {
namespace {

// Validates collider settings and ties the components' life cycle to the physics world. A refused
// value is logged and the old setting stays. Accepted geometry passes through ShapeChanged, which
// notifies the backend only while the collider has state there; before that, values are just
// stored. Enabling uses PhysicsBackend::Get, while the teardown paths use Find and do nothing when
// it returns null.
bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Returns false so that the setters with a bool result can return the refusal directly; the void
// setters ignore it.
bool Refuse(const Component& component, const char* what, const std::string& why) {
  Log::Error(std::string(what) + " on '" + component.gameObject()->name() + "' refused: " + why);
  return false;
}

}  // namespace

// Covers a collider that still has backend state when it dies. Removal comes before forgetting,
// and forgetting happens even without state.
Collider::~Collider() {
  if (PhysicsBackend* backend = PhysicsBackend::Find()) {
    if (backend_) backend->RemoveCollider(*this);
    backend->ForgetCollider(*this);
  }
}

void Collider::OnEnable() { PhysicsBackend::Get().AddCollider(*this); }

void Collider::OnDisable() {
  if (PhysicsBackend* backend = PhysicsBackend::Find()) backend->RemoveCollider(*this);
}

// Disabling only removes the collider; forgetting waits for destruction. The destructor forgets
// again, so ForgetCollider can run twice for one collider.
void Collider::OnDestroy() {
  if (PhysicsBackend* backend = PhysicsBackend::Find()) backend->ForgetCollider(*this);
}

void Collider::SetIsTrigger(bool trigger) {
  // Setting the same value again must not cost a role change in the backend.
  if (trigger == isTrigger_) return;
  isTrigger_ = trigger;
  if (backend_) PhysicsBackend::Get().ColliderRoleChanged(*this);
}

void Collider::SetSharedMaterial(const PhysicMaterial& material) {
  // The negated comparisons also catch NaN, which fails every comparison. Infinity would pass the
  // friction tests, so it is checked on its own; the upper bound already stops it for bounciness.
  if (!(material.dynamicFriction >= 0.0f) || !(material.staticFriction >= 0.0f) || !std::isfinite(material.dynamicFriction) ||
      !std::isfinite(material.staticFriction) || !(material.bounciness >= 0.0f && material.bounciness <= 1.0f)) {
    Refuse(*this, "sharedMaterial", "frictions must be finite and not negative, bounciness within 0…1");
    return;
  }
  // Stored without telling the backend, unlike the geometry setters: the shape does not depend on
  // it.
  material_ = material;
}

Rigidbody* Collider::attachedRigidbody() const {
  PhysicsBackend* backend = PhysicsBackend::Find();
  return backend ? backend->AttachedBody(*this) : nullptr;
}

bool Collider::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance) const {
  return PhysicsBackend::Get().RaycastCollider(*this, origin, direction, maxDistance, &hit);
}

// Without a backend the answer is an empty box at the object's position, not an error.
Bounds Collider::bounds() const {
  if (PhysicsBackend* backend = PhysicsBackend::Find()) return backend->ColliderBounds(*this);
  return Bounds(transform()->position(), Vector3::zero);
}

void Collider::ShapeChanged() {
  if (backend_) PhysicsBackend::Get().ColliderShapeChanged(*this);
}

void BoxCollider::SetCenter(const Vector3& center) {
  if (!Finite(center)) {
    Refuse(*this, "BoxCollider.center", "not a finite vector");
    return;
  }
  center_ = center;
  ShapeChanged();
}

void BoxCollider::SetSize(const Vector3& size) {
  // The finite check has to be there for NaN, which is not below zero. Zero sizes are accepted.
  if (!Finite(size) || size.x < 0.0f || size.y < 0.0f || size.z < 0.0f) {
    Refuse(*this, "BoxCollider.size", "sizes must be finite and not negative");
    return;
  }
  size_ = size;
  ShapeChanged();
}

void SphereCollider::SetCenter(const Vector3& center) {
  if (!Finite(center)) {
    Refuse(*this, "SphereCollider.center", "not a finite vector");
    return;
  }
  center_ = center;
  ShapeChanged();
}

void SphereCollider::SetRadius(float radius) {
  if (!std::isfinite(radius) || radius < 0.0f) {
    Refuse(*this, "SphereCollider.radius", "must be finite and not negative");
    return;
  }
  radius_ = radius;
  ShapeChanged();
}

void CapsuleCollider::SetCenter(const Vector3& center) {
  if (!Finite(center)) {
    Refuse(*this, "CapsuleCollider.center", "not a finite vector");
    return;
  }
  center_ = center;
  ShapeChanged();
}

// Radius and height are not checked against each other, so they can be set in either order, even
// if the height is for a while below twice the radius.
void CapsuleCollider::SetRadius(float radius) {
  if (!std::isfinite(radius) || radius < 0.0f) {
    Refuse(*this, "CapsuleCollider.radius", "must be finite and not negative");
    return;
  }
  radius_ = radius;
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
  if (!std::isfinite(height) || height < 0.0f) {
    Refuse(*this, "CapsuleCollider.height", "must be finite and not negative");
    return;
  }
  height_ = height;
  ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
  if (axis < 0 || axis > 2) {
    Refuse(*this, "CapsuleCollider.direction", "must be 0 (x), 1 (y) or 2 (z), got " + std::to_string(axis));
    return;
  }
  direction_ = axis;
  ShapeChanged();
}

// Every check runs before the first assignment, so a refused mesh leaves the old one whole. Seven
// indices are refused (one left over), and with four vertices the valid indices are 0 to 3. Empty
// lists pass. The arguments are taken by value and moved in, so a caller can hand over its buffers
// without a copy.
bool MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles) {
  if (triangles.size() % 3 != 0)
    return Refuse(*this, "MeshCollider mesh", std::to_string(triangles.size()) + " indices is not whole triangles");
  for (int index : triangles)
    if (index < 0 || static_cast<size_t>(index) >= vertices.size())
      return Refuse(*this, "MeshCollider mesh", "index " + std::to_string(index) + " outside the " +
                                                    std::to_string(vertices.size()) + " vertices");
  for (const Vector3& v : vertices)
    if (!Finite(v)) return Refuse(*this, "MeshCollider mesh", "a vertex is not a finite vector");
  vertices_ = std::move(vertices);
  triangles_ = std::move(triangles);
  ShapeChanged();
  return true;
}

bool TerrainCollider::SetHeightField(HeightField field) {
  const std::string problem = field.Problem();
  // An empty text from Problem means the field is usable; otherwise the text becomes the logged
  // reason.
  if (!problem.empty()) return Refuse(*this, "TerrainCollider height field", problem);
  field_ = std::move(field);
  ShapeChanged();
  return true;
}

}  // namespace mtb
