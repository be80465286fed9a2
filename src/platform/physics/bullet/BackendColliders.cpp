// Colliders in the Bullet world: building their shapes and placing them as static objects,
// triggers, children of a body's compound shape or wheels.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/physics/WheelCollider.h"
#include "platform/physics/bullet/PhysicsBackend.h"

namespace mtb {
namespace {

using Placement = Collider::Backend::Placement;
constexpr float kPi = std::numbers::pi_v<float>;

Vector3 Abs(const Vector3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

std::string Describe(const Collider& collider) { return "'" + collider.gameObject()->name() + "'"; }

}  // namespace

// A null backend_ marks a collider as unregistered, so adding one twice does nothing. The new
// Backend starts out Pending with a dirty shape. No Bullet object exists until a flush reaches
// Place, which lets several changes before that flush cost a single build.
void PhysicsBackend::AddCollider(Collider& collider) {
  if (collider.backend_) return;
  collider.backend_ = new Collider::Backend(collider);
  if (collider.kind() == Collider::Kind::Wheel) {
    auto& wheel = static_cast<WheelCollider&>(collider);
    wheel.centerDistance_ = wheel.suspensionDistance_;
  }
  colliders_.push_back(&collider);
  needsFlush_ = true;
}

void PhysicsBackend::RemoveCollider(Collider& collider) {
  if (!collider.backend_) return;
  // Unplace has to run while the backend still exists: the Bullet object in the world points at
  // the shape and the record stored there, and the body's lists hold this collider.
  Unplace(collider);
  auto it = std::find(colliders_.begin(), colliders_.end(), &collider);
  // The slot is cleared, not erased, so positions in colliders_ stay put for a loop that may be
  // walking it. SyncColliders skips null slots, and needsCompact_ asks for them to be squeezed out
  // later.
  if (it != colliders_.end()) *it = nullptr;
  needsCompact_ = true;
  delete collider.backend_;
  collider.backend_ = nullptr;
}

// Taking the collider out of the world first matters because BuildShape frees the old shape, which
// a collision object or a body's compound may still point to.
void PhysicsBackend::ColliderShapeChanged(Collider& collider) {
  if (!collider.backend_) return;
  Unplace(collider);
  collider.backend_->shapeDirty = true;
  needsFlush_ = true;
}

// Unlike ColliderShapeChanged this keeps the built shape. Only the choice made in Place between
// static, trigger and body shape is taken again.
void PhysicsBackend::ColliderRoleChanged(Collider& collider) {
  if (!collider.backend_) return;
  Unplace(collider);
  needsFlush_ = true;
}

// Flushes first so that a pending collider has found its body. An Excluded collider can still hold
// a body, such as a mesh below one, but it takes no part in it and so reports null.
Rigidbody* PhysicsBackend::AttachedBody(const Collider& collider) {
  if (!collider.backend_) return nullptr;
  Flush();
  const Collider::Backend& c = *collider.backend_;
  return c.placement == Placement::Static || c.placement == Placement::Excluded ? nullptr : c.body;
}

// A collider with its own collision object is measured through that object. One inside a compound
// is measured by its own shape at the body's Bullet pose, so the box covers this collider and not
// the whole body. Wheels, excluded and unregistered colliders give a zero-sized box at the
// transform's position.
Bounds PhysicsBackend::ColliderBounds(const Collider& collider) {
  if (!collider.backend_) return Bounds(collider.transform()->position(), Vector3::zero);
  Flush();
  const Collider::Backend& c = *collider.backend_;
  btVector3 lo, hi;
  if (c.object) {
    c.object->getCollisionShape()->getAabb(c.object->getWorldTransform(), lo, hi);
  } else if (c.placement == Placement::BodyShape && c.shape && c.body && c.body->backend_) {
    const Rigidbody::Backend& b = *c.body->backend_;
    c.shape->getAabb(b.body->getWorldTransform() * ChildTransform(c, b), lo, hi);
  } else {
    return Bounds(collider.transform()->position(), Vector3::zero);
  }
  Bounds bounds;
  bounds.SetMinMax(bt::ToVec(lo), bt::ToVec(hi));
  return bounds;
}

// Sends the registered colliders at and below root back to Pending, so that Place runs FindBody
// again for each of them. Those without a backend are left alone.
void PhysicsBackend::MarkSubtreePending(const Transform& root) {
  for (Collider* collider : root.gameObject()->GetComponentsInChildren<Collider>(true)) {
    if (!collider->backend_) continue;
    Unplace(*collider);
    needsFlush_ = true;
  }
}

// Searches upwards from the collider's own object, so the nearest body wins. A Rigidbody without a
// backend is passed over and the search goes on: with such a body on the parent and a registered
// one on the grandparent, the grandparent's is returned.
Rigidbody* PhysicsBackend::FindBody(const Collider& collider) const {
  for (const Transform* t = collider.transform(); t; t = t->parent()) {
    for (Component* component : t->gameObject()->components())
      if (auto* body = dynamic_cast<Rigidbody*>(component); body && body->backend_) return body;
  }
  return nullptr;
}

// Scale is left out because BuildShape has already worked it into the shape and its offset.
bt::Pose PhysicsBackend::ColliderPose(const Collider& collider) const {
  const Transform* t = collider.transform();
  return {t->position(), t->rotation()};
}

// The pose is relative to the body's object, not its centre of mass. With no rotation, a body at
// (1, 0, 0) and a collider at (3, 0, 0) give (2, 0, 0). Normalizing removes rounding error from
// the product, as SyncColliders compares rotations by a dot product that needs unit quaternions.
bt::Pose PhysicsBackend::RelativePose(const Collider& collider, const Rigidbody& body) const {
  const Transform* bodyTransform = body.transform();
  const bt::Pose bodyPose{bodyTransform->position(), bodyTransform->rotation()};
  bt::Pose relative = bodyPose.Inverse() * ColliderPose(collider);
  relative.rotation.Normalize();
  return relative;
}

// Compound children are placed relative to the centre of mass, where the Bullet body sits, so that
// centre is subtracted first. The shape offset is applied last, in the collider's own axes.
// Unrotated, a local position of (2, 0, 0), a centre of mass of (0.5, 0, 0) and an offset of (0,
// 1, 0) give (1.5, 1, 0).
btTransform PhysicsBackend::ChildTransform(const Collider::Backend& c, const Rigidbody::Backend& body) const {
  const bt::Pose inBodyFrame{c.localPose.position - body.appliedCenterOfMass, c.localPose.rotation};
  return inBodyFrame.ToBt() * c.shapeOffset;
}

// Builds the shape from the collider's current settings and scale, and returns false if there is
// none to build. The collider must be unplaced, since the old shape is freed here. The shape goes
// before the mesh array and the arrays of numbers because it points into them.
bool PhysicsBackend::BuildShape(Collider& collider) {
  Collider::Backend& c = *collider.backend_;
  c.shapeDirty = false;
  c.shape.reset();
  c.meshArray.reset();
  c.meshVertices.clear();
  c.meshIndices.clear();
  c.heights.clear();
  c.shapeOffset.setIdentity();
  c.volume = 0.0f;
  // Sizes use the absolute scale, as extents and radii must not turn negative, while centres use
  // the signed one. With an x scale of -2, a box of size 1 still gets a half extent of 1, but a
  // centre at x = 1 moves to -2.
  const Vector3 scale = Abs(collider.transform()->lossyScale());
  c.builtScale = scale;

  switch (collider.kind()) {
    case Collider::Kind::Box: {
      const auto& box = static_cast<const BoxCollider&>(collider);
      const Vector3 half = Vector3::Scale(box.size(), scale) * 0.5f;
      auto shape = std::make_unique<btBoxShape>(bt::ToBt(half));
      // The margin is a quarter of the thinnest half extent, kept between 0.0001 and 0.04, so a
      // thin box is not swallowed by its own margin. A half extent of 0.08 gives 0.02; a half
      // extent of 1 would give 0.25 and is cut to 0.04.
      const float thinnest = std::min({half.x, half.y, half.z});
      shape->setMargin(std::clamp(thinnest * 0.25f, 1e-4f, 0.04f));
      c.shape = std::move(shape);
      c.shapeOffset.setOrigin(bt::ToBt(Vector3::Scale(box.center(), collider.transform()->lossyScale())));
      c.volume = 8.0f * half.x * half.y * half.z;
      break;
    }
    case Collider::Kind::Sphere: {
      const auto& sphere = static_cast<const SphereCollider&>(collider);
      // A Bullet sphere has one radius, so the largest axis scale decides it: radius 0.5 under
      // scale (1, 3, 2) becomes 1.5. The lower limit applies to the shape alone, so a zero radius
      // still adds no volume.
      const float radius = sphere.radius() * std::max({scale.x, scale.y, scale.z});
      c.shape = std::make_unique<btSphereShape>(std::max(radius, 1e-4f));
      c.shapeOffset.setOrigin(bt::ToBt(Vector3::Scale(sphere.center(), collider.transform()->lossyScale())));
      c.volume = 4.0f / 3.0f * kPi * radius * radius * radius;
      break;
    }
    case Collider::Kind::Capsule: {
      const auto& capsule = static_cast<const CapsuleCollider&>(collider);
      const int axis = capsule.direction();
      // The thickness follows the larger scale of the two axes across the capsule. The collider's
      // height includes both caps, while Bullet wants only the part between them: height 2 with
      // radius 0.5 leaves 1. A height below twice the radius leaves 0, which is a sphere.
      const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
      const float radius = std::max(capsule.radius() * across, 1e-4f);
      const float cylinder = std::max(0.0f, capsule.height() * scale[axis] - 2.0f * radius);
      if (axis == CapsuleCollider::X)
        c.shape = std::make_unique<btCapsuleShapeX>(radius, cylinder);
      else if (axis == CapsuleCollider::Z)
        c.shape = std::make_unique<btCapsuleShapeZ>(radius, cylinder);
      else
        c.shape = std::make_unique<btCapsuleShape>(radius, cylinder);
      c.shapeOffset.setOrigin(bt::ToBt(Vector3::Scale(capsule.center(), collider.transform()->lossyScale())));
      c.volume = kPi * radius * radius * cylinder + 4.0f / 3.0f * kPi * radius * radius * radius;
      break;
    }
    case Collider::Kind::Mesh: {
      const auto& mesh = static_cast<const MeshCollider&>(collider);
      if (mesh.triangles().empty()) return false;
      // The signed scale goes straight into the vertices, so a mirrored object gets a mirrored
      // mesh.
      const Vector3 signedScale = collider.transform()->lossyScale();
      for (const Vector3& v : mesh.vertices()) {
        const Vector3 s = Vector3::Scale(v, signedScale);
        c.meshVertices.insert(c.meshVertices.end(), {s.x, s.y, s.z});
      }
      c.meshIndices = mesh.triangles();
      // Bullet keeps pointers into these two vectors and does not copy them, so they must not be
      // resized while the shape is alive. Three indices make a triangle: 36 of them are 12
      // triangles.
      c.meshArray = std::make_unique<btTriangleIndexVertexArray>(
          static_cast<int>(c.meshIndices.size() / 3), c.meshIndices.data(), 3 * static_cast<int>(sizeof(int)),
          static_cast<int>(mesh.vertices().size()), c.meshVertices.data(), 3 * static_cast<int>(sizeof(float)));
      c.shape = std::make_unique<btBvhTriangleMeshShape>(c.meshArray.get(), true);
      break;
    }
    case Collider::Kind::Terrain: {
      const HeightField& field = static_cast<const TerrainCollider&>(collider).heightField();
      if (field.heights.empty()) return false;
      // The height-field shape reads from this array for as long as it lives, so the backend holds
      // its own copy, independent of later changes to the collider's field.
      c.heights = field.heights;
      const auto [lowest, highest] = std::minmax_element(c.heights.begin(), c.heights.end());
      auto shape = std::make_unique<btHeightfieldTerrainShape>(field.columns, field.rows, c.heights.data(), *lowest,
                                                               *highest, 1, true);
      // Scaling turns grid steps into metres and stretches the heights. The offset below then
      // moves the field by half its extent: 5 columns of 2 m cells shift it by 4 m in x, and
      // heights from 0 to 10 shift it up by 5.
      const Vector3 cellScale{field.cellSizeX * scale.x, scale.y, field.cellSizeZ * scale.z};
      shape->setLocalScaling(bt::ToBt(cellScale));
      shape->buildAccelerator();
      // Bullet centres the field on its bounds; ours starts at the object's origin.
      c.shapeOffset.setOrigin(bt::ToBt(Vector3::Scale(
          cellScale, {0.5f * static_cast<float>(field.columns - 1), 0.5f * (*lowest + *highest),
                      0.5f * static_cast<float>(field.rows - 1)})));
      c.shape = std::move(shape);
      break;
    }
    case Collider::Kind::Wheel:
      return false;
  }
  // The record of a dynamic body names no single collider, so each shape carries a pointer to its
  // own.
  if (c.shape) c.shape->setUserPointer(&collider);
  return c.shape != nullptr;
}

// Decides what the collider becomes and enters it there. It expects a Pending collider, as it does
// not undo an earlier placement. The stamp is read here so that SyncColliders reacts only to later
// transform changes.
void PhysicsBackend::Place(Collider& collider) {
  Collider::Backend& c = *collider.backend_;
  if (c.shapeDirty && collider.kind() != Collider::Kind::Wheel) BuildShape(collider);
  c.body = FindBody(collider);
  c.stamp = collider.transform()->HierarchyChangeStamp();

  // The warning flag lasts as long as the backend, so the retries that SyncColliders starts when
  // an excluded collider's transform changes do not repeat the message.
  auto exclude = [&](const std::string& why) {
    c.placement = Placement::Excluded;
    if (!c.warnedExcluded && !why.empty()) Log::Error(why);
    c.warnedExcluded = true;
  };

  if (collider.kind() == Collider::Kind::Wheel) {
    if (!c.body) {
      exclude("WheelCollider " + Describe(collider) + " has no Rigidbody on its object or an ancestor; it does nothing");
      return;
    }
    c.placement = Placement::Wheel;
    c.localPose = RelativePose(collider, *c.body);
    c.body->backend_->wheels.push_back(static_cast<WheelCollider*>(&collider));
    return;
  }
  if (!c.shape) {
    exclude("");
    return;
  }
  const bool triangles = collider.kind() == Collider::Kind::Mesh || collider.kind() == Collider::Kind::Terrain;
  // Triggers are handled before the body test, so a triangle shape on a body is accepted as a
  // trigger although a solid one is left out further down.
  if (collider.isTrigger_) {
    c.placement = Placement::Trigger;
    if (c.body) {
      c.localPose = RelativePose(collider, *c.body);
      c.body->backend_->triggers.push_back(&collider);
    }
    c.record = {ObjectRecord::Kind::Trigger, c.body, &collider};
    c.object = std::make_unique<btCollisionObject>();
    c.object->setCollisionShape(c.shape.get());
    c.object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_STATIC_OBJECT);
    c.object->setUserPointer(&c.record);
    c.object->setWorldTransform(ColliderPose(collider).ToBt() * c.shapeOffset);
    world_->addCollisionObject(c.object.get(), btBroadphaseProxy::SensorTrigger, btBroadphaseProxy::AllFilter);
    wheelRays_.MarkStaticsChanged();
    return;
  }
  if (c.body) {
    if (triangles) {
      exclude((collider.kind() == Collider::Kind::Mesh ? "MeshCollider " : "TerrainCollider ") + Describe(collider) +
              " belongs to a Rigidbody: triangle shapes are static only, so it is left out");
      return;
    }
    c.placement = Placement::BodyShape;
    c.localPose = RelativePose(collider, *c.body);
    // Only the list grows here; the compound itself is brought up to date later because of the
    // dirty flag. Until then the two can differ in length, which is why users of a child index
    // check it against the compound. The mass is dirty because the new shape's volume counts
    // towards it.
    Rigidbody::Backend& b = *c.body->backend_;
    b.shapes.push_back(&collider);
    b.compoundDirty = b.massDirty = true;
    needsFlush_ = true;
    return;
  }
  c.placement = Placement::Static;
  c.record = {ObjectRecord::Kind::Static, nullptr, &collider};
  c.object = std::make_unique<btCollisionObject>();
  c.object->setCollisionShape(c.shape.get());
  c.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
  // Bullet by default multiplies the values of the two touching objects, so a 1 here leaves the
  // other side in charge: a body with friction 0.6 keeps 0.6.
  c.object->setFriction(1.0f);
  c.object->setRestitution(1.0f);
  c.object->setUserPointer(&c.record);
  c.object->setWorldTransform(ColliderPose(collider).ToBt() * c.shapeOffset);
  // Leaving the static group out of the mask keeps static objects from forming pairs with each
  // other.
  world_->addCollisionObject(c.object.get(), btBroadphaseProxy::StaticFilter,
                             btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
  wheelRays_.MarkStaticsChanged();
}

// Undoes whatever Place did and leaves the collider Pending with no body. The built shape stays
// for reuse. A body may have lost its backend already, hence the checks before touching its lists.
void PhysicsBackend::Unplace(Collider& collider) {
  Collider::Backend& c = *collider.backend_;
  switch (c.placement) {
    case Placement::Static:
    case Placement::Trigger:
      if (c.object) {
        world_->removeCollisionObject(c.object.get());
        c.object.reset();
        wheelRays_.MarkStaticsChanged();
      }
      if (c.placement == Placement::Trigger && c.body && c.body->backend_) {
        auto& triggers = c.body->backend_->triggers;
        triggers.erase(std::remove(triggers.begin(), triggers.end(), &collider), triggers.end());
      }
      c.overlaps.clear();
      break;
    case Placement::BodyShape:
      RemoveShapeFromBody(collider);
      break;
    case Placement::Wheel:
      if (c.body && c.body->backend_) {
        auto& wheels = c.body->backend_->wheels;
        wheels.erase(std::remove(wheels.begin(), wheels.end(), static_cast<WheelCollider*>(&collider)), wheels.end());
      }
      // Without a body the wheel is no longer simulated, so it must not go on reporting its last
      // ground contact.
      static_cast<WheelCollider&>(collider).grounded_ = false;
      break;
    case Placement::Pending:
    case Placement::Excluded:
      break;
  }
  c.placement = Placement::Pending;
  c.body = nullptr;
  needsFlush_ = true;
}

// Carries transform changes made by game code over to Bullet. An unchanged stamp ends the work
// early. After that the checks run from the most far-reaching change to the least: another body,
// another scale, then a mere move. Pending colliders are skipped because Place reads their
// transform afresh.
void PhysicsBackend::SyncColliders() {
  for (Collider* collider : colliders_) {
    if (!collider || !collider->backend_) continue;
    Collider::Backend& c = *collider->backend_;
    if (c.placement == Placement::Pending) continue;
    const uint64_t stamp = collider->transform()->HierarchyChangeStamp();
    if (stamp == c.stamp) continue;
    c.stamp = stamp;
    if (c.placement == Placement::Excluded) {
      Unplace(*collider);  // re-parented under a body, perhaps: try again
      continue;
    }
    // Moved, scaled or re-parented by game code (or its body was teleported).
    if (FindBody(*collider) != c.body) {
      Unplace(*collider);
      continue;
    }
    if (collider->kind() != Collider::Kind::Wheel && Abs(collider->transform()->lossyScale()) != c.builtScale) {
      ColliderShapeChanged(*collider);
      continue;
    }
    if (c.body) {
      // Moving the body changes the stamps of its colliders as well, yet their pose relative to it
      // stays the same. This comparison filters those out. For a riding trigger, storing the new
      // pose is enough, as MoveRidingTriggers applies it.
      const bt::Pose relative = RelativePose(*collider, *c.body);
      const bool moved = !Vector3::Equals(relative.position, c.localPose.position, 1e-6f) ||
                         Quaternion::Dot(relative.rotation, c.localPose.rotation) < 1.0f - 1e-10f;
      if (!moved) continue;
      c.localPose = relative;
      if (c.placement == Placement::BodyShape) {
        Rigidbody::Backend& b = *c.body->backend_;
        // Shapes and compound children share one order, so the position in the list is the child's
        // index. A dirty compound is skipped because its update will use the new localPose anyway.
        const auto index = std::find(b.shapes.begin(), b.shapes.end(), collider) - b.shapes.begin();
        if (!b.compoundDirty && index < b.compound->getNumChildShapes())
          b.compound->updateChildTransform(static_cast<int>(index), ChildTransform(c, b), true);
        // Moving a child shifts the automatic centre of mass and inertia. With both set explicitly
        // there is nothing to recompute.
        if (!b.owner->centerOfMassSet_ || !b.owner->inertiaTensorSet_) {
          b.massDirty = true;
          needsFlush_ = true;
        }
      }
    } else if (c.object) {
      c.object->setWorldTransform(ColliderPose(*collider).ToBt() * c.shapeOffset);
      world_->updateSingleAabb(c.object.get());
      if (c.placement == Placement::Static) wheelRays_.MarkStaticsChanged();
    }
  }
}

// A trigger has its own collision object, which Bullet does not move along with the body. Its pose
// is rebuilt from the body's object pose and localPose, without the centre of mass shift that
// ChildTransform needs, and its broad-phase box is refreshed by hand.
void PhysicsBackend::MoveRidingTriggers() {
  for (Rigidbody* rb : bodies_) {
    if (!rb || !rb->backend_ || rb->backend_->triggers.empty()) continue;
    const bt::Pose pose = ObjectPose(*rb->backend_);
    for (Collider* trigger : rb->backend_->triggers) {
      Collider::Backend& c = *trigger->backend_;
      if (!c.object) continue;
      c.object->setWorldTransform((pose * c.localPose).ToBt() * c.shapeOffset);
      world_->updateSingleAabb(c.object.get());
    }
  }
}

}  // namespace mtb
