#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "bike/BikeWindSound.h"
#include "bike/RotateAround.h"
#include "bike/bicycle_code.h"
#include "bike/bike_sound.h"
#include "bike/controlHub.h"
#include "bike/rear_suspensionAmmo.h"
#include "bike/skidMarks.h"
#include "bike/skidMarksDestroy.h"
#include "content/KitSoundController.h"
#include "content/RegisterContent.h"
#include "platform/core/GameObject.h"
#include "platform/core/Resources.h"
#include "platform/core/Visibility.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/MeshRenderer.h"
#include "support/RideFixture.h"

namespace mtb {
namespace {

class BikeEffectsTest : public test::RideTest {
 protected:
  // The kit's sound controller, so the bike's sounds are on.
  void WithSoundController() {
    RegisterAllContent();
    const Prefab* prefab = Resources::LoadPrefab(KitSoundController::kTemplatePath);
    ASSERT_NE(prefab, nullptr);
    Object::Instantiate(*prefab);
  }
  bike_sound& sound() { return *bike().GetComponent<bike_sound>(); }
  AudioSource* skidSource() { return sound().skidSound(); }
  float rearGrip() { return bike().coll_rearWheel->sidewaysFriction().stiffness; }
  std::vector<skidMarksDestroy*> Decals() { return Object::FindObjectsOfType<skidMarksDestroy>(); }

  // The bike's own simulation off, so a test sets exactly what the effects read: the speed
  // read-out, the rear tyre's grip and the front brake. The body coasts on at `metresPerSecond`.
  void Freeze(float kmh, float rearStiffness, float frontBrake, float metresPerSecond) {
    bike().SetEnabled(false);
    bike().bikeSpeed = kmh;
    WheelFrictionCurve rear = bike().coll_rearWheel->sidewaysFriction();
    rear.stiffness = rearStiffness;
    bike().coll_rearWheel->SetSidewaysFriction(rear);
    bike().coll_rearWheel->SetBrakeTorque(0);
    bike().coll_frontWheel->SetBrakeTorque(frontBrake);
    bike().m_Rigidbody->SetVelocity(bike().transform()->forward() * metresPerSecond);
  }
  void RideUpTo(float kmh) {
    hub().Vertical = 0.9f;
    for (int i = 0; i < 1500 && bike().bikeSpeed < kmh; ++i) Steps(1);
    ASSERT_GE(bike().bikeSpeed, kmh);
    hub().Vertical = 0;
  }
};

TEST_F(BikeEffectsTest, BrakingAtTwentyStartsTheSkidSoundOnceTheGripGoesAndStopsWhenItComesBack) {
  WithSoundController();
  Ride("flat");
  Steps(25);
  ASSERT_NE(skidSource(), nullptr);
  EXPECT_FALSE(skidSource()->loop);
  RideUpTo(20);

  hub().rearBrakeOn = true;
  int steps = 0;
  while (rearGrip() >= 0.5f && steps < 200) {
    EXPECT_FALSE(skidSource()->isPlaying()) << "before the grip went, at step " << steps;
    Steps(1);
    ++steps;
  }
  ASSERT_LT(rearGrip(), 0.5f);
  Steps(1);  // the sound reacts in the frame after the step that took the grip
  EXPECT_TRUE(sound().isSkidingRear);
  EXPECT_TRUE(skidSource()->isPlaying());
  EXPECT_GT(bike().bikeSpeed, 1.0f);

  hub().rearBrakeOn = false;
  steps = 0;
  while (rearGrip() < 0.5f && steps < 200) {
    Steps(1);
    ++steps;
  }
  Steps(1);
  EXPECT_FALSE(sound().isSkidingRear);
  EXPECT_FALSE(skidSource()->isPlaying());
}

TEST_F(BikeEffectsTest, TheSkidSoundStopsWhenTheReadOutFallsToOneKmh) {
  WithSoundController();
  Ride("flat");
  Steps(25);
  Freeze(20, 0.3f, 0, 5.5f);
  Steps(2);
  ASSERT_TRUE(skidSource()->isPlaying());
  bike().bikeSpeed = 1.0f;
  Steps(1);
  EXPECT_FALSE(skidSource()->isPlaying());
  EXPECT_FALSE(sound().isSkidingRear);
}

TEST_F(BikeEffectsTest, AtPointEightKmhNeitherWheelMakesSoundOrMarks) {
  WithSoundController();
  Ride("flat");
  Steps(25);
  // Both skid rules satisfied but for the speed: rear grip gone, front brake full on.
  Freeze(0.8f, 0.2f, bike().frontBrakePower + 50, 0.22f);
  Steps(60);
  EXPECT_FALSE(skidSource()->isPlaying());
  EXPECT_FALSE(sound().isSkidingRear);
  EXPECT_FALSE(sound().isSkidingFront);
  EXPECT_TRUE(Decals().empty());
}

TEST_F(BikeEffectsTest, WithoutASoundControllerTheBikeStaysSilent) {
  Ride("flat");
  Steps(25);
  Freeze(20, 0.3f, 0, 5.5f);
  Steps(5);
  EXPECT_EQ(skidSource(), nullptr);
  EXPECT_FALSE(sound().isSkidingRear);
  EXPECT_EQ(bike().GetComponent<BikeWindSound>()->source(), nullptr);
}

TEST_F(BikeEffectsTest, ATwoSecondSkidLaysOneDecalPerStepBarTheFirstContactAndTheyFadeAndGo) {
  Ride("flat");
  Steps(25);
  Freeze(20, 0.3f, 0, 5.5f);
  Steps(100);  // 2 s of physics steps, one frame each
  std::vector<skidMarksDestroy*> decals = Decals();
  EXPECT_EQ(decals.size(), 99u);  // the bike's very first contact lays none
  // Each decal points back at the one laid before it, lying just above the ground.
  const Transform* a = decals[10]->transform();
  const Transform* b = decals[11]->transform();
  EXPECT_GT(Vector3::Dot(b->forward(), (a->position() - b->position()).normalized()), 0.99f);
  EXPECT_NEAR(b->localScale().x, 1.0f, 1e-6f);

  // The oldest has faded by 0.001 a frame since it appeared; the base alpha is the template's.
  const float newest = decals.back()->skidMat()->color().a;
  const float oldest = decals.front()->skidMat()->color().a;
  EXPECT_NEAR(newest - oldest, 0.001f * 98, 1e-4f);

  bike().coll_rearWheel->SetSidewaysFriction([&] {
    WheelFrictionCurve grip = bike().coll_rearWheel->sidewaysFriction();
    grip.stiffness = 1;
    return grip;
  }());
  Seconds(1.0f, 0.02f);  // the first decals are three seconds old now, the last two
  EXPECT_NEAR(static_cast<double>(Decals().size()), 99.0 - 50.0 * (3.0 - 2.0 - 1.0 + 0.02) - 1, 2.0);
  Seconds(1.0f, 0.02f);
  EXPECT_NEAR(static_cast<double>(Decals().size()), 50.0, 2.0);
  Seconds(1.05f, 0.02f);
  EXPECT_TRUE(Decals().empty());
}

TEST_F(BikeEffectsTest, ALongSkidKeepsAtMostThreeSecondsOfDecalsAndANewSkidPointsBackToTheLastMark) {
  Ride("flat");
  Steps(25);
  Freeze(20, 0.3f, 0, 5.5f);
  size_t most = 0;
  for (int i = 0; i < 300; ++i) {
    Steps(1);
    most = std::max(most, Decals().size());
  }
  EXPECT_LE(most, 151u);
  EXPECT_GE(most, 148u);

  const Vector3 lastMark = bike().GetComponent<skidMarks>()->lastMarkPosition();
  Freeze(20, 1.0f, 0, 5.5f);
  Steps(50);  // rolls on 5 m without marks
  const skidMarksDestroy* newestBefore = Decals().back();
  // Now the front brake bites: front decals at 0.6 scale, the first turned back to the old mark.
  Freeze(20, 1.0f, bike().frontBrakePower, 5.5f);
  Steps(1);
  std::vector<skidMarksDestroy*> decals = Decals();
  ASSERT_NE(decals.back(), newestBefore);
  const Transform* first = decals.back()->transform();
  EXPECT_GT(Vector3::Dot(first->forward(), (lastMark - first->position()).normalized()), 0.999f);
  EXPECT_NEAR(first->localScale().x, 0.6f, 1e-6f);
}

TEST_F(BikeEffectsTest, TheRearShockPointsAtItsMountAndTheCoilFollowsTheSwingArm) {
  Ride("flat");
  Steps(5);
  auto* shock = bike().GetComponentInChildren<rear_suspensionAmmo>();
  ASSERT_NE(shock, nullptr);
  bike().SetEnabled(false);  // holds the swing arm where the test puts it
  // Nobody draws it: the shock waits where it is.
  const Quaternion waiting = shock->transform()->localRotation();
  shock->pendulumAngle->SetLocalEulerAngles(Vector3(4, 0, 0));
  Frames(1);
  EXPECT_FLOAT_EQ(shock->ammoSpring->localScale().y, 1.0f);
  EXPECT_TRUE(std::memcmp(&waiting, &shock->transform()->localRotation(), sizeof waiting) == 0);
  Visibility::SetRenderer([](const GameObject&) { return true; });  // a desktop window
  struct Case {
    float swingDegrees;
    float coilScale;
  };
  for (const Case& c : {Case{0, 0.5f}, Case{4, 0.5f - 5 * std::sin(2 * Mathf::Deg2Rad)},
                        Case{-6, 0.5f + 5 * std::sin(3 * Mathf::Deg2Rad)}}) {
    shock->pendulumAngle->SetLocalEulerAngles(Vector3(c.swingDegrees, 0, 0));
    Frames(1);
    EXPECT_NEAR(shock->ammoSpring->localScale().y, c.coilScale, 1e-4f) << c.swingDegrees << " degrees";
    EXPECT_FLOAT_EQ(shock->ammoSpring->localScale().x, 1.0f);
    const Vector3 toMount = (shock->target->position() - shock->transform()->position()).normalized();
    EXPECT_GT(Vector3::Dot(shock->transform()->forward(), toMount), 0.9999f) << c.swingDegrees << " degrees";
  }
}

TEST_F(BikeEffectsTest, RotateAroundTurnsAboutTheNegativeXUpAndForwardAxes) {
  struct Case {
    AroundAxis axis;
    Vector3 forward;  // where the object's forward points after a quarter turn
    Vector3 up;
  };
  // A positive angle about X (the negative x axis) lifts the nose; about Y it turns right.
  for (const Case& c : {Case{AroundAxis::X, Vector3::up, Vector3::back},
                        Case{AroundAxis::Y, Vector3::right, Vector3::up},
                        Case{AroundAxis::Z, Vector3::forward, Vector3::left}}) {
    GameObject* spinner = GameObject::Create("Spinner");
    auto* rotate = spinner->AddComponent<RotateAround>();
    rotate->axis = c.axis;
    rotate->angle = 90;
    Seconds(1.0f, 0.02f);
    EXPECT_GT(Vector3::Dot(spinner->transform()->forward(), c.forward), 0.999f) << static_cast<int>(c.axis);
    EXPECT_GT(Vector3::Dot(spinner->transform()->up(), c.up), 0.999f) << static_cast<int>(c.axis);
    Object::DestroyImmediate(spinner);
  }
}

TEST_F(BikeEffectsTest, TheWindLoopGrowsLouderAndHigherWithSpeed) {
  WithSoundController();
  Ride("flat");
  Steps(25);
  AudioSource* wind = bike().GetComponent<BikeWindSound>()->source();
  ASSERT_NE(wind, nullptr);
  EXPECT_TRUE(wind->loop);
  EXPECT_TRUE(wind->isPlaying());
  EXPECT_NEAR(wind->volume(), 0.0f, 1e-3f);
  RideUpTo(20);
  Steps(1);
  const float volume20 = wind->volume(), pitch20 = wind->pitch();
  EXPECT_GT(volume20, 0.02f);
  RideUpTo(28);
  Steps(1);
  EXPECT_GT(wind->volume(), volume20);
  EXPECT_GT(wind->pitch(), pitch20);
}

}  // namespace
}  // namespace mtb
