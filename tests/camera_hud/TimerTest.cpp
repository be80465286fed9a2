#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "camera_hud/Timer.h"
#include "content/KitSoundController.h"
#include "kit/Kivo_SFXController.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Text.h"
#include "race/MTBManager.h"
#include "support/EngineTest.h"

namespace mtb {
namespace {

class TimerTest : public test::EngineTest {
 protected:
  void Countdown(float seconds) {
    BuildBatch batch;
    race = GameObject::Create("RaceManager")->AddComponent<MTBManager>();
    GameObject* label = GameObject::Create("Countdown");
    text = label->AddComponent<Text>();
    timer = label->AddComponent<Timer>();
    timer->timeRemaining = seconds;
    timer->timeText = text;
  }
  // One entry per change of the label: what it shows and whether a tick came with it.
  struct Shown {
    std::string label;
    bool ticked;
    bool released;  // the race's startGame on that frame
    bool operator==(const Shown&) const = default;
    friend void PrintTo(const Shown& s, std::ostream* out) {
      *out << '"' << s.label << '"' << (s.ticked ? " tick" : "") << (s.released ? " released" : "");
    }
  };
  std::vector<Shown> Run(float seconds, float dt) {
    std::vector<Shown> seen;
    int tickDue = static_cast<int>(timer->timeRemaining);  // what the timer takes at start
    for (float t = 0; t < seconds; t += dt) {
      Frames(1, dt);
      const bool ticked = timer->timeToTick != tickDue;  // a tick takes the next one due
      tickDue = timer->timeToTick;
      if (seen.empty() || seen.back().label != text->text() || ticked)
        seen.push_back({text->text(), ticked, race->startGame});
    }
    return seen;
  }

  MTBManager* race = nullptr;
  Text* text = nullptr;
  Timer* timer = nullptr;
};

TEST_F(TimerTest, ShowsTheWholeSecondsLeftWithOneTickEachThenGoAndReleasesTheRace) {
  struct Case {
    float seconds;
    std::vector<Shown> shown;
  };
  const std::vector<Case> cases = {
      // Each second ticks as it is first shown; 0 is the moment the time first drops below 0.
      {3, {{"3", true, false}, {"2", true, false}, {"1", true, false}, {"0", true, false}, {"GO", false, true}}},
      // The first tick is due at 3: the half second before shows 4 in silence.
      {3.5f,
       {{"4", false, false}, {"3", true, false}, {"2", true, false}, {"1", true, false}, {"0", true, false},
        {"GO", false, true}}},
      {0, {{"GO", false, true}}},
      {-2, {{"GO", false, true}}},
  };
  for (const Case& c : cases) {
    RestartEngine();
    Countdown(c.seconds);
    EXPECT_EQ(Run(std::max(c.seconds, 0.0f) + 0.5f, 1.0f / 60.0f), c.shown) << c.seconds << " s";
  }
}

TEST_F(TimerTest, TheLabelLeavesTheScreenASecondAfterGo) {
  Countdown(1);
  Seconds(1.1f);
  ASSERT_EQ(text->text(), "GO");
  EXPECT_TRUE(timer->gameObject()->activeSelf());
  EXPECT_FALSE(timer->timerIsRunning);
  Seconds(1.0f);
  EXPECT_FALSE(timer->gameObject()->activeSelf());
  EXPECT_TRUE(race->startGame);
}

TEST_F(TimerTest, TicksPlayTheCountdownSoundWhenThereIsASoundController) {
  {
    BuildBatch batch;
    KitSoundController::Build();
  }
  Countdown(2);
  Frames(1);
  Kivo_SFXController* sound = Kivo_SFXController::Instance();
  ASSERT_TRUE(sound);
  EXPECT_EQ(sound->SFXAudioSource->clip(), sound->CountDown.Get());
  EXPECT_TRUE(sound->SFXAudioSource->isPlaying());
}

}  // namespace
}  // namespace mtb
