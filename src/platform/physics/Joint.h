#pragma once
#include <cstdint>
#include <limits>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector3.h"

namespace mtb {

class PhysicsBackend;
class Rigidbody;

// Base of the joints that tie the Rigidbody on this object to connectedBody (or to the world when
// that is null). Active while enabled and active in the hierarchy, and while both bodies are in the
// world. anchor and axis are in this object's local space; connectedAnchor in the connected body's
// (or world space without one) and, while autoConfigureConnectedAnchor is set, is taken from where
// the anchor is when the joint is built. A joint whose reaction exceeds breakForce or breakTorque
// breaks: it is destroyed at the end of the frame.
class Joint : public Behaviour {
 public:
  enum class Kind : uint8_t { Fixed, Hinge, Character };

  Kind kind() const { return kind_; }
  Rigidbody* connectedBody() const { return connectedBody_.Get(); }
  void SetConnectedBody(Rigidbody* body);
  const Vector3& anchor() const { return anchor_; }
  void SetAnchor(const Vector3& local);
  const Vector3& axis() const { return axis_; }
  void SetAxis(const Vector3& local);  // a zero axis is refused
  bool autoConfigureConnectedAnchor() const { return autoConfigureConnectedAnchor_; }
  void SetAutoConfigureConnectedAnchor(bool automatic);
  const Vector3& connectedAnchor() const { return connectedAnchor_; }
  void SetConnectedAnchor(const Vector3& point);
  float breakForce() const { return breakForce_; }  // N
  void SetBreakForce(float newtons);
  float breakTorque() const { return breakTorque_; }  // N·m
  void SetBreakTorque(float newtonMetres);
  // Whether the two joined bodies still collide with each other (off by default).
  bool enableCollision() const { return enableCollision_; }
  void SetEnableCollision(bool enable);

  void OnEnable() override;
  void OnDisable() override;
  ~Joint() override;

  // The physics backend's state for this component (opaque outside the backend).
  struct Backend;

 protected:
  explicit Joint(Kind kind) : kind_(kind) {}
  // Subclasses call this after changing a setting; the joint is rebuilt before the next step.
  void Changed();

 private:
  friend class PhysicsBackend;
  Backend* backend_ = nullptr;
  Ref<Rigidbody> connectedBody_;
  Vector3 anchor_ = Vector3::zero;
  Vector3 axis_ = Vector3::right;
  Vector3 connectedAnchor_ = Vector3::zero;
  float breakForce_ = std::numeric_limits<float>::infinity();
  float breakTorque_ = std::numeric_limits<float>::infinity();
  Kind kind_;
  bool autoConfigureConnectedAnchor_ = true;
  bool enableCollision_ = false;
};

}  // namespace mtb
