#pragma once
// Small scene builders shared by the physics tests.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/WheelCollider.h"
#include "support/EngineTest.h"

namespace mtb::test {

class PhysicsTest : public EngineTest {
 protected:
  static constexpr float kStep = 0.02f;

  // One frame per physics step.
  void Steps(int count) { Frames(count, kStep); }

  // A static box whose top face is at height topY.
  BoxCollider* Ground(float topY = 0.0f, Vector3 size = {200.0f, 1.0f, 200.0f}, const char* name = "Ground") {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition({0.0f, topY - size.y * 0.5f, 0.0f});
    auto* box = go->AddComponent<BoxCollider>();
    box->SetSize(size);
    return box;
  }

  Rigidbody* Box(const Vector3& position, const Vector3& size = Vector3::one, float mass = 1.0f,
                 const char* name = "Box") {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(position);
    go->AddComponent<BoxCollider>()->SetSize(size);
    auto* body = go->AddComponent<Rigidbody>();
    body->SetMass(mass);
    return body;
  }

  // A 1 m box body in zero gravity, for tests of the body's own laws.
  Rigidbody* FloatingBox(const Vector3& position = {0.0f, 10.0f, 0.0f}) {
    Rigidbody* body = Box(position);
    body->SetUseGravity(false);
    return body;
  }
};

// A body of mass kg on two wheel colliders in line (front at +z, rear at -z), the way the bike is
// built: the wheels are child objects of the body's root.
struct TwoWheeler {
  GameObject* root = nullptr;
  Rigidbody* body = nullptr;
  BoxCollider* frame = nullptr;
  WheelCollider* front = nullptr;
  WheelCollider* rear = nullptr;

  static constexpr float kWheelbase = 1.1f;
  static constexpr float kRadius = 0.35f;
  static constexpr float kTravel = 0.2f;
  static constexpr RigidbodyConstraints kUpOnly =
      RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ;

  // A bike stays upright only with a rider keeping it so; the tests look at the wheels, so the
  // body may not roll (about world z, which is its roll axis while it heads along z). Tests that
  // turn it hold its pitch too (FreezeRotationX), so it can only turn about up.
  static TwoWheeler Build(const Vector3& position, float mass = 90.0f,
                          RigidbodyConstraints constraints = RigidbodyConstraints::FreezeRotationZ) {
    TwoWheeler bike;
    bike.root = GameObject::Create("Bike");
    bike.root->transform()->SetPosition(position);
    bike.frame = bike.root->AddComponent<BoxCollider>();
    bike.frame->SetSize({0.3f, 0.4f, 1.2f});
    bike.frame->SetCenter({0.0f, 0.3f, 0.0f});
    bike.body = bike.root->AddComponent<Rigidbody>();
    bike.body->SetMass(mass);
    bike.front = MakeWheel(bike.root, "FrontWheel", kWheelbase * 0.5f);
    bike.rear = MakeWheel(bike.root, "RearWheel", -kWheelbase * 0.5f);
    bike.body->SetConstraints(constraints);
    return bike;
  }

  static WheelCollider* MakeWheel(GameObject* root, const char* name, float z) {
    GameObject* go = GameObject::Create(name, root->transform());
    go->transform()->SetLocalPosition({0.0f, 0.0f, z});
    auto* wheel = go->AddComponent<WheelCollider>();
    wheel->SetRadius(kRadius);
    wheel->SetSuspensionDistance(kTravel);
    wheel->SetMass(5.0f);
    wheel->SetSuspensionSpring({20000.0f, 2500.0f, 0.5f});
    return wheel;
  }

  // Ground speed along the body's forward axis, m/s.
  float ForwardSpeed() const { return Vector3::Dot(body->velocity(), root->transform()->forward()); }
};

// Surface speed of a wheel from its rpm, m/s.
inline float SurfaceSpeed(const WheelCollider& wheel) {
  return wheel.rpm() / 60.0f * 2.0f * Mathf::PI * wheel.radius();
}

}  // namespace mtb::test
