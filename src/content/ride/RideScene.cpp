/*
 * Puts together a ready-to-run ride from a course name and a bike name. Both are loaded before any
 * game object is created, so an unknown name returns nullopt with nothing to undo. The camera,
 * course, race manager, bike and controls then follow in that order, since later steps link the
 * race to the course's path and the bike to the race.
 */
#include "content/ride/RideScene.h"

#include "bike/bicycle_code.h"
#include "camera_hud/BikeCamera.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "race/MTBManager.h"

namespace mtb {

std::optional<RideScene> RideScene::Build(const std::string& courseName, std::string& error,
                                          const std::string& bikeName, bool released) {
  auto level = LevelFile::Load(courseName, error);
  if (!level) return std::nullopt;
  auto tuning = BikeTuning::Load(bikeName, error);
  if (!tuning) return std::nullopt;

  RideScene scene;
  scene.level = std::move(*level);
  BuildBatch batch;
  GameObject* cameraObject = GameObject::Create("Main Camera");
  cameraObject->SetTag("MainCamera");
  cameraObject->AddComponent<Camera>();
  scene.camera = cameraObject->AddComponent<BikeCamera>();
  scene.camera->lineOfSightMask = ChaseSightMask();

  scene.course = BuildCourse(scene.level);
  GameObject* manager = GameObject::Create("RaceManager");
  scene.race = manager->AddComponent<MTBManager>();
  scene.race->path = scene.course.path;
  scene.race->startingIndex = 0;
  // Inclusive index: a course with 5 waypoints runs from 0 to 4.
  scene.race->lastIndex = static_cast<int>(scene.course.waypoints.size()) - 1;
  scene.race->startGame = released;

  scene.bike = BuildBike(*tuning, BikeRole::Player, "rigid_bike");
  scene.bike.root->transform()->SetPositionAndRotation(scene.level.startPosition,
                                                       Quaternion::Euler(0, scene.level.startYaw, 0));
  // The race and the bike point at each other, so both must exist before this step.
  scene.bike.bike->gameManager = scene.race;
  scene.bike.bike->setPath(scene.course.path);
  scene.race->player = scene.bike.bike;
  scene.controls = BuildDriverControls(scene.bike.hub);
  return scene;
}

}  // namespace mtb
