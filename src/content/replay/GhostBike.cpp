/*
 * Builds a see-through bike on a race and moves it along the poses of a recorded run. Attach makes
 * the objects, copies the run and hands the ghost two callables that ask the race whether it has
 * started and how many checkpoints the player has passed. From the start on, steps_ counts physics
 * steps and is the clock for both poses and gaps: FixedUpdate places the ghost, measures new gaps
 * and advances the count. LateUpdate refines the place for drawing and clears the gap label when
 * its time is up.
 */
#include "content/replay/GhostBike.h"

#include <algorithm>
#include <cmath>

#include "content/bike/Shapes.h"
#include "content/race/RaceRun.h"
#include "content/race/RaceScene.h"
#include "race/MTBManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/ObjectRegistry.h"
#include "platform/core/Time.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace mtb {
namespace {

constexpr float kGhostAlpha = 0.35f;

GameObject* Part(const char* name, Transform* parent, const Vector3& at) {
  GameObject* part = GameObject::Create(name, parent);
  part->transform()->SetLocalPosition(at);
  return part;
}

// The bike's outline in see-through white: frame, wheels and a rider's body, nothing solid.
void BuildGhostShape(GameObject* root, const BuiltBike& like) {
  Transform* r = root->transform();
  // Takes the wheel's place from the player's built bike, so the outline fits that bike; without
  // such a child it falls back to 0.35 up at the given z.
  auto wheelAt = [&](const char* name, float fallbackZ) {
    const Transform* wheel = like.root ? like.root->transform()->Find(name) : nullptr;
    return wheel ? wheel->localPosition() : Vector3(0, 0.35f, fallbackZ);
  };
  Shapes::AddWheel(Part("FrontWheel", r, wheelAt("FrontWheelCollider", 0.55f)), 0.33f);
  Shapes::AddWheel(Part("RearWheel", r, wheelAt("RearWheelCollider", -0.55f)), 0.33f);
  Shapes::AddBox(Part("Frame", r, Vector3(0, 0.65f, 0)), Vector3(0.08f, 0.08f, 0.9f), Color::white);
  Shapes::AddBox(Part("Rider", r, Vector3(0, 1.25f, -0.05f)), Vector3(0.35f, 0.7f, 0.25f), Color::white);
  for (MeshRenderer* renderer : root->GetComponentsInChildren<MeshRenderer>(true)) {
    Color c = renderer->material()->color();
    c.a = kGhostAlpha;
    renderer->material()->SetColor(c);
    renderer->castShadows = false;
  }
}

}  // namespace

bool GhostBike::Enabled() { return PlayerPrefs::GetInt(kSettingKey, 1) != 0; }

void GhostBike::SetEnabled(bool on) {
  PlayerPrefs::SetInt(kSettingKey, on ? 1 : 0);
  PlayerPrefs::Save();
}

GhostBike* GhostBike::Attach(BuiltRace& race, const GhostRun& ghost) {
  // A run without poses gives no ghost either, so callers must expect nullptr in both cases.
  if (!Enabled() || ghost.poses.empty()) return nullptr;
  BuildBatch batch;
  GameObject* root = GameObject::Create("Ghost");
  BuildGhostShape(root, race.player);
  auto* bike = root->AddComponent<GhostBike>();
  bike->ghost_ = ghost;
  // By value: the built race may move after this.
  Ref<MTBManager> manager = race.race;
  bike->passedCheckpoints_ = [manager, checkpoints = race.checkpoints] {
    return manager ? PassedCheckpoints(*manager, checkpoints) : 0;
  };
  bike->raceStarted_ = [manager] { return manager && manager->startGame; };
  // Without a canvas gapLabel_ stays null, and FixedUpdate still records the gaps.
  if (race.hud.canvas) {
    RectTransform* rect = RectTransform::Create("GhostGap", race.hud.canvas->transform());
    rect->SetAnchorMin(Vector2(0.5f, 1));
    rect->SetAnchorMax(Vector2(0.5f, 1));
    rect->SetSizeDelta(Vector2(320, 60));
    rect->SetAnchoredPosition(Vector2(0, -60));
    Text* label = rect->gameObject()->AddComponent<Text>();
    label->fontSize = 40;
    label->alignment = TextAnchor::MiddleCenter;
    bike->gapLabel_ = label;
  }
  // Puts the ghost on its first pose now, since FixedUpdate places nothing until the race has
  // started.
  bike->Place(0);
  return bike;
}

void GhostBike::SetShown(bool shown) {
  shown_ = shown;
  for (MeshRenderer* renderer : gameObject()->GetComponentsInChildren<MeshRenderer>(true)) renderer->SetEnabled(shown);
  if (Text* label = gapLabel_; label && !shown) label->SetText("");
}

void GhostBike::Place(double step) {
  const GhostPose pose = ghost_.PoseAt(step);
  transform()->SetPositionAndRotation(pose.position, pose.rotation);
}

void GhostBike::FixedUpdate() {
  // Latched: once the race has started the ghost rides on, even if startGame turns false or the
  // manager goes away.
  riding_ = riding_ || raceStarted_();
  if (!riding_) return;
  // The pose the player had at the start of this step, as the bikes start theirs.
  Place(steps_);
  const int passed = passedCheckpoints_();
  // gaps_.size() is the next checkpoint to measure, so each is measured once; the loop catches up
  // when several are passed within one step.
  while (static_cast<int>(gaps_.size()) < passed) {
    const size_t k = gaps_.size();
    if (k >= ghost_.checkpointSteps.size()) break;  // a checkpoint the ghost never reached
    // Passing at step 510 what the ghost passed at 500 gives 10 * 0.02 = 0.2 s behind.
    const double seconds = (static_cast<double>(steps_) - ghost_.checkpointSteps[k]) * ghost_.fixedSeconds;
    gaps_.push_back({static_cast<int>(k) + 1, seconds});
    if (gapLabel_ && shown_) {
      gapLabel_->SetText(GapLabel(seconds));
      // Rounded to hundredths as GapLabel does, so sign and colour agree: 0.004 s behind reads
      // "+0.00 s" and counts as level.
      gapLabel_->SetColor(std::round(seconds * 100) > 0 ? kBehindColour : kAheadColour);
      gapShownAt_ = Time::timeAsDouble();
    }
  }
  ++steps_;
}

void GhostBike::LateUpdate() {
  if (gapLabel_ && gapShownAt_ >= 0 && Time::timeAsDouble() - gapShownAt_ >= kGapShownSeconds) {
    gapLabel_->SetText("");
    gapShownAt_ = -1;
  }
  if (!riding_) return;
  // Drawn between the pose after the steps run so far and the next, by the frame's share of a step.
  const double fraction = (Time::timeAsDouble() - static_cast<double>(Time::fixedTime())) / ghost_.fixedSeconds;
  // With 10 steps run and a quarter of the next elapsed this is pose 10.25; the clamp keeps it
  // between poses 10 and 11.
  Place(steps_ + std::clamp(fraction, 0.0, 1.0));
}

}  // namespace mtb
