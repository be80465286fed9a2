/*
 * Keeps each object's local pose, derives the world pose from it on demand, and maintains the
 * parent and child links. Local values are the source; world values are a cache that UpdateWorld
 * refills when the dirty flag is set. Changes to the local pose end in Touch, which issues a new
 * stamp and marks the subtree dirty, so many writes between two reads cost one recalculation.
 * World setters first convert into the parent's space and then store local values. SetParent also
 * keeps the scene's root list in step, since an object without a parent is listed there.
 */
#include "platform/core/Transform.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneRuntime.h"
#include "platform/math/SameBits.h"

namespace mtb {
namespace {

// Shared by all transforms, so stamps from different objects can be compared: the larger one is
// the later change.
uint64_t g_lastStamp = 0;

// A zero divisor gives 0 on that axis instead of infinity or NaN, which a flattened parent would
// otherwise spread to its children.
Vector3 SafeDivide(const Vector3& v, const Vector3& by) {
  auto div = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
  return {div(v.x, by.x), div(v.y, by.y), div(v.z, by.z)};
}

}  // namespace

Transform::~Transform() = default;

// The stamp is renewed even if the transform is already dirty, because HierarchyChangeStamp must
// see each change.
void Transform::Touch() {
  stamp_ = ++g_lastStamp;
  MarkDirty();
}

// A dirty transform always has dirty descendants (a child's world pose is only ever computed after
// its parent's), so the walk can stop at the first node that is already dirty.
void Transform::MarkDirty() {
  if (dirty_) return;
  dirty_ = true;
  for (Transform* child : children_) child->MarkDirty();
}

void Transform::UpdateWorld() const {
  if (!dirty_) return;
  if (parent_) {
    // The parent must be current before its cached values are read; this climbs until it meets a
    // clean ancestor or the root.
    parent_->UpdateWorld();
    worldRotation_ = parent_->worldRotation_ * localRotation_;
    worldScale_ = Vector3::Scale(parent_->worldScale_, localScale_);
    // The parent's scale applies before its rotation. Under an unrotated parent at (10, 0, 0) with
    // scale 2, local (1, 0, 0) becomes (12, 0, 0).
    worldPosition_ = parent_->worldPosition_ + parent_->worldRotation_ * Vector3::Scale(parent_->worldScale_, localPosition_);
  } else {
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
    worldPosition_ = localPosition_;
  }
  dirty_ = false;
}

Vector3 Transform::position() const {
  UpdateWorld();
  return worldPosition_;
}

Quaternion Transform::rotation() const {
  UpdateWorld();
  return worldRotation_;
}

Vector3 Transform::lossyScale() const {
  UpdateWorld();
  return worldScale_;
}

void Transform::SetPosition(const Vector3& world) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(world) : world);
}

void Transform::SetRotation(const Quaternion& world) {
  // Solves parent * local = world for the local rotation.
  SetLocalRotation(parent_ ? Quaternion::Inverse(parent_->rotation()) * world : world);
}

void Transform::SetPositionAndRotation(const Vector3& world, const Quaternion& rotation) {
  if (parent_) {
    localPosition_ = parent_->InverseTransformPoint(world);
    localRotation_ = Quaternion::Inverse(parent_->rotation()) * rotation;
  } else {
    localPosition_ = world;
    localRotation_ = rotation;
  }
  // Both values are stored before this one call, so the move costs a single stamp and a single
  // walk over the descendants.
  Touch();
}

void Transform::SetLocalPosition(const Vector3& local) {
  localPosition_ = local;
  Touch();
}

void Transform::SetLocalRotation(const Quaternion& local) {
  // Normalized so that rounding errors don't build up over repeated Rotate calls.
  localRotation_ = local.normalized();
  Touch();
}

void Transform::SetLocalScale(const Vector3& scale) {
  localScale_ = scale;
  Touch();
}

// Moves the transform between child lists, or between a child list and the scene's roots. With
// worldPositionStays the local values are recomputed to keep the world pose; without it they are
// kept, and the object takes its place relative to the new parent.
void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  // A cycle would leave the walks up to the root, such as UpdateWorld, without an end.
  if (newParent == this || (newParent && newParent->IsChildOf(this))) {
    Log::Error("SetParent: '" + gameObject()->name() + "' cannot become a child of itself or its descendant");
    return;
  }
  // The world pose has to be read while the old parent is still linked.
  const Vector3 worldPosition = position();
  const Quaternion worldRotation = rotation();
  const Vector3 worldScale = lossyScale();
  GameObject* object = gameObject();
  SceneRuntime& scenes = Engine::Current().scenes();
  // Passed to AddRoot below, so an object that loses its parent becomes a root of the scene it was
  // in.
  const int scene = object->sceneHandle();

  if (parent_) {
    auto& siblings = parent_->children_;
    // Relies on the transform being in its parent's list whenever parent_ is set; erasing at end()
    // is undefined.
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
  } else {
    scenes.RemoveRoot(object);
  }
  parent_ = newParent;
  if (parent_) {
    parent_->children_.push_back(this);
  } else {
    scenes.AddRoot(object, scene);
  }

  if (worldPositionStays) {
    if (parent_) {
      localPosition_ = parent_->InverseTransformPoint(worldPosition);
      localRotation_ = (Quaternion::Inverse(parent_->rotation()) * worldRotation).normalized();
      // World scale 4 under a parent of scale 2 gives local scale 2. On an axis where the parent's
      // scale is 0, the old size cannot be kept and becomes 0.
      localScale_ = SafeDivide(worldScale, parent_->lossyScale());
    } else {
      localPosition_ = worldPosition;
      localRotation_ = worldRotation;
      localScale_ = worldScale;
    }
  }
  dirty_ = false;  // force the walk below to reach every descendant
  Touch();

  // The new parent may differ in activity from the old one; a root counts as having an active
  // parent.
  object->PropagateActive(parent_ ? parent_->gameObject()->activeInHierarchy() : true);
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

// Follows a path such as A/B one level at a time, taking the first child with a matching name. It
// does not go back: if two children are called A and only the second has a B, the result is null.
// An empty path also gives null.
Transform* Transform::Find(std::string_view path) const {
  const Transform* current = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    const Transform* next = nullptr;
    for (const Transform* child : current->children_)
      if (child->gameObject()->name() == name) {
        next = child;
        break;
      }
    if (!next) return nullptr;
    current = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return current == this ? nullptr : const_cast<Transform*>(current);
}

int Transform::GetSiblingIndex() const {
  if (parent_) {
    auto& siblings = parent_->children_;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
  }
  const auto* roots = Engine::Current().scenes().Roots(gameObject()->sceneHandle());
  // The scene is not loaded, so there is no list to search.
  if (!roots) return 0;
  return static_cast<int>(std::find(roots->begin(), roots->end(), gameObject()) - roots->begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;  // root order is creation order
  auto& siblings = parent_->children_;
  siblings.erase(std::find(siblings.begin(), siblings.end(), this));
  // The index applies to the list without this transform: moving A to 2 in A, B, C leaves B, C and
  // gives B, C, A. Larger values clamp to the end. No Touch is needed, as sibling order does not
  // affect the pose.
  const size_t at = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(siblings.size())));
  siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(at), this);
}

bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == ancestor) return true;
  return false;
}

// Each SetParent call removes the child from children_, which ends the loop. Going from the back,
// children A, B, C are added to the roots as C, B, A, with their world poses kept.
void Transform::DetachChildren() {
  while (!children_.empty()) children_.back()->SetParent(nullptr, true);
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
  UpdateWorld();
  return worldPosition_ + worldRotation_ * Vector3::Scale(worldScale_, local);
}

// Undoes TransformPoint in reverse order: position, rotation, then scale. An axis with zero world
// scale comes back as 0.
Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
  UpdateWorld();
  return SafeDivide(Quaternion::Inverse(worldRotation_) * (world - worldPosition_), worldScale_);
}

// Leaves out the position, so it suits offsets rather than points.
Vector3 Transform::TransformVector(const Vector3& local) const {
  UpdateWorld();
  return worldRotation_ * Vector3::Scale(worldScale_, local);
}

Vector3 Transform::InverseTransformVector(const Vector3& world) const {
  UpdateWorld();
  return SafeDivide(Quaternion::Inverse(worldRotation_) * world, worldScale_);
}

Matrix4x4 Transform::localToWorldMatrix() const {
  UpdateWorld();
  return Matrix4x4::TRS(worldPosition_, worldRotation_, worldScale_);
}

void Transform::Translate(const Vector3& translation, Space relativeTo) {
  SetPosition(position() + (relativeTo == Space::Self ? TransformDirection(translation) : translation));
}

// Computes only the requested angles and caches them until the rotation changes. In the returned
// vector only the requested axes can be relied on; others may still come from an earlier rotation.
const Vector3& Transform::LocalEuler(unsigned axes) const {
  // Compared bit for bit, so the answer is always the one the rotation itself gives.
  if (!SameBits(eulerOf_, localRotation_)) {
    eulerOf_ = localRotation_;
    eulerAxesKnown_ = 0;
  }
  // If pitch is cached and pitch and yaw are requested, only yaw is computed.
  const unsigned missing = axes & ~eulerAxesKnown_;
  if (missing != 0) {
    const Vector3 e = localRotation_.eulerAngles(missing);
    if (missing & Quaternion::kPitch) localEuler_.x = e.x;
    if (missing & Quaternion::kYaw) localEuler_.y = e.y;
    if (missing & Quaternion::kRoll) localEuler_.z = e.z;
    eulerAxesKnown_ |= missing;
  }
  return localEuler_;
}

void Transform::Rotate(const Vector3& eulerDegrees, Space relativeTo) {
  const Quaternion delta = Quaternion::Euler(eulerDegrees);
  // Multiplying on the right turns about the transform's own axes, on the left about the world
  // axes.
  if (relativeTo == Space::Self)
    SetLocalRotation(localRotation_ * delta);
  else
    SetRotation(delta * rotation());
}

void Transform::Rotate(const Vector3& axis, float angleDegrees, Space relativeTo) {
  const Quaternion delta = Quaternion::AngleAxis(angleDegrees, axis);
  if (relativeTo == Space::Self)
    SetLocalRotation(localRotation_ * delta);
  else
    SetRotation(delta * rotation());
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float angleDegrees) {
  const Quaternion delta = Quaternion::AngleAxis(angleDegrees, axis);
  // Turns the offset from the point as well as the object: from (3, 0, 0), half a turn about the y
  // axis through (1, 0, 0) leads to (-1, 0, 0).
  SetPositionAndRotation(point + delta * (position() - point), delta * rotation());
}

void Transform::LookAt(const Vector3& worldPosition, const Vector3& worldUp) {
  const Vector3 forward = worldPosition - position();
  // Closer than about a millionth of a unit there is no usable direction, so the rotation stays as
  // it is.
  if (forward.sqrMagnitude() < 1e-12f) return;
  SetRotation(Quaternion::LookRotation(forward, worldUp));
}

// A parent's change marks its children dirty but does not renew their stamps, so the newest stamp
// on the way to the root is taken. A caller can store the result and compare it later to see
// whether the world pose may have changed.
uint64_t Transform::HierarchyChangeStamp() const {
  uint64_t stamp = stamp_;
  for (const Transform* t = parent_; t; t = t->parent_) stamp = std::max(stamp, t->stamp_);
  return stamp;
}

}  // namespace mtb
