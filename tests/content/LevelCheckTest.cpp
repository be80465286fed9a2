/*
 * Tests the level checker on made-up faults and on the levels that ship with the game. The first
 * part edits a small valid level in memory, or writes a broken file to the test's data directory,
 * and compares the reported problems. The second part loads the level catalogue, holds its size
 * against the settings and the selection buttons, and walks the levels in order to see that each
 * is at least as demanding as the one before.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "content/kit/KitLevel.h"
#include "content/kit/LevelCatalogue.h"
#include "content/levels/LevelCheck.h"
#include "content/menus/MenuScenes.h"
#include "kit/KivoSettings.h"
#include "support/EngineTest.h"

namespace mtb {
namespace {

// The smallest level of the game: three waypoints, a checkpoint, one rival, one reward.
nlohmann::json SmallLevel() {
  // The cases below address fields of this level by path, and it has to pass the check unedited.
  // lastIndex 2 is the last of the three waypoints, so the whole course belongs to the race.
  return nlohmann::json::parse(R"({
    "name": "small",
    "terrain": {"kind": "plane", "size": [60, 120]},
    "start": {"position": [0, -40], "yaw": 0},
    "race": {"lastIndex": 2, "level": 3, "opponents": [{"name": "Rosa", "bike": "racer"}]},
    "level": {"name": "Small", "objectives": ["Win"], "rewards": [{"type": "Coins", "conditions": [{"time": [0, 100], "amount": 50}]}]},
    "waypoints": [{"position": [0, -30]}, {"position": [0, 0], "checkpoint": true}, {"position": [0, 30]}]
  })");
}

class LevelCheckTest : public test::EngineTest {};

TEST_F(LevelCheckTest, BrokenFilesGiveOneLinePerProblem) {
  struct Edit {
    const char* pointer;
    nlohmann::json value;  // null removes the field
  };
  struct Case {
    const char* what;
    // Applied in order to a fresh copy of SmallLevel, so cases do not affect each other.
    std::vector<Edit> edits;
    // Compared as a whole list: the number of lines, their exact text and their order all count.
    std::vector<std::string> expected;
  };
  // The checkpoint case needs two edits: lowering lastIndex to 1 puts waypoint 2 outside the race,
  // and marking that waypoint then makes it a checkpoint no rider reaches. The last case shows
  // that the check goes on after its first finding.
  const Case cases[] = {
      {"missing field", {{"/start", nullptr}}, {"small.json: start: missing (expected an object)"}},
      {"wrong type", {{"/race/opponents", "three"}}, {"small.json: race.opponents: expected an array of at least 0 objects"}},
      {"negative length", {{"/terrain/size", nlohmann::json::array({60, -120})}},
       {"small.json: terrain.size: must be at least 4 m each way"}},
      {"checkpoint out of range", {{"/race/lastIndex", 1}, {"/waypoints/2/checkpoint", true}},
       {"small.json: waypoints[2].checkpoint: waypoint 2 lies outside the race (startingIndex 0 to lastIndex 1), so no "
        "rider can pass it"}},
      {"unknown rival template", {{"/race/opponents/0/bike", "unicycle"}},
       {"small.json: race.opponents[0].bike: no bike template 'unicycle' in assets/bikes"}},
      {"two faults in one file",
       {{"/waypoints/1/input", 7}, {"/level/rewards/0/conditions/0/amount", "lots"}},
       {"small.json: waypoints[1].input: must be between -1 and 1",
        "small.json: level.rewards[0].conditions[0].amount: expected a whole number from 0 to 1000000"}},
  };
  // The baseline must be free of problems, otherwise the lines found in the loop could not be put
  // down to the edits.
  EXPECT_TRUE(CheckLevel(SmallLevel(), "small.json").empty());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    nlohmann::json json = SmallLevel();
    for (const Edit& e : c.edits) {
      const nlohmann::json::json_pointer at(e.pointer);
      // A field is removed through its parent: for "/start" the parent is the root object and the
      // key is "start". Assigning null instead would leave the key in place and test a wrong type
      // rather than a missing field.
      if (e.value.is_null()) json[at.parent_pointer()].erase(at.back());
      else json[at] = e.value;
    }
    EXPECT_EQ(CheckLevel(json, "small.json"), c.expected);
  }
}

TEST_F(LevelCheckTest, AFileThatIsNotJsonIsAProblemAndAMissingOneCannotBeRead) {
  const auto broken = dataDir() / "broken.json";
  { std::ofstream(broken) << "{ \"name\": "; }
  // The stream above was a temporary, so the file is already flushed and closed when it is read
  // here.
  const LevelFileCheck text = CheckLevelFile(broken);
  // `readable` tells whether the file could be read at all. Text that is not JSON still counts as
  // readable and is reported as a problem instead.
  EXPECT_TRUE(text.readable);
  ASSERT_EQ(text.problems.size(), 1u);
  EXPECT_NE(text.problems[0].find("not JSON"), std::string::npos);
  EXPECT_FALSE(CheckLevelFile(dataDir() / "missing.json").readable);
  EXPECT_FALSE(CheckLevelFile(dataDir()).readable) << "a folder is not a level file";
}

// The game's level count lives in three places: the settings asset, the gameplay scene's list
// and level selection's buttons. They must agree, and every level they name must be playable.
TEST_F(LevelCheckTest, ShippedLevelsArePlayableAndAgreeWithTheSettingsAndLevelSelection) {
  std::string error;
  const std::optional<LevelCatalogue> catalogue = LevelCatalogue::Load(error);
  ASSERT_TRUE(catalogue) << error;
  EXPECT_EQ(static_cast<int>(catalogue->levels.size()), KivoSettings::GetPlayableLevels());
  EXPECT_EQ(static_cast<int>(catalogue->levels.size()), menu_scenes::kLevelButtons);
  ASSERT_TRUE(catalogue->survival);
  // Holds pointers into `catalogue`, which must stay alive and unchanged while they are used.
  // Survival is kept apart from the numbered levels, so it is added here to get the same check.
  std::vector<const LevelEntry*> all;
  for (const LevelEntry& level : catalogue->levels) all.push_back(&level);
  all.push_back(&*catalogue->survival);
  for (const LevelEntry* level : all) {
    SCOPED_TRACE(level->file);
    // Non-fatal, so one run lists the problems of all the levels.
    for (const std::string& problem : level->problems) ADD_FAILURE() << problem;
  }
}

// Difficulty rises with the level: longer courses, at least as many rivals, a higher rivals'
// speed cap; every level has 3 to 7 named rivals.
TEST_F(LevelCheckTest, LevelsGetLongerWithMoreAndFasterRivals) {
  std::string error;
  const std::optional<LevelCatalogue> catalogue = LevelCatalogue::Load(error);
  ASSERT_TRUE(catalogue) << error;
  // The last playable level, not simply the one before: if the third level were broken, the fourth
  // would be compared with the second.
  const LevelEntry* previous = nullptr;
  for (const LevelEntry& level : catalogue->levels) {
    if (!level.playable()) continue;  // reported by the test above
    SCOPED_TRACE(level.file);
    const size_t rivals = level.race->opponents.size();
    EXPECT_GE(rivals, 3u);
    EXPECT_LE(rivals, 7u);
    for (const OpponentSettings& rival : level.race->opponents) EXPECT_FALSE(rival.name.empty());
    // Must hold before the optional is dereferenced below, both for this level and, on the next
    // round, as `previous`.
    ASSERT_TRUE(level.race->level);
    if (previous) {
      // Only the length has to grow strictly. Rival count and race level may stay equal, so five
      // rivals after five pass and four after five fail.
      EXPECT_GT(level.lengthMetres, previous->lengthMetres);
      EXPECT_GE(rivals, previous->race->opponents.size());
      EXPECT_GE(*level.race->level, *previous->race->level);
    }
    previous = &level;
  }
}

}  // namespace
}  // namespace mtb
