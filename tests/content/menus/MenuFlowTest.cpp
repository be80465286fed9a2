/*
 * Runs scripted walks through the menus with the mtb command and checks the JSON it prints. Script
 * starts mtb on a data folder owned by the test, parses the printed lines and splits the last one
 * off as the summary. SceneNames and Count then reduce that summary to the scenes visited and the
 * service calls made, and two tests also read the save file left in the folder. The tests assert
 * the exit code first, since the summary can only be relied on after a run that succeeded.
 */
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/AppTestSupport.h"
#include "kit/Kivo_SaveSystem.h"
#include "platform/storage/FileIO.h"
#include "support/EngineTest.h"

namespace mtb {
namespace {

// The scripts in tests/content/scripts walk the menus as a player would; these tests run them
// through `mtb script --json` and read what the game did on the way.
class MenuFlowTest : public ::testing::Test {
 protected:
  struct Run {
    test::CommandResult result;
    std::vector<nlohmann::json> printed;  // every JSON line before the summary
    nlohmann::json summary;
  };

  // Output lines that do not start with a brace are skipped, so plain log text may be mixed in; a
  // line that does start with one must be valid JSON, or parse throws.
  Run Script(const char* name) {
    Run run;
    run.result = test::RunMtb({"script", std::string(MTB_SOURCE_DIR "/tests/content/scripts/") + name, "--json",
                               "--data-dir", dir_.path().string()});
    std::istringstream lines(run.result.out);
    for (std::string line; std::getline(lines, line);)
      if (!line.empty() && line.front() == '{') run.printed.push_back(nlohmann::json::parse(line));
    // The summary is recognised by position alone: it has to be the last JSON line. With no JSON
    // at all it stays null and printed stays empty.
    if (!run.printed.empty()) {
      run.summary = run.printed.back();
      run.printed.pop_back();
    }
    return run;
  }

  static std::vector<std::string> SceneNames(const nlohmann::json& summary) {
    std::vector<std::string> names;
    for (const auto& scene : summary["scenes"]) names.push_back(scene["name"]);
    return names;
  }

  // An empty arg matches calls with any argument; otherwise service, op and arg must all be equal.
  static int Count(const nlohmann::json& summary, const std::string& service, const std::string& op,
                   const std::string& arg = "") {
    int n = 0;
    for (const auto& call : summary["calls"])
      if (call["service"] == service && call["op"] == op && (arg.empty() || call["arg"] == arg)) ++n;
    return n;
  }

  test::TempDir dir_;
};

TEST_F(MenuFlowTest, TheShippedFlowGoesFromTheSplashThroughARaceBackToTheMainMenu) {
  const Run run = Script("flow-kit.mtb");
  ASSERT_EQ(run.result.exitCode, 0) << run.result.err;
  EXPECT_EQ(run.summary["ok"], true);
  EXPECT_EQ(SceneNames(run.summary),
            (std::vector<std::string>{"SplashScreen", "MainMenu", "LevelSelection", "LoadingScreen", "PlayerSelection",
                                      "LoadingScreen", "GamePlay", "LoadingScreen", "MainMenu"}));
  // The splash fades after its 3 s of real time (and the 0.4 s fade).
  const auto& scenes = run.summary["scenes"];
  EXPECT_NEAR(scenes[1]["t"].get<double>() - scenes[0]["t"].get<double>(), 3.4, 0.05);
  // Real time only grows, and every call is stamped with the scene it was made in.
  double last = 0;
  for (const auto& call : run.summary["calls"]) {
    // Equal times are allowed because several calls can fall in the same frame.
    EXPECT_GE(call["t"].get<double>(), last);
    last = call["t"];
  }
  EXPECT_EQ(Count(run.summary, "ads", "ShowAds", "MainMenu"), 1) << "only the second main-menu visit";
  EXPECT_EQ(Count(run.summary, "ads", "ShowBanner", "MainMenu"), 2);
  EXPECT_EQ(Count(run.summary, "native", "ScheduleNotification"), 1);
  // The game saved into the test's own data folder, so the file can be read once the command has
  // ended. A missing file becomes an empty object, which keeps the parse itself from throwing.
  const auto save = nlohmann::json::parse(FileIO::Read(dir_.path() / Kivo_SaveSystem::kFileName).value_or("{}"));
  EXPECT_EQ(save["Level"], 2) << "winning level 1 unlocks level 2";
}

TEST_F(MenuFlowTest, EveryMainMenuControlDoesItsJob) {
  const Run run = Script("main-menu-controls.mtb");
  ASSERT_EQ(run.result.exitCode, 0) << run.result.err;
  EXPECT_EQ(run.summary["quit"], true);
  // The toggle pictures: on, music off, effects off, unchanged by a cancelled reset, and both on
  // again after the reset.
  std::vector<std::string> sprites;
  for (const auto& line : run.printed) sprites.push_back(line["sprite"]);
  // The order is that of the script's prints, so this compares the whole sequence of changes and
  // not just the final pictures.
  EXPECT_EQ(sprites, (std::vector<std::string>{"MusicOn", "MusicOff", "SFXOff", "MusicOff", "MusicOn", "SFXOn"}));
  const auto save = nlohmann::json::parse(FileIO::Read(dir_.path() / Kivo_SaveSystem::kFileName).value_or("{}"));
  EXPECT_GT(save["MusicVolume"].get<double>(), -60) << "the reset save plays music";
  // Two shares but one thank-you: the script closes one sheet without sharing.
  EXPECT_EQ(Count(run.summary, "native", "Share"), 2);
  EXPECT_EQ(Count(run.summary, "native", "Alert", "Share Successfull"), 1) << "a closed share sheet is not thanked";
  EXPECT_EQ(Count(run.summary, "native", "OpenURL"), 4);
}

TEST_F(MenuFlowTest, TheGamesOwnFrontEndPlaysLevelOneAndPaysItsCoins) {
  const Run run = Script("flow-trelk.mtb");
  ASSERT_EQ(run.result.exitCode, 0) << run.result.err;
  EXPECT_EQ(SceneNames(run.summary),
            (std::vector<std::string>{"Trelk_MainMenu", "Trelk_MainMenu", "_Level1", "MainMenu", "Trelk_MainMenu"}))
      << "the back key reloads the front end; home from the result lands in the kit's main menu";
  // Stops the test before the two indexed reads below if the script printed fewer lines.
  ASSERT_EQ(run.printed.size(), 2u);
  const std::string gain = run.printed[0]["text"];
  EXPECT_GT(std::stoi(gain), 100) << "a won race pays at least its base of 100";
  EXPECT_EQ(run.printed[1]["text"], gain) << "the counter holds what the complete screen showed";
}

TEST_F(MenuFlowTest, HomeFromAPausedRaceStillLeavesTheLoadingScreen) {
  const Run run = Script("pause-home.mtb");
  ASSERT_EQ(run.result.exitCode, 0) << run.result.err;
  EXPECT_EQ(SceneNames(run.summary).back(), "PlayerSelection");
}

}  // namespace
}  // namespace mtb
