/*
 * Checks how the game treats a level whose file cannot be accepted. The fixture copies the assets,
 * damages level 2 in the copy and points MTB_ASSETS_DIR at it before the engine starts, so the
 * real assets stay untouched. The tests then load level selection or the gameplay scene, let some
 * frames pass and look at what was locked, listed or raced. Buttons, infos and levels are indexed
 * from 0, while SelectLevel and CurrentLevel count from 1.
 */
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "content/RegisterContent.h"
#include "content/kit/GamePlayScene.h"
#include "kit/GameManager.h"
#include "kit/Kivo_GameController.h"
#include "kit/Kivo_SaveSystem.h"
#include "kit/SaveData.h"
#include "platform/core/Object.h"
#include "platform/core/SceneManager.h"
#include "platform/storage/FileIO.h"
#include "platform/ui/Button.h"
#include "screens/Kivo_LevelSelection.h"
#include "support/EngineTest.h"

namespace mtb {
namespace {

// The game's assets with level 2's file damaged twice over.
class RefusedLevelTest : public test::EngineTest {
 protected:
  // MTB_ASSETS_DIR must already name the real assets folder, as it is the source of the copy. The
  // damage and the new value have to be in place before the engine is set up and content is
  // registered.
  void SetUp() override {
    const char* current = std::getenv("MTB_ASSETS_DIR");
    previous_ = current ? current : "";
    std::filesystem::copy(previous_, assets_.path() / "assets", std::filesystem::copy_options::recursive);
    const auto ridge = assets_.path() / "assets" / "levels" / "ridge.json";
    std::string text = FileIO::Read(ridge).value_or("");
    // Changes the first match only. If the text is not found, replace throws out_of_range, so a
    // reworded level file fails the setup instead of leaving the level intact.
    auto replace = [&](const std::string& from, const std::string& to) { text.replace(text.find(from), from.size(), to); };
    replace("\"kind\": \"heightfield\"", "\"kind\": \"lava\"");
    replace("\"name\": \"Ridge Run\"", "\"name\": 12");
    ASSERT_TRUE(FileIO::WriteAtomically(ridge, text));
    ::setenv("MTB_ASSETS_DIR", (assets_.path() / "assets").c_str(), 1);
    test::EngineTest::SetUp();
    RegisterAllContent();
    // Far enough into the game that progress locks nothing.
    SaveData::Instance = std::make_shared<SaveData>();
    // There are ten levels, so with this progress a locked button can only come from the damaged
    // file.
    SaveData::Instance->Level = 10;
    ASSERT_TRUE(Kivo_SaveSystem::SaveProgress());
  }
  void TearDown() override {
    // The engine goes down while the variable still names the copy; only then is the old value
    // restored.
    test::EngineTest::TearDown();
    ::setenv("MTB_ASSETS_DIR", previous_.c_str(), 1);
  }

  std::string previous_;
  test::TempDir assets_;
};

TEST_F(RefusedLevelTest, LevelSelectionLocksItWithTheReasonAndKeepsTheOthersOpen) {
  SceneManager::LoadScene("LevelSelection");
  Frames(3);
  auto* selection = Object::FindObjectOfType<Kivo_LevelSelection>();
  ASSERT_TRUE(selection);
  ASSERT_EQ(selection->LevelButtons.size(), 10u);
  EXPECT_FALSE(selection->LevelButtons[1]->IsInteractable());
  // Samples the level before the refused one, the level after it and the last.
  for (size_t i : {0u, 2u, 9u}) EXPECT_TRUE(selection->LevelButtons[i]->IsInteractable()) << i;
  // rfind with position 0 matches at the start only, so a result of 0 means the text begins with
  // this prefix.
  EXPECT_EQ(selection->LevelInfo[1].rfind("Locked: this level's file is damaged (", 0), 0u) << selection->LevelInfo[1];
  EXPECT_NE(selection->LevelInfo[1].find("terrain.kind"), std::string::npos) << selection->LevelInfo[1];
  EXPECT_NE(selection->LevelInfo[1].find("and 1 more"), std::string::npos) << "both problems counted";
  EXPECT_EQ(selection->LevelInfo[2].rfind("Canyon Descent: ", 0), 0u) << selection->LevelInfo[2];

  // Chosen anyway, it leads nowhere.
  selection->SelectLevel(2);
  selection->NextButton();
  // Has to be checked before level 3 is chosen, because that choice sets the same flag.
  EXPECT_FALSE(selection->StartLoadNextScene);
  selection->SelectLevel(3);
  selection->NextButton();
  EXPECT_TRUE(selection->StartLoadNextScene);
}

TEST_F(RefusedLevelTest, TheGameplaySceneKeepsTheLevelsAfterItAtTheirNumbers) {
  GameManager::Instance().SessionStartScene = Scenes::LevelSelection;
  GameManager::Instance().CurrentLevel = 3;
  SceneManager::LoadScene(GamePlayScene::kSceneName);
  Frames(3);
  Kivo_GameController* controller = GamePlayScene::Last().controller;
  ASSERT_TRUE(controller);
  // The refused level keeps its slot: were it dropped, there would be 9 entries and index 2 would
  // hold level 4.
  ASSERT_EQ(controller->Levels.size(), 10u);
  EXPECT_EQ(controller->Levels[2].LevelName, "Canyon Descent");
  EXPECT_EQ(controller->Levels[9].LevelName, "Summit Challenge");
  std::string error;
  EXPECT_TRUE(GamePlayScene::PlayedRace(error)) << error;
}

// "Next" on level 1's result screen enters level 2 whether it is unlocked or not: the refused level
// is entered without a race, and says so, instead of crashing or racing level 3.
TEST_F(RefusedLevelTest, EnteringTheRefusedLevelAnywayFindsNoRace) {
  GameManager::Instance().SessionStartScene = Scenes::LoadingScreen;
  GameManager::Instance().CurrentLevel = 2;
  SceneManager::LoadScene(GamePlayScene::kSceneName);
  // Runs well past the load, so that a scene without a race is also shown to keep going frame
  // after frame.
  Frames(60);
  std::string error;
  EXPECT_FALSE(GamePlayScene::PlayedRace(error));
  EXPECT_EQ(error, "the gameplay scene has no level 2");
}

}  // namespace
}  // namespace mtb
