#pragma once
#include <functional>
#include <string>
#include <vector>

#include "content/replay/GhostRun.h"
#include "platform/core/Behaviour.h"
#include "platform/math/Color.h"

namespace mtb {

class Text;
struct BuiltRace;

// The time gap to the ghost at one checkpoint: positive when the player is behind.
struct GhostGap {
  int checkpoint = 0;  // 1-based, in course order (the finish counts as the last)
  double seconds = 0;
};

// A translucent bike that rides the ghost's recorded poses: it has no collider and no body, so
// nothing can touch it. It waits on the start line until the race is released, then moves once
// per physics step and is interpolated between steps for drawing. As the player passes each
// checkpoint it shows the gap on the HUD's label for a few seconds, green when ahead of the ghost
// (or level with it), red when behind.
class GhostBike final : public Behaviour {
 public:
  static constexpr const char* kSettingKey = "Ghosts";  // stored setting: 1 shows ghosts, 0 hides them
  static constexpr double kGapShownSeconds = 4;           // game time the gap stays on the HUD
  static constexpr Color kAheadColour{0.3f, 1.0f, 0.4f};
  static constexpr Color kBehindColour{1.0f, 0.35f, 0.3f};
  static bool Enabled();
  static void SetEnabled(bool on);

  // Adds the ghost to a built race (nullptr when ghosts are switched off). `ghost` is copied.
  static GhostBike* Attach(BuiltRace& race, const GhostRun& ghost);

  const GhostRun& ghost() const { return ghost_; }
  const std::vector<GhostGap>& gaps() const { return gaps_; }
  Text* gapLabel() const { return gapLabel_.Get(); }
  // Hidden, it rides on unseen (so it is where it should be when shown again) and its gap label
  // stays blank.
  void SetShown(bool shown);
  bool shown() const { return shown_; }

  void FixedUpdate() override;
  void LateUpdate() override;

 private:
  void Place(double step);

  GhostRun ghost_;
  std::function<int()> passedCheckpoints_;
  std::function<bool()> raceStarted_;
  bool riding_ = false;
  bool shown_ = true;
  Ref<Text> gapLabel_;
  uint32_t steps_ = 0;
  double gapShownAt_ = -1;  // game time, or -1 while no gap is shown
  std::vector<GhostGap> gaps_;
};

}  // namespace mtb
