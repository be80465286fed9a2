/*
 * Runs the race command inside the test process and checks what the kit made of it: the rewards,
 * unlocked level, panel and rider in the JSON report, and the reasons on standard error when a run
 * fails. Race points each run at the test's own directory, Saved writes a starting save there, and
 * Kit picks the kit's part out of the report. Runs in one test build on each other's saves. The
 * data directory override and MTB_ASSETS_DIR hold for the whole process, so the fixture and
 * EditedAssets put them back for the tests that follow.
 */
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "AppTestSupport.h"
#include "kit/Kivo_SaveSystem.h"
#include "kit/SaveData.h"
#include "platform/storage/FileIO.h"
#include "platform/storage/PersistentData.h"
#include "support/EngineTest.h"

namespace mtb {
namespace {

class KitRaceCommandTest : public ::testing::Test {
 protected:
  // If the save inside Saved fails, its ASSERT returns before the override is cleared. Clearing it
  // here as well keeps the next test from inheriting this test's directory.
  void TearDown() override { PersistentData::ClearOverride(); }
  // Wraps the words with what each run needs: {"--level", "1"} becomes race --level 1 --data-dir
  // DIR --json.
  test::CommandResult Race(std::vector<std::string> words) {
    words.insert(words.begin(), "race");
    for (const char* w : {"--data-dir", "--json"}) words.push_back(w);
    // --json is the last word at this point, so inserting before it puts the directory right
    // behind --data-dir. Changing the order of the two options above would break the pair.
    words.insert(words.end() - 1, dir_.path().string());
    return test::RunMtb(words);
  }
  // Parsing with exceptions off turns empty or broken output into a value that is not an object,
  // and the caller then gets null. Comparisons against it fail with a readable message instead of
  // an exception. An object must hold "kit", because indexing a const object does not add a
  // missing key.
  nlohmann::json Kit(const test::CommandResult& run) {
    const nlohmann::json out = nlohmann::json::parse(run.out, nullptr, false);
    return out.is_object() ? out["kit"] : nlohmann::json();
  }
  // The save a later run starts from.
  void Saved(int level, int coins) {
    // SaveProgress takes no path, so the directory has to be set before it is called.
    PersistentData::SetDirectory(dir_.path());
    SaveData::Instance = std::make_shared<SaveData>();
    SaveData::Instance->Level = level;
    SaveData::Instance->Coins = coins;
    ASSERT_TRUE(Kivo_SaveSystem::SaveProgress());
    // Drops the values held in memory, so the next run has to take them from the file.
    SaveData::Instance.reset();
    PersistentData::ClearOverride();
  }
  test::TempDir dir_;
};

TEST_F(KitRaceCommandTest, ALevelWonThroughTheKitPaysUnlocksSavesAndShowsItsPanel) {
  const test::CommandResult run = Race({"--level", "1"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const nlohmann::json out = nlohmann::json::parse(run.out);
  EXPECT_TRUE(out["race"]["win"].get<bool>());
  EXPECT_EQ(out["bikes"][0]["name"], "Ava");
  const nlohmann::json kit = out["kit"];
  for (const char* key : {"level", "rewards", "savedLevel", "savedCoins", "panel", "gameState"})
    EXPECT_TRUE(kit.contains(key)) << key;
  EXPECT_EQ(kit["level"], 1);
  // An ASSERT because the lines below index the first reward, which must exist.
  ASSERT_EQ(kit["rewards"].size(), 1u);
  // The clock's table pays 100 for 25…49 % of the limit left, topped up by the race's coin gain.
  const int gain = static_cast<int>(out["race"]["coinGain"].get<double>());
  // The gain is cut to whole coins: a coinGain of 37.8 counts as 37 and makes the reward 137.
  EXPECT_EQ(kit["rewards"][0]["type"], "Coins");
  EXPECT_EQ(kit["rewards"][0]["amount"], 100 + gain);
  EXPECT_EQ(kit["savedLevel"], 2);
  // The save began without coins, so the total equals this one reward.
  EXPECT_EQ(kit["savedCoins"], 100 + gain);
  EXPECT_EQ(kit["panel"], "LevelComplete");
  EXPECT_EQ(kit["gameState"], "GameResumed");
}

// Replaces the first match only. A text without the match fails the test, so an asset that has
// changed shows up here instead of letting a test run on an unedited file.
std::string Edited(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// A copy of the game's assets with one file changed, used as the assets directory for one run.
class EditedAssets {
 public:
  // The file is given relative to the assets directory. The variable is switched only after the
  // copy is complete and edited, so a run in this scope reads the edited set.
  EditedAssets(const std::string& file, const std::function<std::string(std::string)>& edit) {
    const char* current = std::getenv("MTB_ASSETS_DIR");
    // MTB_ASSETS_DIR must be set before the test starts: its value is also the source of the copy,
    // and copying from an empty path throws.
    previous_ = current ? current : "";
    std::filesystem::copy(previous_, dir_.path() / "assets", std::filesystem::copy_options::recursive);
    const std::filesystem::path path = dir_.path() / "assets" / file;
    // A file that cannot be read reaches edit as empty text, in which Edited finds no match and so
    // fails the test.
    EXPECT_TRUE(FileIO::WriteAtomically(path, edit(FileIO::Read(path).value_or(""))));
    ::setenv("MTB_ASSETS_DIR", (dir_.path() / "assets").c_str(), 1);
  }
  // Runs before dir_ is destroyed, so the variable does not point at the copy by then. The object
  // must stay in scope for as long as runs need the edited assets.
  ~EditedAssets() { ::setenv("MTB_ASSETS_DIR", previous_.c_str(), 1); }

 private:
  std::string previous_;
  test::TempDir dir_;
};

TEST_F(KitRaceCommandTest, TheLastLevelShowsGameCompleteAndSurvivalEndsWithTheClock) {
  Saved(10, 0);
  // The last level is seldom won on the autopilot; against tourers it is.
  EditedAssets easy("levels/summit.json", [](std::string text) {
    // Each search starts again from the front and still ends, because "tourer" contains neither
    // name. The quotes are part of the match, so longer strings that merely contain a name stay as
    // they are.
    for (const std::string bike : {"\"racer\"", "\"trail\""})
      for (size_t at = text.find(bike); at != std::string::npos; at = text.find(bike)) text.replace(at, bike.size(), "\"tourer\"");
    return text;
  });
  const test::CommandResult last = Race({"--level", "10"});
  ASSERT_EQ(last.exitCode, 0) << last.err;
  EXPECT_EQ(Kit(last)["panel"], "GameComplete");
  // One past the last level: winning level 10 still raises the saved level by one.
  EXPECT_EQ(Kit(last)["savedLevel"], 11);

  // Uses the same directory, so it continues from the save the last level left.
  const test::CommandResult survival = Race({"--survival"});
  ASSERT_EQ(survival.exitCode, 0) << survival.err;
  const nlohmann::json out = nlohmann::json::parse(survival.out);
  // Surviving is what wins here, so the run exits 0 although the rider never reached the finish.
  EXPECT_FALSE(out["bikes"][0]["finished"].get<bool>()) << "the minute ran out before the finish";
  EXPECT_EQ(Kit(survival)["panel"], "LevelComplete");
  EXPECT_EQ(Kit(survival)["rewards"][0]["amount"], 150);
  // The 150 is added to the coins already saved: 120 after the first race would give 270 now.
  EXPECT_EQ(Kit(survival)["savedCoins"], Kit(last)["savedCoins"].get<int>() + 150);
}

// Survival is scored as the current level (1 when entered from the main menu), so surviving on a
// fresh save unlocks level 2, and once level 2 is unlocked it unlocks nothing more.
TEST_F(KitRaceCommandTest, ASurvivalWinUnlocksTheLevelAfterTheCurrentOne) {
  // The directory is kept between the passes, so the second one starts with level 2 already in the
  // save.
  for (int run = 0; run < 2; ++run) {
    const test::CommandResult survival = Race({"--survival"});
    ASSERT_EQ(survival.exitCode, 0) << survival.err;
    EXPECT_EQ(Kit(survival)["panel"], "LevelComplete");
    EXPECT_EQ(Kit(survival)["savedLevel"], 2) << "run " << run + 1;
  }
}

TEST_F(KitRaceCommandTest, ARiderIsChosenInPlayerSelectionAndLockedRidersAreRefused) {
  // No save exists yet, so the level is below the 3 that Bo needs. The option itself is well
  // formed, hence status 1 and not the 2 of a usage error.
  const test::CommandResult locked = Race({"--level", "1", "--rider", "2"});
  EXPECT_EQ(locked.exitCode, 1);
  EXPECT_NE(locked.err.find("rider 2 (Bo) is locked: Reach level 3 to ride with Bo."), std::string::npos) << locked.err;

  // Level 3 is exactly the level the message asks for, so this also tests the edge of the lock.
  Saved(3, 0);
  // The race is on level 2, which shows that the lock goes by the saved level and not by the level
  // being ridden.
  const test::CommandResult run = Race({"--level", "2", "--rider", "2"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(nlohmann::json::parse(run.out)["bikes"][0]["name"], "Bo");
  EXPECT_EQ(Kit(run)["rider"], "Bo");
}

// Whatever went wrong, the run says so on stderr and exits 1: it never reports a clean win that
// did not happen as asked or was not kept.
TEST_F(KitRaceCommandTest, ARunThatCouldNotPlayOrSaveAsAskedExitsOneWithTheReason) {
  {
    SCOPED_TRACE("the data directory is a file");
    const std::filesystem::path file = dir_.path() / "not-a-directory";
    ASSERT_TRUE(FileIO::WriteAtomically(file, "x"));
    // Calls RunMtb directly, because Race would add a second --data-dir.
    const test::CommandResult run = test::RunMtb({"race", "--level", "1", "--data-dir", file.string()});
    EXPECT_EQ(run.exitCode, 1);
    // Refused at start-up, before a race that could never be kept is played.
    EXPECT_NE(run.err.find("mtb: cannot use the data directory " + file.string() + ": it is not a directory"),
              std::string::npos)
        << run.err;
  }
  {
    SCOPED_TRACE("the save file cannot be read");
    // A directory in the save file's place cannot be read as a file even by root, whom permission
    // bits would not stop.
    std::filesystem::create_directories(dir_.path() / "SavedGame.json");
    const test::CommandResult run = Race({"--level", "1"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("error: The save file could not be read"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("mtb race: the progress was not saved: the save file"), std::string::npos) << run.err;
    EXPECT_TRUE(std::filesystem::is_directory(dir_.path() / "SavedGame.json")) << "kept as it was";
    // Clears the way for the cases below, which use the same data directory.
    std::filesystem::remove_all(dir_.path() / "SavedGame.json");
  }
  {
    SCOPED_TRACE("the level's file is broken");
    // Putting a number in place of the name keeps the JSON valid, so the error must come from the
    // check of the level's fields and not from the parser.
    EditedAssets assets("levels/meadow.json", [](std::string t) { return Edited(t, "\"Meadow Sprint\"", "17"); });
    const test::CommandResult run = Race({"--level", "1"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("mtb race: level 1 (meadow) cannot be played: "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("meadow.json: level.name: expected a string"), std::string::npos)
        << run.err;
    EXPECT_EQ(run.out, "") << "no report of a race that was not the one asked for";
  }
  {
    SCOPED_TRACE("a waypoint too far for a float");
    // 1e39 fits a double but is over a float's largest value, about 3.4e38, so it would become
    // infinity if it were narrowed unchecked.
    EditedAssets assets("levels/meadow.json", [](std::string t) { return Edited(t, "[0.0, 31.33]", "[0.0, 1e39]"); });
    const test::CommandResult run = Race({"--level", "1"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("meadow.json: waypoints[0].position: numbers must be between -100000 and 100000"),
              std::string::npos)
        << run.err;
  }
  {
    SCOPED_TRACE("a bike's size too large for a float");
    // Only the first brace is replaced, which makes bodySize the first key of the outermost
    // object.
    EditedAssets assets("bikes/trail.json", [](std::string t) { return Edited(t, "{", "{\"bodySize\": [0.3, 1e39, 1], "); });
    const test::CommandResult run = Race({"--level", "1"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("trail.json: bodySize: numbers must be between"), std::string::npos) << run.err;
  }
  {
    SCOPED_TRACE("the rider's bike does not exist");
    // Changes the first "trail" alone, which is Ava's bike. With her left out Bo moves up to first
    // place, and the run must refuse instead of racing the wrong rider.
    EditedAssets assets("kit/riders.json", [](std::string t) { return Edited(t, "\"trail\"", "\"no-such-bike\""); });
    const test::CommandResult run = Race({"--level", "1"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("error: The gameplay scene leaves out rider 'Ava'"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("mtb race: the gameplay scene left out the rider Ava, so Bo would ride instead"),
              std::string::npos)
        << run.err;
  }
}

TEST_F(KitRaceCommandTest, AResetSaveIsReportedOnStderrAndTheRunPlaysOnTheDefaults) {
  Saved(3, 500);
  const std::filesystem::path save = dir_.path() / "SavedGame.json";
  // The edited text is still valid JSON with a plausible number, so it is the kit's own check for
  // changes that has to catch it.
  const std::string edited = Edited(FileIO::Read(save).value_or(""), "\"Coins\": 500", "\"Coins\": 99999");
  ASSERT_TRUE(FileIO::WriteAtomically(save, edited));
  const test::CommandResult run = Race({"--level", "1"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.err.find("warning: Save file modification detected, Resetting your progress !"), std::string::npos)
      << run.err;
  EXPECT_EQ(Kit(run)["savedLevel"], 2) << "the reset save's level 1, won";
  // The refused save is kept beside the new one, unchanged to the last byte, so resetting does not
  // destroy it.
  EXPECT_EQ(FileIO::Read(dir_.path() / "SavedGame.json.rejected").value_or(""), edited);
}

TEST_F(KitRaceCommandTest, BadKitOptionsAreUsageErrors) {
  struct Case {
    std::vector<std::string> words;
    const char* message;
  };
  // In the second case -1 is taken as the value of --level and not as an option, so the error can
  // quote it.
  const Case cases[] = {
      {{"--level", "11"}, "--level must be a whole number from 1 to 10, not '11'"},
      {{"--level", "-1"}, "--level must be a whole number from 1 to 10, not '-1'"},
      {{"--survival", "--level", "2"}, "--survival plays the survival level: leave out --level"},
      {{"--level", "1", "--countdown", "1"}, "--countdown applies to a course race"},
      {{"--rider", "9", "--level", "1"}, "--rider must be a whole number from 1 to 5, not '9'"},
      {{"--rider", "1"}, "--level N (or NAME, or --survival) is required"},
  };
  for (const Case& c : cases) {
    const test::CommandResult run = Race(c.words);
    // Status 2 marks a command line that makes no sense; a sound request that cannot be carried
    // out gives 1, as the tests above expect.
    EXPECT_EQ(run.exitCode, 2) << c.message;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace mtb
