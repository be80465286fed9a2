/*
 * Drives the race, replay and play commands inside the test process and checks their output, exit
 * codes and files. A typical test races first, which leaves a recording under replays, then passes
 * that file or an altered copy back through the command line. Commands within one test share a
 * data directory, so their order matters: the save, recordings, ghosts and settings left by one
 * are the starting state of the next. Exit code 0 means success, 1 a race stopped by its time
 * limit or one that fails --verify, and 2 a replay file that cannot be used.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "AppTestSupport.h"
#include "content/replay/ReplayFile.h"
#include "platform/storage/FileIO.h"
#include "platform/storage/PersistentData.h"
#include "support/EngineTest.h"

namespace mtb {
namespace {

namespace fs = std::filesystem;

class ReplayCommandTest : public ::testing::Test {
 protected:
  // The commands run in this process, so a data directory override would outlive the test; it is
  // cleared before dir_ is destroyed.
  void TearDown() override { PersistentData::ClearOverride(); }
  // Takes the words by value because it appends to them; the directory goes last, after the
  // command and its own options.
  test::CommandResult Mtb(std::vector<std::string> words) {
    words.push_back("--data-dir");
    words.push_back(dir_.path().string());
    return test::RunMtb(words);
  }
  // The replays in the data directory, oldest first.
  std::vector<fs::path> Replays() const {
    std::vector<fs::path> files;
    // Iterating a folder that does not exist would throw, so having no recordings yet gives an
    // empty list.
    if (fs::exists(dir_.path() / "replays"))
      for (const auto& entry : fs::directory_iterator(dir_.path() / "replays")) files.push_back(entry.path());
    // Directory iteration has no defined order. Sorting by write time lets tests take files[1] as
    // the second race's recording.
    std::sort(files.begin(), files.end(),
              [](const fs::path& a, const fs::path& b) { return fs::last_write_time(a) < fs::last_write_time(b); });
    return files;
  }
  test::TempDir dir_;
};

TEST_F(ReplayCommandTest, ACourseRaceReplaysToTheSameReportAndVerifies) {
  // Seed and effort differ from a plain race and are not repeated to the replay below, so it can
  // only match if they, or their effect, come from the file.
  const test::CommandResult race = Mtb({"race", "--level", "race-short", "--seed", "4", "--effort", "0.9", "--json"});
  ASSERT_EQ(race.exitCode, 0) << race.err;
  const auto files = Replays();
  ASSERT_EQ(files.size(), 1u);
  // rfind with position 0 looks only at the start of the name, so this is a prefix test.
  EXPECT_EQ(files[0].filename().string().rfind("race-short-", 0), 0u) << files[0];
  EXPECT_EQ(files[0].extension(), ".mtbr");

  const test::CommandResult replay = Mtb({"replay", files[0].string(), "--json"});
  ASSERT_EQ(replay.exitCode, 0) << replay.err;
  // The whole JSON text is compared, so a value that changes from run to run, such as a clock
  // time, would break this.
  EXPECT_EQ(replay.out, race.out);
  const test::CommandResult verify = Mtb({"replay", files[0].string(), "--verify"});
  EXPECT_EQ(verify.exitCode, 0) << verify.err;
  EXPECT_NE(verify.out.find("verified: "), std::string::npos) << verify.out;
  EXPECT_EQ(Replays().size(), 1u) << "a replay records nothing itself";
}

TEST_F(ReplayCommandTest, ALevelOfTheGameReplaysFromTheStateItStartedInWithoutTouchingTheSave) {
  ASSERT_EQ(Mtb({"race", "--level", "1", "--json"}).exitCode, 0);
  // The second ride starts from the first one's save: more coins, level 2 open, tutorial seen.
  const test::CommandResult second = Mtb({"race", "--level", "1", "--json"});
  ASSERT_EQ(second.exitCode, 0) << second.err;
  const auto files = Replays();
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[1].filename().string().rfind("level1-", 0), 0u) << files[1];
  const auto save = FileIO::Read(dir_.path() / "SavedGame.json");
  ASSERT_TRUE(save);

  const test::CommandResult replay = Mtb({"replay", files[1].string(), "--json", "--verify"});
  ASSERT_EQ(replay.exitCode, 0) << replay.err;
  EXPECT_EQ(replay.out, second.out);
  // Both sides are optionals and save is known to hold a value, so a save that vanished fails here
  // just as a changed one does.
  EXPECT_EQ(FileIO::Read(dir_.path() / "SavedGame.json"), save);
}

TEST_F(ReplayCommandTest, VerifyReportsTheFirstStepThatDiffersAndExitsOne) {
  ASSERT_EQ(Mtb({"race", "--level", "race-short"}).exitCode, 0);
  const fs::path file = Replays().at(0);
  std::string error;
  auto replay = DecodeReplay(*FileIO::Read(file), error);
  ASSERT_TRUE(replay) << error;
  Replay tampered = *replay;
  // Only the inputs are rebuilt; the rest of the copy stays as recorded, so the altered ride no
  // longer agrees with it.
  tampered.runs.clear();
  for (uint32_t step = 0; step < replay->StepCount(); ++step) {
    HubSample s = replay->SampleAt(step);
    // Brakes and stops pedalling for ten steps, 503 to 512. The difference is expected at step
    // 550, not 503; at 0.02 s a step that is the 11.00 s in the message.
    if (step >= 503 && step < 513) s.rearBrakeOn = true, s.Vertical = 0;
    tampered.Append(s);
  }
  ASSERT_TRUE(FileIO::WriteAtomically(file, EncodeReplay(tampered)));
  const test::CommandResult verify = Mtb({"replay", file.string(), "--verify"});
  EXPECT_EQ(verify.exitCode, 1);
  EXPECT_NE(verify.err.find("differs from its recording at step 550 (11.00 s)"), std::string::npos) << verify.err;
  // Without --verify it shows the race, and still says it is not the recorded one.
  const test::CommandResult shown = Mtb({"replay", file.string()});
  EXPECT_EQ(shown.exitCode, 0);
  EXPECT_NE(shown.err.find("warning: differs from its recording at step 550"), std::string::npos) << shown.err;

  // A recording from another build that still replays the same is fine; one that does not says so.
  tampered.buildVersion = "0.9.0";
  ASSERT_TRUE(FileIO::WriteAtomically(file, EncodeReplay(tampered)));
  // The inputs are still the altered ones, so verification fails again and the message now has a
  // build to name.
  EXPECT_NE(Mtb({"replay", file.string(), "--verify"}).err.find("recorded by build 0.9.0"), std::string::npos);
}

TEST_F(ReplayCommandTest, DamagedTruncatedForeignAndMissingFilesExitTwoWithTheReason) {
  // Five seconds is too short to finish, hence exit 1, but the recording is still written and
  // serves as the good file for the cases below.
  ASSERT_EQ(Mtb({"race", "--level", "race-short", "--time-limit", "5"}).exitCode, 1);
  const std::string good = *FileIO::Read(Replays().at(0));
  std::string flipped = good;
  // Flips a single bit in the middle, leaving the length intact, so the damage cannot be noticed
  // by size.
  flipped[good.size() / 2] = static_cast<char>(flipped[good.size() / 2] ^ 0x40);
  // A window race whose events start with a pause: sealed right, but no race to replay.
  std::string error;
  Replay window = DecodeReplay(good, error).value();
  window.kind = ReplayKind::Window;
  window.events = {{5, ReplayAction::Paused}, {9, ReplayAction::BriefClosed}};
  const std::string misordered = EncodeReplay(window);
  // The same two actions in a valid order. Only a shortened copy is used, so its refusal comes
  // from the cut and not from the events.
  window.events = {{9, ReplayAction::BriefClosed}, {12, ReplayAction::Paused}};
  const std::string windowGood = EncodeReplay(window);
  struct Case {
    const char* name;
    std::string bytes;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"truncated.mtbr", good.substr(0, good.size() - 20), "damaged or truncated replay file"},
      {"flipped.mtbr", flipped, "damaged or truncated replay file"},
      {"foreign.mtbr", "{\"bikes\": []}", "not a replay file"},
      {"empty.mtbr", "", "not a replay file"},
      {"misordered.mtbr", misordered, "an event before the briefing's close"},
      {"window-cut.mtbr", windowGood.substr(0, windowGood.size() - 9), "damaged or truncated replay file"},
  };
  for (const Case& c : cases) {
    const fs::path file = dir_.path() / c.name;
    ASSERT_TRUE(FileIO::WriteAtomically(file, c.bytes));
    const test::CommandResult run = Mtb({"replay", file.string(), "--verify"});
    EXPECT_EQ(run.exitCode, 2) << c.name;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.name << ": " << run.err;
    // The reason goes to the error stream alone; a script reading the output never gets half a
    // report.
    EXPECT_TRUE(run.out.empty()) << c.name;
    // The window refuses the file the same way, before it opens one.
    const test::CommandResult play = Mtb({"play", "--replay", file.string()});
    EXPECT_EQ(play.exitCode, 2) << c.name;
    EXPECT_NE(play.err.find("mtb play: "), std::string::npos) << c.name << ": " << play.err;
    EXPECT_NE(play.err.find(c.message), std::string::npos) << c.name << ": " << play.err;
  }
  const test::CommandResult missing = Mtb({"replay", (dir_.path() / "nowhere.mtbr").string()});
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_NE(missing.err.find("cannot read"), std::string::npos) << missing.err;
  // A path that exists but is a folder gets its own reason, distinct from the missing file above.
  const test::CommandResult folder = Mtb({"replay", dir_.path().string()});
  EXPECT_EQ(folder.exitCode, 2);
  EXPECT_NE(folder.err.find("it is a directory"), std::string::npos) << folder.err;
  EXPECT_EQ(Mtb({"play", "--replay", (dir_.path() / "nowhere.mtbr").string()}).exitCode, 2);
}

TEST_F(ReplayCommandTest, RaceWithGhostReportsTheGapAtEveryCheckpoint) {
  const test::CommandResult none = Mtb({"race", "--level", "race-short", "--ghost"});
  ASSERT_EQ(none.exitCode, 0) << none.err;
  EXPECT_NE(none.out.find("no ghost of race-short yet"), std::string::npos) << none.out;

  // The first race became the ghost; the same race against it is level all the way round.
  const test::CommandResult same = Mtb({"race", "--level", "race-short", "--ghost", "--json"});
  ASSERT_EQ(same.exitCode, 0) << same.err;
  const nlohmann::json ghost = nlohmann::json::parse(same.out)["ghost"];
  EXPECT_TRUE(ghost["found"].get<bool>());
  const nlohmann::json race = nlohmann::json::parse(same.out)["race"];
  // The sizes are asserted first because the loop below would pass on an empty list without
  // checking anything.
  ASSERT_EQ(ghost["gaps"].size(), race["checkpointsTotal"].get<size_t>());
  // Exact equality is intended: the same race run twice must reach each checkpoint at the same
  // step, so no tolerance is needed.
  for (const nlohmann::json& gap : ghost["gaps"]) EXPECT_EQ(gap["seconds"], 0.0);

  // A slower run is behind the stored ghost, and does not replace it.
  const test::CommandResult slower = Mtb({"race", "--level", "race-short", "--ghost", "--effort", "0.85"});
  ASSERT_EQ(slower.exitCode, 0) << slower.err;
  EXPECT_NE(slower.out.find("checkpoint 2: +"), std::string::npos) << slower.out;
  // Repeats the default race to see which ghost is stored. Had the slower run replaced it, this
  // one would be ahead and its gaps would not be zero.
  const test::CommandResult again = Mtb({"race", "--level", "race-short", "--ghost", "--json"});
  // Kept in a local: a range over a member of the parsed temporary would read freed memory.
  const nlohmann::json againOut = nlohmann::json::parse(again.out);
  for (const nlohmann::json& gap : againOut["ghost"]["gaps"]) EXPECT_EQ(gap["seconds"], 0.0);
}

TEST_F(ReplayCommandTest, TheGamesOwnLevelBringsInItsGhostAndASlowerRideIsBehindIt) {
  // Raced without --ghost, yet the ghost file must appear: the option is not needed for one to be
  // stored.
  ASSERT_EQ(Mtb({"race", "--level", "1"}).exitCode, 0);
  EXPECT_TRUE(fs::exists(dir_.path() / "ghosts" / "level1.mtbg"));
  const test::CommandResult slower = Mtb({"race", "--level", "1", "--ghost", "--effort", "0.8", "--json"});
  ASSERT_EQ(slower.exitCode, 0) << slower.err;
  const nlohmann::json out = nlohmann::json::parse(slower.out);
  EXPECT_TRUE(out["ghost"]["shown"].get<bool>());
  ASSERT_EQ(out["ghost"]["gaps"].size(), out["race"]["checkpointsTotal"].get<size_t>());
  // Starting from 0 makes the first gap strictly positive, and each later one must exceed the one
  // before: 0.4 then 0.9 passes, 0.4 then 0.4 fails.
  double last = 0;
  for (const nlohmann::json& gap : out["ghost"]["gaps"]) {
    EXPECT_GT(gap["seconds"].get<double>(), last) << "the gap grows as the slower ride falls back";
    last = gap["seconds"].get<double>();
  }

  // Switched off in the stored settings, no ghost rides.
  nlohmann::json prefs = nlohmann::json::parse(FileIO::Read(dir_.path() / "PlayerPrefs.json").value_or("{}"));
  // A missing settings file was read as an empty object, which parses but has no "ints", so the
  // test stops here and does not invent a file.
  ASSERT_TRUE(prefs.is_object() && prefs.contains("ints"));
  // Changes one entry in the parsed settings and writes the whole document back, so the other
  // stored preferences survive.
  prefs["ints"]["Ghosts"] = 0;
  ASSERT_TRUE(FileIO::WriteAtomically(dir_.path() / "PlayerPrefs.json", prefs.dump()));
  // Asks for the ghost explicitly: the stored setting wins over the option, and the race still
  // succeeds.
  const test::CommandResult off = Mtb({"race", "--level", "1", "--ghost"});
  ASSERT_EQ(off.exitCode, 0) << off.err;
  EXPECT_NE(off.out.find("ghosts are switched off"), std::string::npos) << off.out;
}

}  // namespace
}  // namespace mtb
