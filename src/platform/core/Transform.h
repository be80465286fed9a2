#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace mtb {

enum class Space { World, Self };

// Position, rotation and scale of a GameObject within its parent. World values are cached and
// recomputed only after this transform or one of its ancestors changed.
class Transform final : public Component {
 public:
  Vector3 position() const;
  void SetPosition(const Vector3& world);
  Quaternion rotation() const;
  void SetRotation(const Quaternion& world);
  void SetPositionAndRotation(const Vector3& world, const Quaternion& rotation);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }  // each in [0, 360)
  void SetEulerAngles(const Vector3& degrees) { SetRotation(Quaternion::Euler(degrees)); }
  Vector3 lossyScale() const;

  const Vector3& localPosition() const { return localPosition_; }
  void SetLocalPosition(const Vector3& local);
  const Quaternion& localRotation() const { return localRotation_; }
  void SetLocalRotation(const Quaternion& local);
  Vector3 localEulerAngles() const { return LocalEuler(Quaternion::kPitch | Quaternion::kYaw | Quaternion::kRoll); }
  // Only the angles named (Quaternion::EulerAxis bits) are worked out, each as localEulerAngles()
  // gives it; the others may read anything.
  Vector3 localEulerAngles(unsigned axes) const { return LocalEuler(axes); }
  float localEulerAngleX() const { return LocalEuler(Quaternion::kPitch).x; }
  float localEulerAngleY() const { return LocalEuler(Quaternion::kYaw).y; }
  float localEulerAngleZ() const { return LocalEuler(Quaternion::kRoll).z; }
  void SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }
  const Vector3& localScale() const { return localScale_; }
  void SetLocalScale(const Vector3& scale);

  Vector3 forward() const { return rotation() * Vector3::forward; }
  Vector3 right() const { return rotation() * Vector3::right; }
  Vector3 up() const { return rotation() * Vector3::up; }
  void SetForward(const Vector3& direction) { SetRotation(Quaternion::LookRotation(direction)); }

  Transform* parent() const { return parent_; }
  // worldPositionStays keeps the world pose; otherwise the local pose is kept as it is.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform* root();
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  // A direct child by name, or a slash path of names ("Body/Fork/Wheel").
  Transform* Find(std::string_view path) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
  bool IsChildOf(const Transform* ancestor) const;
  void DetachChildren();

  Vector3 TransformPoint(const Vector3& local) const;
  Vector3 InverseTransformPoint(const Vector3& world) const;
  Vector3 TransformDirection(const Vector3& local) const { return rotation() * local; }
  Vector3 InverseTransformDirection(const Vector3& world) const { return Quaternion::Inverse(rotation()) * world; }
  Vector3 TransformVector(const Vector3& local) const;
  Vector3 InverseTransformVector(const Vector3& world) const;
  Matrix4x4 localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

  void Translate(const Vector3& translation, Space relativeTo = Space::Self);
  void Rotate(const Vector3& eulerDegrees, Space relativeTo = Space::Self);
  void Rotate(const Vector3& axis, float angleDegrees, Space relativeTo = Space::Self);
  void RotateAround(const Vector3& point, const Vector3& axis, float angleDegrees);
  void LookAt(const Vector3& worldPosition, const Vector3& worldUp = Vector3::up);
  void LookAt(const Transform& target, const Vector3& worldUp = Vector3::up) { LookAt(target.position(), worldUp); }

  // Grows whenever the local pose of this transform or of any ancestor changes (or it is
  // re-parented), so systems mirroring the pose (physics) can tell whether someone moved it.
  uint64_t HierarchyChangeStamp() const;

 private:
  friend class GameObject;
  Transform() = default;
  ~Transform() override;

  void Touch();
  void MarkDirty();
  void UpdateWorld() const;
  const Vector3& LocalEuler(unsigned axes) const;

  Vector3 localPosition_ = Vector3::zero;
  Quaternion localRotation_ = Quaternion::identity;
  Vector3 localScale_ = Vector3::one;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  uint64_t stamp_ = 0;
  mutable Vector3 worldPosition_ = Vector3::zero;
  mutable Quaternion worldRotation_ = Quaternion::identity;
  mutable Vector3 worldScale_ = Vector3::one;
  mutable bool dirty_ = true;
  // The last local rotation turned into angles, and those of its angles worked out so far
  // (Quaternion::EulerAxis bits): the bike and rider read the same rotation's angles several times
  // a step, often only one or two of them.
  mutable Quaternion eulerOf_ = Quaternion::identity;
  mutable Vector3 localEuler_ = Vector3::zero;
  mutable unsigned eulerAxesKnown_ = 0;
};

}  // namespace mtb
