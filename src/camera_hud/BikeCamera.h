#pragma once
#include <vector>

#include "bike/ChaseCamera.h"
#include "platform/core/Behaviour.h"
#include "platform/input/KeyCode.h"
#include "platform/math/LayerMask.h"

namespace mtb {

class Camera;
class Rigidbody;
class bicycle_code;
class controlHub;

// The game's chase camera on the main camera: a fixed-pitch boom behind the player's bike with
// smoothed yaw, pulled in when scenery blocks the view; field of view widening with speed; extra
// viewpoints mounted on the bike; and a look at the rider after a crash.
#ifdef MTB_DEVELOPMENT_BUILD
inline constexpr bool kDevelopmentBuild = true;
#else
inline constexpr bool kDevelopmentBuild = false;
#endif

class BikeCamera final : public Behaviour, public ChaseCamera {
 public:
  Ref<Camera> cam;
  Ref<Transform> target;
  Ref<Transform> BikerMan;
  float smooth = 0.3f;    // seconds, yaw follow
  float distance = 5;     // metres, boom length
  float height = 1;       // metres, boom pivot above the bike
  float Angle = 20;       // degrees of fixed pitch (looking down)
  std::vector<Ref<Transform>>* cameraSwitchView = nullptr;  // the bike's own list
  LayerMask lineOfSightMask;
  LayerMask defaultSightMask;
  float yVelocity = 0;
  int Switch = 0;         // 0 = chase view, k >= 1 = cameraSwitchView[k-1]
  float restTime = 0;     // seconds before the bike may be uprighted again
  Ref<Rigidbody> myRigidbody;
  Ref<bicycle_code> bikeScript;
  Ref<controlHub> inputController;
  // The developer's scene reload on F5, a key no control uses (R is the rider's restart). On only
  // in development builds unless a scene or test asks for it.
  bool debugReload = kDevelopmentBuild;
  static constexpr KeyCode kDebugReloadKey = KeyCode::F5;
  static constexpr float kRightingLift = 1.0f;  // metres the righting push lifts the bike, any mass

  void SetCamSetting(Transform* target, Transform* biker, std::vector<Ref<Transform>>* cameraViews) override;
  void InitCam();
  void CameraSwitch();
  void RestBike();
  float AdjustLineOfSight(const Vector3& pivot, const Vector3& direction) const;
  void BikeAccelForward(float amount);
  void BikeAccelBack(float amount);
  void BikeSteer(float amount);
  void BikeHandBrake(bool braking);

  void Update() override;

 private:
  size_t ViewCount() const { return cameraSwitchView ? cameraSwitchView->size() : 0; }
};

}  // namespace mtb
