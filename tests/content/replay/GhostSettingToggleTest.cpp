/*
 * Follows the ghost switch of the in-race settings panel from the press to the preferences file
 * and the ghost in the scene. SetUp stores a run for level 1 so that there is a ghost to show, and
 * Load enters that level and dismisses its brief. The test then visits the panel three times: off
 * and discarded, off and saved, on and saved. The order matters, since each visit starts from the
 * setting the one before it left.
 */
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "content/RegisterContent.h"
#include "content/kit/GamePlayScene.h"
#include "content/replay/GhostBike.h"
#include "content/replay/ReplayStore.h"
#include "kit/GameManager.h"
#include "kit/Kivo_GameController.h"
#include "platform/core/SceneManager.h"
#include "platform/render/MeshRenderer.h"
#include "platform/storage/FileIO.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Toggle.h"
#include "support/EngineTest.h"

namespace mtb {
namespace {

class GhostSettingToggleTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RegisterAllContent();
    GhostRun run;
    // The name has to fit the mode and level that Load picks, or the level would find no ghost to
    // ride.
    run.level = KitRecordingName(false, 1);
    run.completionTime = 300;
    for (int k = 0; k < 200; ++k) run.poses.push_back({Vector3(0, 1, k * 0.1f), Quaternion::identity});
    std::string error;
    ASSERT_TRUE(ReplayStore::KeepIfBest(run, error)) << error;
  }
  Kivo_GameController& Load() {
    GameManager::Instance().CurrentGameMode = GameMode::LevelMode;
    GameManager::Instance().CurrentLevel = 1;
    SceneManager::LoadScene(GamePlayScene::kSceneName);
    Frames(3);
    Kivo_GameController* controller = GamePlayScene::Last().controller;
    EXPECT_NE(controller, nullptr);
    controller->HideLevelBrief();
    Frames(2);
    return *controller;
  }
  int StoredSetting() const {
    // Reads the file itself, so a change held only in memory doesn't count. A missing file becomes
    // an empty object, and broken JSON gives a discarded value instead of throwing; both end in
    // -1, apart from the stored 0 for off and 1 for on.
    const auto prefs = nlohmann::json::parse(FileIO::Read(dataDir() / PlayerPrefs::kFileName).value_or("{}"), nullptr, false);
    return prefs.is_object() && prefs.contains("ints") ? prefs["ints"].value(GhostBike::kSettingKey, -1) : -1;
  }
  static int VisibleParts(GhostBike& ghost) {
    int shown = 0;
    // Passing true takes in inactive children as well, so a count of 0 means that every renderer
    // is switched off.
    for (MeshRenderer* r : ghost.gameObject()->GetComponentsInChildren<MeshRenderer>(true)) shown += r->enabled() ? 1 : 0;
    return shown;
  }
};

TEST_F(GhostSettingToggleTest, TheSwitchIsStoredOnlyBySaveAndHidesTheGhostOfTheRaceAtOnce) {
  Kivo_GameController& gc = Load();
  Ref<GhostBike> ghost = Object::FindObjectOfType<GhostBike>();
  ASSERT_TRUE(ghost) << "the stored ghost rides in the level";
  ASSERT_GT(VisibleParts(*ghost), 0);
  GameObject* panel = gc.Interface.SettingsScreen;
  // The panel is captured by reference, so after the second Load the same helpers work on the new
  // scene's panel once the variable is reassigned.
  const auto press = [&panel](const char* name) {
    Transform* t = panel->transform()->Find(name);
    ASSERT_NE(t, nullptr) << name;
    ASSERT_TRUE(EventSystem::Press(t->gameObject())) << name;
  };
  const auto tick = [&panel] { return panel->transform()->Find("Ghosts")->gameObject()->GetComponent<Toggle>(); };

  // Switched off and discarded: nothing stored, the ghost still rides in sight.
  gc.PauseGame();
  gc.OpenSettings();
  Frames(1);
  EXPECT_TRUE(tick()->isOn()) << "shows the stored setting (on by default)";
  press("Ghosts");
  EXPECT_FALSE(tick()->isOn());
  press("DiscardSettings");
  EXPECT_TRUE(GhostBike::Enabled());
  EXPECT_GT(VisibleParts(*ghost), 0);

  // Switched off and saved: stored in the file, and this race's ghost is out of sight.
  gc.OpenSettings();
  Frames(1);
  EXPECT_TRUE(tick()->isOn()) << "the discarded change is gone";
  press("Ghosts");
  press("SaveSettings");
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(StoredSetting(), 0);
  // The ghost must still exist here: saving hides its renderers and does not destroy it.
  ASSERT_TRUE(ghost);
  EXPECT_EQ(VisibleParts(*ghost), 0);

  // The next race has none; switched back on, the ghost shows again.
  Load();
  EXPECT_FALSE(Object::FindObjectOfType<GhostBike>());
  Kivo_GameController& again = *GamePlayScene::Last().controller;
  panel = again.Interface.SettingsScreen;
  again.PauseGame();
  again.OpenSettings();
  Frames(1);
  EXPECT_FALSE(tick()->isOn());
  press("Ghosts");
  press("SaveSettings");
  EXPECT_EQ(StoredSetting(), 1);
  Load();
  EXPECT_TRUE(Object::FindObjectOfType<GhostBike>());
}

}  // namespace
}  // namespace mtb
