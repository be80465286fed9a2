// The cost of our wheel colliders against Bullet's own raycast vehicle: N two-wheeled bodies of
// 90 kg, driven by the rear wheel, stepped at 0.02 s on a 512 × 512 height field with gentle hills
// and on a flat plane, both built in this program and measured side by side. Also: moving every
// body's centre of mass every step (as the bike does), and two extra all-hits ray casts per body
// per step (the bike's ground test).
//
// Bullet's btRaycastVehicle is used here only, as the yardstick.
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BenchRatios.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/physics/WheelCollider.h"

namespace mtb {
namespace {

constexpr float kStep = 0.02f;
constexpr int kWarmUpSteps = 50;
constexpr int kMeasuredSteps = 1000;
constexpr int kSamples = 512;

// The two-wheeler, the same for both: a 0.3 × 0.4 × 1.2 m frame whose centre (and centre of mass)
// is 0.3 m above the wheel mounts, wheels 1.1 m apart.
constexpr float kMass = 90.0f;
constexpr float kHalfWheelbase = 0.55f;
constexpr float kFrameLift = 0.3f;
constexpr float kRadius = 0.35f;
constexpr float kTravel = 0.2f;
constexpr float kSpring = 20000.0f;  // N/m per wheel
constexpr float kDamper = 2500.0f;   // N·s/m per wheel
constexpr float kDriveTorque = 40.0f;
constexpr float kCruiseSpeed = 5.0f;  // m/s; both drivers pedal only below it

enum class Ground { HeightField, Plane };

float HillHeight(int x, int z) {
  // Slopes of at most about 1 in 10, so the wheels of one body stand within its suspension travel.
  return 1.0f * std::sin(x * 0.05f) * std::cos(z * 0.04f) + 0.5f * std::sin((x + z) * 0.02f);
}

std::vector<float> Hills() {
  std::vector<float> heights;
  heights.reserve(static_cast<size_t>(kSamples) * kSamples);
  for (int z = 0; z < kSamples; ++z)
    for (int x = 0; x < kSamples; ++x) heights.push_back(HillHeight(x, z));
  return heights;
}

// Bodies in rows of eight, 4 m apart across and 8 m along, near the middle of the field.
Vector3 Slot(Ground ground, const HeightField& field, int i) {
  const float x = -14.0f + 4.0f * static_cast<float>(i % 8);
  const float z = -100.0f + 8.0f * static_cast<float>(i / 8);
  const float below = ground == Ground::Plane ? 0.0f : field.HeightAt(x + 256.0f, z + 256.0f);
  return {x, below + kRadius + kTravel, z};
}

HeightField MakeField() {
  HeightField field;
  field.columns = field.rows = kSamples;
  field.heights = Hills();
  return field;
}

// --- ours ---------------------------------------------------------------------------------------

struct OurScene {
  std::unique_ptr<Engine> engine;
  std::vector<Rigidbody*> bodies;
  std::vector<WheelCollider*> wheels;
};

void Pedal(OurScene& scene);

OurScene BuildOurs(Ground ground, int n) {
  Log::SetEcho(false);
  OurScene scene;
  scene.engine = std::make_unique<Engine>();
  const HeightField field = MakeField();
  if (ground == Ground::HeightField) {
    GameObject* terrain = GameObject::Create("Terrain");
    terrain->transform()->SetPosition({-256.0f, 0.0f, -256.0f});
    terrain->AddComponent<TerrainCollider>()->SetHeightField(field);
  } else {
    GameObject* plane = GameObject::Create("Plane");
    plane->transform()->SetPosition({0.0f, -0.5f, 0.0f});
    plane->AddComponent<BoxCollider>()->SetSize({512.0f, 1.0f, 512.0f});
  }
  for (int i = 0; i < n; ++i) {
    GameObject* root = GameObject::Create("Bike");
    root->transform()->SetPosition(Slot(ground, field, i));
    auto* frame = root->AddComponent<BoxCollider>();
    frame->SetSize({0.3f, 0.4f, 1.2f});
    frame->SetCenter({0.0f, kFrameLift, 0.0f});
    auto* body = root->AddComponent<Rigidbody>();
    body->SetMass(kMass);
    // No rider keeps a bare two-wheeler upright: both kinds may only turn about up.
    body->SetConstraints(RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ);
    scene.bodies.push_back(body);
    for (float z : {kHalfWheelbase, -kHalfWheelbase}) {
      GameObject* mount = GameObject::Create("Wheel", root->transform());
      mount->transform()->SetLocalPosition({0.0f, 0.0f, z});
      auto* wheel = mount->AddComponent<WheelCollider>();
      wheel->SetRadius(kRadius);
      wheel->SetSuspensionDistance(kTravel);
      wheel->SetSuspensionSpring({kSpring, kDamper, 0.5f});
      if (z < 0.0f) wheel->SetMotorTorque(kDriveTorque);
      scene.wheels.push_back(wheel);
    }
  }
  for (int i = 0; i < kWarmUpSteps; ++i) {
    Pedal(scene);
    scene.engine->Frame(kStep);
  }
  return scene;
}

// The same simple rider for both: pedal below the cruising speed, coast above it.
void Pedal(OurScene& scene) {
  for (size_t i = 0; i < scene.bodies.size(); ++i) {
    const float speed = Vector3::Dot(scene.bodies[i]->velocity(), scene.bodies[i]->transform()->forward());
    scene.wheels[2 * i + 1]->SetMotorTorque(speed < kCruiseSpeed ? kDriveTorque : 0.0f);
  }
}

void BM_WheelCollider(benchmark::State& state, Ground ground) {
  OurScene scene = BuildOurs(ground, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    Pedal(scene);
    scene.engine->Frame(kStep);
  }
}

// The work the bike adds around its wheels: a new centre of mass for every body each step, and
// the bike's ground test, two all-hits rays 2 m down from its wheels.
void MoveCentresOfMass(OurScene& scene, int step) {
  const float sway = 0.1f * std::sin(static_cast<float>(step) * 0.3f);
  for (Rigidbody* body : scene.bodies) body->SetCenterOfMass({sway * 0.2f, kFrameLift - 0.1f, sway});
}

size_t CastGroundRays(OurScene& scene) {
  size_t hits = 0;
  for (WheelCollider* wheel : scene.wheels) {
    const Transform* t = wheel->transform();
    hits += Physics::RaycastAll(t->position(), -t->up(), 2.0f, 31).size();
  }
  return hits;
}

// --- Bullet's raycast vehicle ---------------------------------------------------------------------

struct VehicleScene {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  std::vector<float> heights;
  std::unique_ptr<btCollisionShape> groundShape;
  std::unique_ptr<btRigidBody> groundObject;  // the vehicle's rays only see rigid bodies
  btBoxShape frameShape{btVector3(0.15f, 0.2f, 0.6f)};
  // Our bodies hold their colliders in a compound shape; the yardstick's body does too, with the
  // frame box at the same lift above the wheel mounts.
  btCompoundShape bodyShape;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::unique_ptr<btVehicleRaycaster> raycaster;
  std::vector<std::unique_ptr<btRaycastVehicle>> vehicles;

  ~VehicleScene() {
    for (auto& vehicle : vehicles) world.removeVehicle(vehicle.get());
    for (auto& body : bodies) world.removeRigidBody(body.get());
    if (groundObject) world.removeRigidBody(groundObject.get());
  }
};

void Pedal(VehicleScene& scene) {
  for (auto& vehicle : scene.vehicles) {
    const float speed = vehicle->getCurrentSpeedKmHour() / 3.6f;
    vehicle->applyEngineForce(speed < kCruiseSpeed ? kDriveTorque / kRadius : 0.0f, 1);
  }
}

std::unique_ptr<VehicleScene> BuildVehicles(Ground ground, int n) {
  auto scene = std::make_unique<VehicleScene>();
  btDiscreteDynamicsWorld& world = scene->world;
  world.setGravity(btVector3(0, -9.81f, 0));
  world.setForceUpdateAllAabbs(false);
  btTransform groundPose = btTransform::getIdentity();
  if (ground == Ground::HeightField) {
    scene->heights = Hills();
    float lo = scene->heights[0], hi = scene->heights[0];
    for (float h : scene->heights) lo = std::min(lo, h), hi = std::max(hi, h);
    auto shape = std::make_unique<btHeightfieldTerrainShape>(kSamples, kSamples, scene->heights.data(), lo, hi, 1, true);
    shape->buildAccelerator();
    groundPose.setOrigin(btVector3(-256.0f + 0.5f * (kSamples - 1), 0.5f * (lo + hi), -256.0f + 0.5f * (kSamples - 1)));
    scene->groundShape = std::move(shape);
  } else {
    scene->groundShape = std::make_unique<btBoxShape>(btVector3(256.0f, 0.5f, 256.0f));
    groundPose.setOrigin(btVector3(0, -0.5f, 0));
  }
  scene->groundObject = std::make_unique<btRigidBody>(
      btRigidBody::btRigidBodyConstructionInfo(0.0f, nullptr, scene->groundShape.get()));
  scene->groundObject->setWorldTransform(groundPose);
  world.addRigidBody(scene->groundObject.get());

  scene->raycaster = std::make_unique<btDefaultVehicleRaycaster>(&world);
  btRaycastVehicle::btVehicleTuning tuning;
  tuning.m_suspensionStiffness = kSpring / kMass;  // Bullet's suspension works per kilogram of chassis
  tuning.m_suspensionCompression = kDamper / kMass;
  tuning.m_suspensionDamping = kDamper / kMass;
  tuning.m_maxSuspensionTravelCm = kTravel * 100.0f;
  tuning.m_frictionSlip = 1.0f;
  const HeightField field = MakeField();
  btTransform frameAt = btTransform::getIdentity();
  frameAt.setOrigin(btVector3(0, kFrameLift, 0));
  scene->bodyShape.addChildShape(frameAt, &scene->frameShape);
  btVector3 inertia;
  scene->frameShape.calculateLocalInertia(kMass, inertia);  // about the body's origin, as ours
  for (int i = 0; i < n; ++i) {
    const Vector3 at = Slot(ground, field, i);
    btTransform pose = btTransform::getIdentity();
    pose.setOrigin(btVector3(at.x, at.y, at.z));
    btRigidBody::btRigidBodyConstructionInfo info(kMass, nullptr, &scene->bodyShape, inertia);
    auto body = std::make_unique<btRigidBody>(info);
    body->setWorldTransform(pose);
    body->setAngularFactor(btVector3(0, 1, 0));
    body->setActivationState(DISABLE_DEACTIVATION);
    world.addRigidBody(body.get());
    auto vehicle = std::make_unique<btRaycastVehicle>(tuning, body.get(), scene->raycaster.get());
    vehicle->setCoordinateSystem(0, 1, 2);
    for (float z : {kHalfWheelbase, -kHalfWheelbase})
      vehicle->addWheel(btVector3(0, 0, z), btVector3(0, -1, 0), btVector3(-1, 0, 0), kTravel, kRadius,
                        tuning, z > 0.0f);
    for (int w = 0; w < vehicle->getNumWheels(); ++w) vehicle->getWheelInfo(w).m_rollInfluence = 0.1f;
    world.addVehicle(vehicle.get());
    scene->bodies.push_back(std::move(body));
    scene->vehicles.push_back(std::move(vehicle));
  }
  for (int i = 0; i < kWarmUpSteps; ++i) {
    Pedal(*scene);
    world.stepSimulation(kStep, 1, kStep);
  }
  return scene;
}

void BM_RaycastVehicle(benchmark::State& state, Ground ground) {
  auto scene = BuildVehicles(ground, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    Pedal(*scene);
    scene->world.stepSimulation(kStep, 1, kStep);  // one fixed step, as our engine's frame
  }
}

void Register() {
  const struct {
    const char* name;
    Ground ground;
  } grounds[] = {{"heightfield", Ground::HeightField}, {"plane", Ground::Plane}};
  for (const auto& g : grounds) {
    const std::string suffix = std::string("/") + g.name;
    for (auto* b : {benchmark::RegisterBenchmark(("BM_WheelCollider" + suffix).c_str(), BM_WheelCollider, g.ground),
                    benchmark::RegisterBenchmark(("BM_RaycastVehicle" + suffix).c_str(), BM_RaycastVehicle, g.ground)})
      b->Arg(1)->Arg(12)->Arg(48)->Iterations(kMeasuredSteps)->Unit(benchmark::kMicrosecond);
  }
}

// --- paired measurements for the ratios -----------------------------------------------------------
// The machine is shared, so the two sides of every ratio run in alternating rounds of the same
// length and the ratio is the median of the rounds' ratios: load that comes and goes hits both.

constexpr int kRounds = 15;
constexpr int kStepsPerRound = 60;

using Clock = std::chrono::steady_clock;

template <class Step>
double SecondsPerStep(Step&& step) {
  const auto start = Clock::now();
  for (int i = 0; i < kStepsPerRound; ++i) step();
  return std::chrono::duration<double>(Clock::now() - start).count() / kStepsPerRound;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0.0 : values[values.size() / 2];
}

struct Paired {
  double ratio;   // median of round ratios, first / second
  double first;   // median seconds per step
  double second;
};

template <class First, class Second>
Paired Alternate(First&& first, Second&& second) {
  std::vector<double> ratios, a, b;
  for (int round = 0; round < kRounds; ++round) {
    a.push_back(SecondsPerStep(first));
    b.push_back(SecondsPerStep(second));
    ratios.push_back(a.back() / b.back());
  }
  return {Median(ratios), Median(a), Median(b)};
}

// Both sides must ride alike for the ratio to hold: how far the bodies got from their slots
// (mean, metres) and the share of wheel-steps with the wheel on the ground.
struct RideAlike {
  double distance[2] = {0, 0};
  double grounded[2] = {0, 0};
  bool Alike() const {
    auto within = [](double a, double b) { return std::fabs(a - b) <= 0.05 * std::max(std::fabs(a), std::fabs(b)); };
    return within(distance[0], distance[1]) && within(grounded[0], grounded[1]);
  }
};

Paired WheelAgainstVehicle(Ground ground, int n, RideAlike& check) {
  OurScene ours = BuildOurs(ground, n);
  auto theirs = BuildVehicles(ground, n);
  const HeightField field = MakeField();
  double oursOnGround = 0, theirsOnGround = 0, wheelSteps = 0;
  const Paired paired = Alternate(
      [&] {
        Pedal(ours);
        ours.engine->Frame(kStep);
        for (const WheelCollider* wheel : ours.wheels) oursOnGround += wheel->isGrounded() ? 1 : 0;
        wheelSteps += static_cast<double>(ours.wheels.size());
      },
      [&] {
        Pedal(*theirs);
        theirs->world.stepSimulation(kStep, 1, kStep);
        for (const auto& vehicle : theirs->vehicles)
          for (int w = 0; w < vehicle->getNumWheels(); ++w)
            theirsOnGround += vehicle->getWheelInfo(w).m_raycastInfo.m_isInContact ? 1 : 0;
      });
  for (int i = 0; i < n; ++i) {
    const Vector3 slot = Slot(ground, field, i);
    const Vector3 a = ours.bodies[static_cast<size_t>(i)]->position();
    const btVector3 b = theirs->bodies[static_cast<size_t>(i)]->getWorldTransform().getOrigin();
    check.distance[0] += std::hypot(a.x - slot.x, a.z - slot.z) / n;
    check.distance[1] += std::hypot(b.x() - slot.x, b.z() - slot.z) / n;
  }
  check.grounded[0] = wheelSteps > 0 ? oursOnGround / wheelSteps : 0;
  check.grounded[1] = wheelSteps > 0 ? theirsOnGround / wheelSteps : 0;
  return paired;
}

// Extra cost of the bike's work per step, measured in one scene by rounds with and without it.
Paired WithAndWithout(int n, bool centreOfMass) {
  OurScene scene = BuildOurs(Ground::HeightField, n);
  int step = 0;
  size_t hits = 0;
  const Paired paired = Alternate(
      [&] {
        if (centreOfMass)
          MoveCentresOfMass(scene, ++step);
        else
          hits += CastGroundRays(scene);
        Pedal(scene);
        scene.engine->Frame(kStep);
      },
      [&] {
        Pedal(scene);
        scene.engine->Frame(kStep);
      });
  benchmark::DoNotOptimize(hits);
  return paired;
}

}  // namespace
}  // namespace mtb

int main(int argc, char** argv) {
  mtb::Register();
  return mtb::bench::RunAndPrintRatios(argc, argv, [](const mtb::bench::RatioReporter&) {
    using mtb::Ground;
    std::vector<mtb::bench::RatioLine> lines;
    std::vector<mtb::bench::RatioLine> headline;
    std::printf("\npaired rounds (median seconds per step):\n");
    for (int n : {1, 12, 48}) {
      double worst = 0.0;
      for (const auto& [ground, name] : {std::pair{Ground::HeightField, "heightfield"}, std::pair{Ground::Plane, "plane"}}) {
        mtb::RideAlike check;
        const mtb::Paired p = mtb::WheelAgainstVehicle(ground, n, check);
        std::printf("  %-11s %2d bodies: wheel colliders %8.1f us, btRaycastVehicle %8.1f us; rode %.1f m vs %.1f m, "
                    "wheels on the ground %.1f%% vs %.1f%%: %s\n",
                    name, n, p.first * 1e6, p.second * 1e6, check.distance[0], check.distance[1],
                    100 * check.grounded[0], 100 * check.grounded[1],
                    check.Alike() ? "alike (within 5%)" : "NOT ALIKE: the ratio does not compare like with like");
        lines.push_back({std::string("wheel_vs_btRaycastVehicle_") + name + "_" + std::to_string(n), p.ratio});
        worst = std::max(worst, p.ratio);
      }
      headline.push_back({"wheel_vs_btRaycastVehicle_" + std::to_string(n), worst});
    }
    for (int n : {1, 12, 48}) {
      const mtb::Paired centre = mtb::WithAndWithout(n, true);
      const mtb::Paired rays = mtb::WithAndWithout(n, false);
      std::printf("  heightfield %2d bodies: step %8.1f us, with centres of mass moved %8.1f us, with two ground rays per body %8.1f us\n",
                  n, centre.second * 1e6, centre.first * 1e6, rays.first * 1e6);
      lines.push_back({"centre_of_mass_every_step_vs_step_" + std::to_string(n), centre.ratio});
      lines.push_back({"two_ground_rays_per_body_extra_vs_step_" + std::to_string(n), rays.ratio - 1.0});
    }
    // The headline last: the worse of the two grounds.
    lines.insert(lines.end(), headline.begin(), headline.end());
    return lines;
  });
}
