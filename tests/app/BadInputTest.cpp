// The whole program against bad command lines and bad data directories: every mistake gets its
// own one-line error (the usage line may follow) and exit status 2 for the command line, 1 for a
// directory the game cannot use; never a crash, a hang or a silent success.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MtbProcess.h"
#include "support/EngineTest.h"

namespace mtb {
namespace {

// With no newline in the text, find gives npos and substr keeps it all, so an error without a line
// end comes back whole.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// Counts with getline, so a last line without a newline still counts and a final newline adds
// nothing: "a\nb" and "a\nb\n" both give 2, and empty text gives 0.
size_t LineCount(const std::string& text) {
  size_t lines = 0;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) ++lines;
  return lines;
}

// Quotes each word so that empty or spaced arguments show in a failure message: {"race",
// "--level", ""} becomes mtb 'race' '--level' ''. It serves the trace alone; the program gets the
// words as separate arguments.
std::string Joined(const std::vector<std::string>& words) {
  std::string joined = "mtb";
  for (const std::string& w : words) joined += " '" + w + "'";
  return joined;
}

// GoogleTest builds a new fixture for each test, so data_ is not shared between tests. Runs inside
// one test do share it, and find what earlier runs left there.
class BadInputTest : public ::testing::Test {
 protected:
  // An empty environment means the default, data_ as the data directory. A caller who passes any
  // variable replaces that default whole, so it must name MTB_DATA_DIR itself or the child
  // inherits the tester's own. The limit of 30 seconds turns a hang into a timedOut result.
  test::ProcessResult Run(std::vector<std::string> words, test::MtbProcess::Environment env = {}) {
    if (env.empty()) env = {{"MTB_DATA_DIR", data_.path().string()}};
    return test::MtbProcess::Run(std::move(words), std::move(env), std::chrono::seconds(30));
  }
  test::TempDir data_;
};

TEST_F(BadInputTest, EveryMalformedCommandLineGetsOneErrorLineAndExitTwo) {
  struct Case {
    std::vector<std::string> words;
    const char* error;  // in the first line of standard error
  };
  // Many values sit just past an edge: 4294967296 is one more than a 32-bit unsigned number holds,
  // and 1e400 is beyond a double. Others, such as "inf" and "nan", are texts that common number
  // parsers accept, so they must be refused by the option's own check.
  const std::vector<Case> cases = {
      {{"nope"}, "unknown command 'nope'"},
      {{"--level", "1"}, "unknown command '--level'"},
      {{"race", "--bogus"}, "unknown option --bogus"},
      {{"race", "--level"}, "--level needs a value"},
      {{"race"}, "--level NAME is required"},
      {{"race", "--level", "1", "--level", "2"}, "--level given twice"},
      {{"race", "--level", "0"}, "--level must be a whole number from 1 to 10"},
      {{"race", "--level", "99"}, "--level must be a whole number from 1 to 10"},
      {{"race", "--level", "nosuch"}, "unknown level 'nosuch'"},
      {{"race", "--level", "../../etc/passwd"}, "unknown level"},
      {{"race", "--level", ""}, "unknown level ''"},
      {{"race", "--level", "1", "--rider", "0"}, "--rider must be a whole number from 1 to 5"},
      {{"race", "--level", "1", "--json=yes"}, "--json takes no value"},
      {{"race", "--survival", "--level", "1"}, "leave out --level"},
      {{"race", "--level", "race-short", "--opponents", "1000"}, "--opponents must be a whole number from 0 to 60"},
      {{"race", "--level", "race-short", "--opponents", "2.5"}, "--opponents must be a whole number"},
      {{"race", "--level", "race-short", "--time-limit", "inf"}, "--time-limit must be a number"},
      {{"race", "--level", "race-short", "--countdown", "-5"}, "--countdown must be a number"},
      {{"race", "--level", "1", "--seed", "-1"}, "--seed must be a number"},
      {{"race", "--level", "1", "--seed", "4294967296"}, "--seed must be a number"},
      {{"race", "--level", "1", "--frames-per-second", "nan"}, "--frames-per-second must be a number"},
      {{"race", "--level", "1", "--frames-per-second", "0"}, "--frames-per-second must be a number"},
      {{"race", "--level", "1", "--data-dir="}, "--data-dir needs a directory"},
      {{"ride"}, "--course NAME is required"},
      {{"ride", "--course", "nosuch"}, "unknown course 'nosuch'"},
      {{"ride", "--course", "flat", "--seconds", "1e9"}, "--seconds must be a number from 0 to 3600"},
      {{"ride", "--course", "flat", "--at", "garbage"}, "--at takes T:FIELD=VALUE"},
      {{"ride", "--course", "flat", "--at", "1:nofield=1"}, "unknown field 'nofield'"},
      {{"ride", "--course", "flat", "--at", "1:Vertical=abc"}, "bad value 'abc' for Vertical"},
      {{"ride", "--course", "flat", "--at", "1e400:Vertical=1"}, "is not a time in seconds"},
      {{"ride", "--course", "flat", "--key", "1:NoKey"}, "unknown key 'NoKey'"},
      {{"ride", "--course", "flat", "--key", "1:Space:-3"}, "is not a time in seconds"},
      {{"ride", "--course", "flat", "--sample", "0"}, "--sample must be a number"},
      {{"save"}, "missing argument"},
      {{"save", "bogus"}, "unknown action 'bogus'"},
      {{"save", "show", "extra"}, "unexpected argument 'extra'"},
      {{"script"}, "missing argument"},
      {{"script", "a.mtb", "b.mtb"}, "unexpected argument 'b.mtb'"},
      {{"demo", "--seconds", "-1"}, "--seconds must be a number"},
      {{"demo", "--seconds", "1e9"}, "--seconds must be a number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Joined(c.words));
    const test::ProcessResult r = Run(c.words);
    EXPECT_FALSE(r.timedOut);
    // A crash ends the child by a signal, which Finish reports apart from the exit status.
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.exitCode, 2) << r.err;
    // Looks in the first line alone, so a match in the usage text below it cannot pass for the
    // error.
    EXPECT_NE(FirstLine(r.err).find(c.error), std::string::npos) << r.err;
    // rfind from position 0 can match only at the very start, so it gives 0 when the line begins
    // with "mtb: " and npos otherwise.
    EXPECT_EQ(FirstLine(r.err).rfind("mtb: ", 0), 0u) << r.err;
    EXPECT_TRUE(r.out.empty()) << "nothing on standard output, so a script never takes an error for a result";
  }
}

TEST_F(BadInputTest, AScriptWithASyntaxErrorStopsBeforeRunningWithExitTwo) {
  const std::filesystem::path script = data_.path() / "bad.mtb";
  std::ofstream(script) << "scene MainMenu\nwait -1\n";
  const test::ProcessResult r = Run({"script", script.string()});
  EXPECT_EQ(r.exitCode, 2) << r.err;
  // Unlike the command-line mistakes above, a script error brings no usage line with it.
  EXPECT_EQ(LineCount(r.err), 1u) << r.err;
  EXPECT_NE(r.err.find("bad.mtb:2:"), std::string::npos) << r.err;
}

TEST_F(BadInputTest, DataDirectoriesTheGameCannotUseFailClearly) {
  const std::filesystem::path file = data_.path() / "a-file";
  std::ofstream(file) << "not a directory";
  struct Case {
    const char* name;
    std::string dir;
    const char* error;
  };
  // Each directory is impossible for any user, root included: one is a regular file, one has a
  // regular file as its parent, and /proc takes no new directories. A case built on permission
  // bits would pass unnoticed when the tests run as root.
  const std::vector<Case> cases = {
      {"a file", file.string(), "it is not a directory"},
      {"below a file", (file / "data").string(), "cannot use the data directory"},
      {"not writable", "/proc/mtb-data", "cannot use the data directory /proc/mtb-data"},
  };
  for (const Case& c : cases) {
    for (const bool byOption : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (byOption ? " (--data-dir)" : " (MTB_DATA_DIR)"));
      // In the option runs the environment names a usable directory, so the failure can come only
      // from the option's value. That also shows that --data-dir wins over MTB_DATA_DIR.
      const test::ProcessResult r =
          byOption ? Run({"save", "show", "--data-dir", c.dir}, {{"MTB_DATA_DIR", data_.path().string()}})
                   : Run({"save", "show"}, {{"MTB_DATA_DIR", c.dir}});
      EXPECT_EQ(r.signal, 0);
      EXPECT_EQ(r.exitCode, 1) << r.err;
      EXPECT_EQ(LineCount(r.err), 1u) << r.err;
      EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
      EXPECT_TRUE(r.out.empty()) << r.out;
    }
  }
  // 'n' is the first letter of "not a directory"; a file that had been emptied would give end of
  // file here.
  EXPECT_EQ(std::ifstream(file).rdbuf()->sgetc(), 'n') << "the file in the way is left alone";
}

// The race has to create the directory and save into it, and a second process then reads the save
// back. The first is told the place by the variable and the second by the option, so both ways
// must lead to the same directory.
TEST_F(BadInputTest, MissingDirectoriesAndUnusualNamesWork) {
  for (const std::string name : {"new/nested/dir", "with spaces", "Fahrräder und Ölspur — ñ 自転車"}) {
    SCOPED_TRACE(name);
    // u8path takes the bytes as UTF-8, which the accented and Japanese names need.
    const std::filesystem::path dir = data_.path() / std::filesystem::u8path(name);
    const test::ProcessResult race = Run({"race", "--level", "1"}, {{"MTB_DATA_DIR", dir.string()}});
    // ASSERT leaves the test at once, since without a finished race there is no save for the
    // checks below to look at.
    ASSERT_EQ(race.exitCode, 0) << race.err;
    const test::ProcessResult show = Run({"save", "show", "--json", "--data-dir", dir.string()});
    ASSERT_EQ(show.exitCode, 0) << show.err;
    EXPECT_NE(show.out.find("\"status\": \"loaded\""), std::string::npos) << show.out;
    // A fresh save starts at level 1, so a stored 2 can come only from the race just won.
    EXPECT_NE(show.out.find("\"Level\": 2"), std::string::npos) << "the win was kept there: " << show.out;
    EXPECT_TRUE(std::filesystem::exists(dir / "SavedGame.json"));
  }
}

}  // namespace
}  // namespace mtb
