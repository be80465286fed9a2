/*
 * Checks which level buttons can be pressed, which one is framed and described, and how the screen
 * hands over to the next scene. A test puts its save and settings in place first, then builds the
 * screen and runs a frame, in which the buttons take their state. The chosen level is read back
 * from GameManager, and States packs the buttons into a string with one character for each.
 */
#include "screens/Kivo_LevelSelection.h"

#include "kit/GameManager.h"
#include "content/FaderOverlay.h"
#include "kit/KitFixtures.h"
#include "kit/KivoSettings.h"
#include "kit/Kivo_SaveSystem.h"
#include "kit/SaveData.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "support/EngineTest.h"

namespace mtb {
namespace {

class LevelSelectionTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    test::RegisterStubScenes();
    FaderOverlay::Register();  // the game's own fade (0.4 s), whatever another test left registered
  }
  // Writes a save with this level, then drops the copy in memory so that the screen has to load it
  // from storage. The level is stored as given, even at zero or below, which leaves the correction
  // to the code that reads it.
  void Saved(int level) {
    SaveData::Instance = std::make_shared<SaveData>();
    SaveData::Instance->Level = level;
    ASSERT_TRUE(Kivo_SaveSystem::SaveProgress());
    SaveData::Instance.reset();
  }
  // Every button starts out named "Level" with the label "?", so numbers seen later were put there
  // by the screen. An empty info list turns descriptions off; a list of any other length turns
  // them on, even one too short for the buttons.
  Kivo_LevelSelection& Build(int buttons, std::vector<std::string> info = {}) {
    BuildBatch batch;
    Transform* ui = test::AddCanvas()->transform();
    auto* screen = GameObject::Create("LevelSelection")->AddComponent<Kivo_LevelSelection>();
    GameObject* panel = test::AddPanel(ui, "LevelsPanel");
    for (int i = 0; i < buttons; ++i) test::AddText(test::AddButton(panel->transform(), "Level")->transform(), "Label", "?");
    screen->LevelsPanel = panel;
    screen->HighlightState = test::AddPanel(ui, "HighlightState");
    screen->HighlightOffset = 6;
    screen->InfoPanel = test::AddPanel(ui, "InfoPanel");
    screen->InfoText = test::AddText(screen->InfoPanel->transform(), "InfoText", "unchanged");
    // Has to come before the move below, after which info can no longer be relied on to hold its
    // entries.
    screen->EnableLevelInfo = !info.empty();
    screen->LevelInfo = std::move(info);
    return *screen;
  }
  // "o" open, "x" locked (with its label hidden), "*" the selected one.
  static std::string States(const Kivo_LevelSelection& screen) {
    // Character i stands for level i + 1. The highlight is tested first because a selected button
    // could also pass for an open one. A button and label that disagree give "?", which matches no
    // expected string and fails the comparison.
    std::string states;
    for (const Ref<Button>& b : screen.LevelButtons) {
      const Text* label = b->gameObject()->GetComponentInChildren<Text>(true);
      if (screen.HighlightState->transform()->parent() == b->transform()) states += '*';
      else if (!b->IsInteractable() && !label->enabled()) states += 'x';
      else if (b->IsInteractable() && label->enabled()) states += 'o';
      else states += '?';
    }
    return states;
  }
};

TEST_F(LevelSelectionTest, ProgressAndThePlayableCountLockTheButtons) {
  struct Case {
    bool lock;
    int saved;
    int playable;
    const char* states;
    int selected;
  };
  // In the first row a save at level 3 of 10 opens levels 1 and 2, selects 3 and locks the other
  // seven. The third and fourth rows turn locking off, which opens the levels past the saved one
  // but not those past the playable count.
  const Case cases[] = {
      {true, 3, 10, "oo*xxxxxxx", 3},
      {true, 12, 10, "ooooooooo*", 10},  // beyond the game: its last level
      {false, 1, 10, "*ooooooooo", 1},
      {false, 1, 4, "*oooxxxxxx", 1},    // beyond the playable count: always locked
      {true, 0, 10, "*xxxxxxxxx", 1},    // a hand-made save below level 1 reads as level 1
      {true, -7, 3, "*xxxxxxxxx", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.saved) + (c.lock ? " locked" : " open"));
    // Each row starts on a fresh engine. Settings and save are written after the restart and
    // before Build, so that they are in place when the screen starts.
    RestartEngine();
    test::RegisterStubScenes();
    KivoSettings::Instance().LockLevels = c.lock;
    KivoSettings::Instance().PlayableLevels = c.playable;
    Saved(c.saved);
    Kivo_LevelSelection& screen = Build(10);
    Frames(1);
    EXPECT_EQ(States(screen), c.states);
    EXPECT_EQ(GameManager::Instance().CurrentLevel, c.selected);
    EXPECT_EQ(screen.LevelButtons[0]->gameObject()->name(), "1");
    EXPECT_EQ(screen.LevelButtons[0]->gameObject()->GetComponentInChildren<Text>(true)->text(), "1");
  }
}

TEST_F(LevelSelectionTest, TheHighlightFramesTheSelectedButtonByTheOffset) {
  Saved(3);
  Kivo_LevelSelection& screen = Build(5);
  Frames(1);
  // The save stands at 3, so level 2 is open but not selected, and the click has to move both the
  // highlight and CurrentLevel.
  screen.LevelButtons[1]->onClick().Invoke();
  EXPECT_EQ(GameManager::Instance().CurrentLevel, 2);
  RectTransform* frame = RectTransform::Of(screen.HighlightState);
  EXPECT_EQ(frame->transform()->parent(), screen.LevelButtons[1]->transform());
  // An offset of 6 becomes -6 at the lower left and 6 at the upper right, so a positive
  // HighlightOffset makes the frame reach outwards on all four sides.
  EXPECT_EQ(frame->offsetMin(), Vector2(-6, -6));
  EXPECT_EQ(frame->offsetMax(), Vector2(6, 6));
  EXPECT_TRUE(screen.HighlightState->activeSelf());
}

TEST_F(LevelSelectionTest, DescriptionsFollowTheSelectionAndAShortListIsOnlyReported) {
  KivoSettings::Instance().LockLevels = false;
  KivoSettings::Instance().PlayableLevels = 3;
  Kivo_LevelSelection& screen = Build(3, {"one", "two", "three"});
  Frames(1);
  // No save is written, so the screen starts on level 1, described by entry 0 of the list. Level 3
  // then takes entry 2.
  EXPECT_EQ(screen.InfoText->text(), "one");
  screen.SelectLevel(3);
  EXPECT_EQ(screen.InfoText->text(), "three");

  RestartEngine();
  test::RegisterStubScenes();
  KivoSettings::Instance().PlayableLevels = 3;
  Kivo_LevelSelection& short_list = Build(3, {"one", "two"});
  Frames(1);
  // The placeholder from Build stays even for level 1, which does have a description: a list of
  // the wrong length is not used in part.
  EXPECT_EQ(short_list.InfoText->text(), "unchanged");
  EXPECT_TRUE(Log::Contains("LevelInfo text string must be equal to the number of levels defined."));
}

TEST_F(LevelSelectionTest, NextLoadsOnceThroughTheLoadingScreenAndBackAfterItIsIgnored) {
  Kivo_LevelSelection& screen = Build(3);
  Frames(1);
  // All three presses come before any time passes. The first one settles the target, and the later
  // ones must not replace it or start another load.
  screen.NextButton();
  screen.NextButton();
  screen.BackButton();
  EXPECT_EQ(GameManager::Instance().NextSceneToLoad, Scenes::PlayerSelection);
  EXPECT_EQ(GameManager::Instance().SessionStartScene, Scenes::LevelSelection);
  Seconds(0.6f);  // the fader's fade, when its overlay is registered
  // The player selection is still only the target kept in GameManager; the scene that opens first
  // is the loading screen.
  EXPECT_EQ(SceneManager::GetActiveScene().name, "LoadingScreen");
}

}  // namespace
}  // namespace mtb
