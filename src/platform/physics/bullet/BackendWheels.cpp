// Wheel colliders: the suspension rays and the forces of the wheel model on their bodies.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/EngineStats.h"
#include "platform/core/GameObject.h"
#include "platform/math/Mathf.h"
#include "platform/physics/WheelCollider.h"
#include "platform/physics/WheelDynamics.h"
#include "platform/physics/bullet/PhysicsBackend.h"
#include "platform/physics/bullet/RayCallbacks.h"

namespace mtb {
namespace {

struct WheelFrame {
  Vector3 origin;   // ray origin, world
  Vector3 up;       // suspension axis, world
  Vector3 forward;  // the wheel object's axes, world
  Vector3 right;
  Vector3 relativeOrigin;  // origin in the body object's frame
  // The suspension ray, from the origin down to the tyre at full travel. Laid out here, well before
  // the ray is cast: built just before, its parts were still on their way to memory when the ray
  // callback copied them whole.
  btVector3 rayFrom, rayTo;
};

// Solid disc, half m·r²: 20 kg at 0.35 m gives 1.225 kg·m². The floor keeps the inverse finite (at
// most 10000) when mass or radius is zero.
float SpinInertia(const WheelCollider& wheel) {
  return std::max(0.5f * wheel.mass() * wheel.radius() * wheel.radius(), 1e-4f);
}

}  // namespace

void PhysicsBackend::UpdateWheels(float dt) {
  static const int group = EngineStats::Group("wheel colliders");
  EngineStats::Scope scope(group);
  bool prepared = false, direct = false;
  for (Rigidbody* rb : bodies_) {
    if (!rb || !rb->backend_ || rb->backend_->wheels.empty()) continue;
    if (!prepared) {
      direct = PrepareRayIndex();
      prepared = true;
    }
    UpdateWheelsOf(*rb->backend_, dt, direct);
  }
}

bool PhysicsBackend::PrepareRayIndex() {
  const bool staticsChanged = wheelRays_.staticsChanged();
  if (!staticsChanged && rayIndexAt_ == broadphaseMoves_) return rayIndexReady_;
  if (staticsChanged) {
    rayStatics_.clear();
    rayTriggers_.clear();
    for (const Collider* collider : colliders_) {
      if (!collider || !collider->backend_) continue;
      const Collider::Backend& c = *collider->backend_;
      if (!c.object || !c.object->getBroadphaseHandle()) continue;
      if (c.placement == Collider::Backend::Placement::Trigger) rayTriggers_.push_back(c.object.get());
      if (c.placement == Collider::Backend::Placement::Static) rayStatics_.push_back(c.object.get());
    }
    wheelRays_.SetStatics(rayStatics_, rayTriggers_);
  }
  rayBodies_.clear();
  for (const Rigidbody* rb : bodies_)
    if (rb && rb->backend_ && rb->backend_->body && rb->backend_->body->getBroadphaseHandle())
      rayBodies_.push_back(rb->backend_->body.get());
  rayIndexReady_ = wheelRays_.Prepare(*world_, rayBodies_);
  rayIndexAt_ = broadphaseMoves_;
  return rayIndexReady_;
}

void PhysicsBackend::UpdateWheelsOf(Rigidbody::Backend& b, float dt, bool direct) {
  btRigidBody& body = *b.body;
  const Rigidbody& rb = *b.owner;
  const bool dynamic = !rb.isKinematic_;
  if (dynamic && !body.isActive()) {
    const bool driven = std::any_of(b.wheels.begin(), b.wheels.end(),
                                    [](const WheelCollider* w) { return w->motorTorque() != 0.0f; });
    if (!driven) return;  // asleep on its wheels: nothing changes until something wakes it
    body.activate(true);
  }

  const size_t count = b.wheels.size();
  const btTransform& bodyFrame = body.getWorldTransform();
  const btMatrix3x3& basis = bodyFrame.getBasis();
  const btVector3 objectOrigin = bodyFrame.getOrigin() - basis * bt::ToBt(b.appliedCenterOfMass);
  const Vector3 centerOfMass = bt::ToVec(body.getCenterOfMassPosition());

  // Scratch kept between calls: the step allocates nothing.
  static std::vector<WheelFrame> frames;
  static std::vector<Vector3> positions;
  static std::vector<wheel::Tyre> tyres;
  static std::vector<size_t> tyreWheel;
  static std::vector<Vector3> tyreHitPoints;
  static std::vector<btRigidBody*> tyreGround;
  frames.resize(count);
  positions.resize(count);
  tyres.clear();
  tyreWheel.clear();
  tyreHitPoints.clear();
  tyreGround.clear();

  for (size_t i = 0; i < count; ++i) {
    const WheelCollider& wheel = *b.wheels[i];
    // The wheel's object relative to the body's object (kept by the collider bookkeeping), placed
    // on the body's physics pose.
    const bt::Pose& local = wheel.backend_->localPose;
    WheelFrame& f = frames[i];
    f.relativeOrigin = local.TransformPoint(wheel.center_);
    f.origin = bt::ToVec(objectOrigin + basis * bt::ToBt(f.relativeOrigin));
    const btMatrix3x3 axes = basis * btMatrix3x3(bt::ToBt(local.rotation));
    f.right = bt::ToVec(axes.getColumn(0));
    f.up = bt::ToVec(axes.getColumn(1));
    f.forward = bt::ToVec(axes.getColumn(2));
    f.rayFrom = bt::ToBt(f.origin);
    f.rayTo = bt::ToBt(f.origin + -f.up * (wheel.suspensionDistance_ + wheel.radius_));
    positions[i] = f.relativeOrigin - b.appliedCenterOfMass;
  }
  // The shares change only when the wheels, the centre of mass or the mass do.
  if (positions != b.sprungPositions || rb.mass_ != b.sprungForMass) {
    b.sprungPositions = positions;
    b.sprungForMass = rb.mass_;
    b.sprungShares.resize(count);
    wheel::SprungMasses(rb.mass_, positions, b.sprungShares);
  }
  const std::vector<float>& sprung = b.sprungShares;

  const float gravityAlong = rb.useGravity_ ? 1.0f : 0.0f;

  for (size_t i = 0; i < count; ++i) {
    WheelCollider& wheel = *b.wheels[i];
    const WheelFrame& f = frames[i];
    wheel.sprungMass_ = sprung[i];
    const float radius = wheel.radius_;
    const float travel = wheel.suspensionDistance_;
    const float length = travel + radius;
    const Vector3 down = -f.up;
    const btVector3& from = f.rayFrom;
    const btVector3& to = f.rayTo;
    RayFilter filter;
    filter.backend = this;
    filter.hitTriggers = false;
    filter.skipBody = &rb;
    filter.ignoring = &wheel;
    ClosestRay ray(from, to, filter);
    if (direct)
      wheelRays_.Cast(from, to, ray, false, &body);  // the filter refuses the wheel's own body
    else
      world_->rayTest(from, to, ray);
    const float inverseSpinInertia = 1.0f / SpinInertia(wheel);

    if (!ray.hasHit() || !ray.hitCollider) {
      wheel.grounded_ = false;
      wheel.centerDistance_ = travel;
      wheel.angularVelocity_ = wheel::SpinInTheAir(wheel.angularVelocity_, wheel.motorTorque_, wheel.brakeTorque_,
                                                   wheel.wheelDampingRate_, inverseSpinInertia, dt);
      continue;
    }
    const float distance = ray.m_closestHitFraction * length;
    const Vector3 point = bt::ToVec(ray.m_hitPointWorld);
    Vector3 normal = bt::ToVec(ray.m_hitNormalWorld).normalized();
    if (Vector3::Dot(normal, f.up) < 0.0f) normal = -normal;
    wheel.grounded_ = true;
    wheel.centerDistance_ = std::clamp(distance - radius, 0.0f, travel);

    // Ground velocity, for moving ground.
    btRigidBody* ground = nullptr;
    Vector3 groundVelocity = Vector3::zero;
    const Collider::Backend* hitState = ray.hitCollider->backend_;
    if (Rigidbody* groundBody = hitState && hitState->placement == Collider::Backend::Placement::BodyShape ? hitState->body : nullptr;
        groundBody && groundBody->backend_) {
      ground = groundBody->backend_->body.get();
      groundVelocity = bt::ToVec(ground->getVelocityInLocalPoint(bt::ToBt(point) - ground->getCenterOfMassPosition()));
      if (ground->isStaticOrKinematicObject()) ground = nullptr;  // moves, but takes no push
    }
    const Vector3 relativeVelocity = bt::ToVec(body.getVelocityInLocalPoint(bt::ToBt(f.origin) - bt::ToBt(centerOfMass))) - groundVelocity;
    // How fast the ground closes in along the ray, for a locally flat ground.
    float along = Vector3::Dot(down, normal);
    if (along > -0.2f) along = -0.2f;
    const float compressionRate = Vector3::Dot(relativeVelocity, normal) / along;

    wheel::Suspension s;
    s.spring = wheel.suspensionSpring_;
    s.travel = travel;
    s.compression = travel - (distance - radius);
    s.compressionRate = compressionRate;
    s.sprungMass = sprung[i];
    s.effectiveMass = std::max(sprung[i], 0.1f * rb.mass_ / static_cast<float>(count));
    s.gravity = gravityAlong * std::max(0.0f, -Vector3::Dot(gravity_, f.up));
    const float load = dynamic ? wheel::SuspensionForce(s, dt) : 0.0f;

    const Vector3 bottom = f.origin + down * (wheel.centerDistance_ + radius);
    const Vector3 applyAt = bottom + f.up * wheel.forceAppPointDistance_;
    if (dynamic && load > 0.0f) {
      // The ground pushes along its normal; the strut's sideways share is held by the frame. Pushed
      // along a tilted strut instead, a bike standing still on the level crept off on its own.
      body.applyForce(bt::ToBt(normal * load), bt::ToBt(applyAt - centerOfMass));
      if (ground) {
        ground->applyForce(bt::ToBt(normal * -load), bt::ToBt(point) - ground->getCenterOfMassPosition());
        ground->activate(true);
      }
    }

    wheel.hit_.point = point;
    wheel.hit_.normal = normal;
    wheel.hit_.force = load;
    wheel.hit_.collider = ray.hitCollider;

    const Vector3 heading = wheel.steerAngle_ == 0.0f
                                ? f.forward
                                : f.forward * std::cos(wheel.steerAngle_ * Mathf::Deg2Rad) +
                                      f.right * std::sin(wheel.steerAngle_ * Mathf::Deg2Rad);
    const Vector3 forward = Vector3::ProjectOnPlane(heading, normal).normalized();
    if (forward == Vector3::zero) {  // rolling straight into the ground: no grip to speak of
      wheel.hit_.forwardDir = wheel.hit_.sidewaysDir = Vector3::zero;
      wheel.hit_.forwardSlip = wheel.hit_.sidewaysSlip = 0.0f;
      wheel.angularVelocity_ = wheel::SpinInTheAir(wheel.angularVelocity_, wheel.motorTorque_, wheel.brakeTorque_,
                                                   wheel.wheelDampingRate_, inverseSpinInertia, dt);
      continue;
    }
    const Vector3 sideways = Vector3::Cross(normal, forward);
    wheel.hit_.forwardDir = forward;
    wheel.hit_.sidewaysDir = sideways;

    wheel::Tyre& tyre = tyres.emplace_back();  // filled in place rather than copied in
    tyre.point = applyAt;
    tyre.forward = forward;
    tyre.sideways = sideways;
    tyre.groundVelocity = groundVelocity;
    tyre.load = load;
    tyre.radius = radius;
    tyre.inverseSpinInertia = inverseSpinInertia;
    tyre.motorTorque = wheel.motorTorque_;
    tyre.brakeTorque = wheel.brakeTorque_;
    tyre.spinDamping = wheel.wheelDampingRate_;
    tyre.forwardFriction = wheel.forwardFriction_;
    tyre.sidewaysFriction = wheel.sidewaysFriction_;
    tyre.spin = wheel.angularVelocity_;
    tyreWheel.push_back(i);
    tyreHitPoints.push_back(point);
    tyreGround.push_back(ground);
  }

  if (!tyres.empty()) {
    // The body as this step will find it before the tyres act: gravity and every force so far
    // (suspensions included), so grip also holds against what the step is about to add.
    wheel::BodyState state;
    const btMatrix3x3& invInertia = body.getInvInertiaTensorWorld();
    state.inverseMass = body.getInvMass();
    for (int row = 0; row < 3; ++row) state.inverseInertia[row] = bt::ToVec(invInertia[row]);
    state.centerOfMass = centerOfMass;
    state.linearFactor = bt::ToVec(body.getLinearFactor());
    state.angularFactor = bt::ToVec(body.getAngularFactor());
    state.maxAngularSpeed = rb.maxAngularVelocity_;
    const btVector3 velocity =
        body.getLinearVelocity() + (body.getTotalForce() * body.getInvMass() + body.getGravity()) * dt * body.getLinearFactor();
    const btVector3 angular =
        body.getAngularVelocity() + (body.getInvInertiaTensorWorld() * body.getTotalTorque()) * dt * body.getAngularFactor();
    state.velocity = dynamic ? bt::ToVec(velocity) : bt::ToVec(body.getLinearVelocity());
    state.angularVelocity = dynamic ? bt::ToVec(angular) : bt::ToVec(body.getAngularVelocity());
    if (!dynamic) {
      state.inverseMass = 0.0f;
      for (Vector3& row : state.inverseInertia) row = Vector3::zero;
    }
    wheel::SolveTyres(state, tyres, dt);
    for (size_t k = 0; k < tyres.size(); ++k) {
      const wheel::Tyre& tyre = tyres[k];
      WheelCollider& wheel = *b.wheels[tyreWheel[k]];
      wheel.angularVelocity_ = tyre.spin;
      wheel.hit_.forwardSlip = tyre.forwardSlip;
      wheel.hit_.sidewaysSlip = tyre.sidewaysSlip;
      if (!dynamic) continue;
      const Vector3 force = (tyre.forward * tyre.forwardImpulse + tyre.sideways * tyre.sidewaysImpulse) / dt;
      body.applyForce(bt::ToBt(force), bt::ToBt(tyre.point - centerOfMass));
      if (btRigidBody* ground = tyreGround[k]) {
        ground->applyForce(bt::ToBt(-force), bt::ToBt(tyreHitPoints[k]) - ground->getCenterOfMassPosition());
      }
    }
  }

  for (WheelCollider* wheel : b.wheels) {
    if (!std::isfinite(wheel->angularVelocity_)) wheel->angularVelocity_ = 0.0f;
    wheel->rpm_ = wheel->angularVelocity_ * 60.0f / (2.0f * Mathf::PI);
    wheel->spinAngle_ = Mathf::Repeat(wheel->spinAngle_ + wheel->angularVelocity_ * dt * Mathf::Rad2Deg, 360.0f);
  }
}

}  // namespace mtb
