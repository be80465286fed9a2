/*
 * Tests the `script` command from end to end: small scenes are registered by name, a script loads
 * and drives them, and the tests read the exit code, stdout and stderr. Syntax errors give status
 * 2 before a line is run, and a failure while running gives status 1 and stops the script there.
 * Stdout carries the JSON of `print`, `dump` and the `--json` summary, while messages go to
 * stderr. g_menusBuilt links the menu scene to the tests by counting how often it was built.
 */
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "AppTestSupport.h"
#include "platform/core/Application.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/storage/FileIO.h"
#include "platform/storage/PersistentData.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/sdk/NativeServices.h"
#include "platform/ui/Text.h"
#include "support/EngineTest.h"

namespace mtb {
namespace {

// Raised by BuildMenu and zeroed in SetUp, so a test can tell how many of its scripts got as far
// as loading the menu.
int g_menusBuilt = 0;

// Logs the keys it sees, as a rider's controls would react to them.
class KeyWatcher : public Behaviour {
 public:
  void Update() override {
    if (Input::GetKeyDown(KeyCode::Space)) Log::Info("jump!");
    if (Input::GetKeyDown(KeyCode::RightArrow)) pressedAt_ = Time::time();
    // The time held is rounded to tenths and cut to three characters: 0.26 s gives 2.6 + 0.5 =
    // 3.1, truncated to 3, then 0.3, and "0.300000" becomes "0.3". From 10 s on, the three
    // characters would be "10.", without the tenth.
    if (Input::GetKeyUp(KeyCode::RightArrow))
      Log::Info("held right for " + std::to_string(static_cast<int>((Time::time() - pressedAt_) * 10 + 0.5f) / 10.0f).substr(0, 3));
  }

 private:
  float pressedAt_ = 0;
};

class Freezer : public Behaviour {
 public:
  // Stops game time as soon as the scene starts, which is the state the `wait` failure case needs.
  void Start() override { Time::SetTimeScale(0.0f); }
};

Text* AddText(Transform* parent, const std::string& name, const std::string& text) {
  auto* label = RectTransform::Create(name, parent)->gameObject()->AddComponent<Text>();
  label->SetText(text);
  return label;
}

// `name` is what scripts use to find the object; `label` is the text shown, held by a child object
// called "Label".
Button* AddButton(Transform* parent, const std::string& name, const std::string& label) {
  GameObject* object = RectTransform::Create(name, parent)->gameObject();
  object->AddComponent<Image>();
  AddText(object->transform(), "Label", label);
  return object->AddComponent<Button>();
}

// The order of creation matters: the walk-through test reads the dump by index and expects Canvas
// as the first root and Panel as the second child of Canvas, after Title.
void BuildMenu() {
  ++g_menusBuilt;
  GameObject* canvas = RectTransform::Create("Canvas")->gameObject();
  canvas->AddComponent<Canvas>();
  Text* title = AddText(canvas->transform(), "Title", "Main Menu");
  GameObject* panel = RectTransform::Create("Panel", canvas->transform())->gameObject();
  Button* start = AddButton(canvas->transform(), "Start Button", "Start  Race");
  // The listener outlives this function, so it holds Refs to the title and panel. Its two effects,
  // the new title and the hidden panel, are what the walk-through later finds in the output.
  start->onClick().AddListener([title = Ref<Text>(title), panel = Ref<GameObject>(panel)] {
    title->SetText("Race starting");
    panel->SetActive(false);
  });
  Button* locked = AddButton(panel->transform(), "Locked", "Level 9");
  // The listener is there as a tell-tale: if a click got through to the locked button, the title
  // would change to "unlocked?!".
  locked->SetInteractable(false);
  locked->onClick().AddListener([title = Ref<Text>(title)] { title->SetText("unlocked?!"); });
  GameObject* dimmed = RectTransform::Create("Dimmed", panel->transform())->gameObject();
  // Inner's own flag is left alone, so what disables it is the group on its parent.
  dimmed->AddComponent<CanvasGroup>()->SetInteractable(false);
  AddButton(dimmed->transform(), "Inner", "Inner");
  // An inactive root object, used by the cases that expect it to be active or try to click it.
  GameObject::Create("Hidden")->SetActive(false);
  GameObject::Create("Rider")->AddComponent<KeyWatcher>();
}

// Asks the outside services for things, as the menus do.
void BuildServices() {
  GameObject* canvas = RectTransform::Create("Canvas")->gameObject();
  canvas->AddComponent<Canvas>();
  AddButton(canvas->transform(), "Open", "Open")->onClick().AddListener([] { NativeServices::OpenURL("https://example.com/a"); });
  AddButton(canvas->transform(), "Quit", "Quit")->onClick().AddListener([] { Application::Quit(); });
  GameObject* volume = RectTransform::Create("Volume", canvas->transform())->gameObject();
  // to_string gives six decimals, so 0.25 is logged as "volume 0.250000"; the script's `expect-log
  // volume 0.25` matches part of that line.
  volume->AddComponent<Slider>()->onValueChanged().AddListener([](float v) { Log::Info("volume " + std::to_string(v)); });
}

class ScriptCommandTest : public ::testing::Test {
 protected:
  // Registers the builders once for the suite. They run later, each time a script's `scene` line
  // loads that name.
  static void SetUpTestSuite() {
    SceneManager::Register("ScriptTestMenu", BuildMenu);
    SceneManager::Register("ScriptTestFrozen", [] { GameObject::Create("Freezer")->AddComponent<Freezer>(); });
    SceneManager::Register("ScriptTestServices", BuildServices);
  }
  void SetUp() override {
    Log::SetEcho(true);
    g_menusBuilt = 0;
  }
  void TearDown() override { PersistentData::ClearOverride(); }

  test::CommandResult Script(const std::string& text) {
    // The file name is part of the expected messages: they start with "script.mtb:" and the line
    // number.
    const std::filesystem::path file = dir_.path() / "script.mtb";
    EXPECT_TRUE(FileIO::WriteAtomically(file, text));
    return test::RunMtb({"script", file.string(), "--data-dir", dir_.path().string()});
  }

  test::TempDir dir_;
};

TEST_F(ScriptCommandTest, TheMenuWalkThroughPasses) {
  const test::CommandResult r =
      test::RunMtb({"script", MTB_SOURCE_DIR "/tests/app/scripts/menu.mtb", "--data-dir", dir_.path().string()});
  // ASSERT, because the parsing below makes no sense on the output of a failed run.
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("script: "), std::string::npos);

  // print, then dump.
  std::istringstream out(r.out);
  std::string printed;
  std::getline(out, printed);
  const auto title = nlohmann::json::parse(printed);
  EXPECT_EQ(title["path"], "Canvas/Title");
  EXPECT_EQ(title["text"], "Race starting");
  // `print` takes one line, so whatever follows it is the dump, read whole however many lines it
  // spans.
  const std::string rest((std::istreambuf_iterator<char>(out)), std::istreambuf_iterator<char>());
  const auto dump = nlohmann::json::parse(rest);
  EXPECT_EQ(dump["scene"], "ScriptTestMenu");
  const auto& canvas = dump["objects"][0];
  EXPECT_EQ(canvas["name"], "Canvas");
  // Index 1 is Panel, since Title was created first. Its child 0, checked below, is the Locked
  // button.
  const auto& panel = canvas["children"][1];
  EXPECT_EQ(panel["name"], "Panel");
  EXPECT_EQ(panel["active"], false);
  EXPECT_EQ(panel["children"][0]["interactable"], false);
}

TEST_F(ScriptCommandTest, ServiceCallsRealTimeAndQuitAreCheckedAndSummarised) {
  const std::filesystem::path file = dir_.path() / "services.mtb";
  // `mark` limits `expect-no-call` to calls made after it, so the earlier OpenURL does not count.
  // The call stays on record all the same: the summary below still lists it. `expect-call` is
  // given a part of the address, not the whole. `wait-real` still ends at time scale 0, where
  // `wait` is refused.
  ASSERT_TRUE(FileIO::WriteAtomically(file, R"(scene ScriptTestServices
click Open
expect-call native.OpenURL example.com/a
mark
expect-no-call native.OpenURL
slide Volume 0.25
expect-log volume 0.25
print Volume
timescale 0
wait-real 1.5
click Quit
expect-quit
)"));
  const test::CommandResult r = test::RunMtb({"script", file.string(), "--json", "--data-dir", dir_.path().string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::istringstream out(r.out);
  std::string printed, summaryLine;
  std::getline(out, printed);
  // The summary follows the script's own output and fits on one line.
  std::getline(out, summaryLine);
  const auto volume = nlohmann::json::parse(printed);
  EXPECT_EQ(volume["name"], "Volume");
  EXPECT_EQ(volume["path"], "Canvas/Volume");
  // 0.25 has an exact binary form, so comparing for equality holds.
  EXPECT_EQ(volume["value"], 0.25);
  const auto summary = nlohmann::json::parse(summaryLine);
  EXPECT_EQ(summary["ok"], true);
  EXPECT_EQ(summary["scene"], "ScriptTestServices");
  EXPECT_EQ(summary["quit"], true);
  ASSERT_EQ(summary["scenes"].size(), 1u);
  EXPECT_EQ(summary["scenes"][0]["name"], "ScriptTestServices");
  // Quitting shows in the `quit` flag and is not listed as a call, which leaves OpenURL alone
  // here.
  ASSERT_EQ(summary["calls"].size(), 1u);
  EXPECT_EQ(summary["calls"][0]["op"], "OpenURL");
  EXPECT_EQ(summary["calls"][0]["arg"], "https://example.com/a");
  EXPECT_EQ(summary["calls"][0]["scene"], "ScriptTestServices");
  // Real time went on at time scale 0: the frames of wait-real count, game time does not.
  EXPECT_NE(r.err.find("s of game time, 1.5"), std::string::npos) << r.err;

  // A failed script still ends with the summary, naming the line.
  ASSERT_TRUE(FileIO::WriteAtomically(file, "scene ScriptTestServices\nexpect-call native.Alert"));
  const test::CommandResult f = test::RunMtb({"script", file.string(), "--json", "--data-dir", dir_.path().string()});
  EXPECT_EQ(f.exitCode, 1);
  // Searching from size - 2 skips the newline that ends the output. For "a\nb\n" the size is 4,
  // the search from index 2 finds the newline at 1, and the substring from 2 is "b\n". With a
  // single line, npos + 1 wraps to 0 and the whole text is taken.
  const std::string lastLine = f.out.substr(f.out.rfind('\n', f.out.size() - 2) + 1);
  const auto failed = nlohmann::json::parse(lastLine);
  EXPECT_EQ(failed["ok"], false);
  EXPECT_EQ(failed["line"], 2);
  EXPECT_NE(failed["error"].get<std::string>().find("no call native.Alert"), std::string::npos);

  // So does a script that cannot be read at all.
  const test::CommandResult missing =
      test::RunMtb({"script", (dir_.path() / "absent.mtb").string(), "--json", "--data-dir", dir_.path().string()});
  EXPECT_EQ(missing.exitCode, 1);
  // With no script lines run, the summary is the whole of stdout and can be parsed directly.
  const auto unread = nlohmann::json::parse(missing.out);
  EXPECT_EQ(unread["ok"], false);
  EXPECT_NE(unread["error"].get<std::string>().find("absent.mtb"), std::string::npos);
}

TEST_F(ScriptCommandTest, TheFirstFailureStopsTheScriptWithItsLine) {
  struct Case {
    const char* script;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"scene ScriptTestMenu\nexpect-text Title Options\nclick \"Start Button\"",
       "script.mtb:2: expect-text Title: expected \"Options\" but the text is \"Main Menu\""},
      {"scene ScriptTestMenu\n\nclick Nowhere", "script.mtb:3: click: no object 'Nowhere' in the scene"},
      {"scene ScriptTestMenu\nexpect-active Hidden true", "script.mtb:2: expect-active Hidden: expected true but it is false"},
      {"scene ScriptTestMenu\nexpect-interactable Title true", "script.mtb:2: expect-interactable: 'Title' has no control"},
      {"scene ScriptTestMenu\nclick Hidden", "script.mtb:2: click: 'Hidden' cannot be clicked"},
      {"scene Nowhere", "script.mtb:1: scene: no scene named 'Nowhere'"},
      {"expect-log never said", "script.mtb:1: expect-log: no log line containing \"never said\""},
      {"answer OK", "script.mtb:1: answer: no native dialogue is open"},
      {"expect-dialogue Purchase Failed", "script.mtb:1: expect-dialogue: expected \"Purchase Failed\" but no native dialogue is open"},
      {"scene ScriptTestFrozen\nwait 1", "script.mtb:2: wait: the game's time scale is 0"},
      {"scene ScriptTestMenu\nexpect-scene Other", "script.mtb:2: expect-scene: expected \"Other\" but the active scene is \"ScriptTestMenu\""},
      {"scene ScriptTestMenu\nawait-active Hidden|Nowhere 0.5", "script.mtb:2: await-active: \"Hidden|Nowhere\" did not come within 0.5 s of real time"},
      {"scene ScriptTestMenu\nexpect-quit", "script.mtb:2: expect-quit: the game has not asked to quit"},
      {"scene ScriptTestMenu\nexpect-call native.OpenURL", "script.mtb:2: expect-call: no call native.OpenURL (native calls: none)"},
      {"scene ScriptTestMenu\nslide Title 3", "script.mtb:2: slide: 'Title' has no slider"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const test::CommandResult r = Script(c.script);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  // Ten of the fifteen rows load ScriptTestMenu, once each. Adding or removing such a row changes
  // this number.
  EXPECT_EQ(g_menusBuilt, 10);
  // Nothing after the failure ran: the start button was never pressed.
  const test::CommandResult r = Script("scene ScriptTestMenu\nexpect-text Title X\nclick \"Start Button\"\ndump");
  EXPECT_EQ(r.out, "");
}

TEST_F(ScriptCommandTest, SyntaxErrorsStopBeforeAnythingRuns) {
  struct Case {
    const char* script;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"scene ScriptTestMenu\njump Title", "script.mtb:2: unknown command 'jump'"},
      {"scene ScriptTestMenu\nwait soon", "script.mtb:2: wait needs a number of seconds"},
      {"frames -3", "script.mtb:1: frames needs a whole number"},
      {"frames 2.5", "script.mtb:1: frames needs a whole number"},
      {"scene ScriptTestMenu\n\n# fine\nkey hyperspace", "script.mtb:4: unknown key 'hyperspace'"},
      {"expect-active Title maybe", "script.mtb:1: expect-active needs true or false"},
      {"expect-text Title", "script.mtb:1: usage: expect-text PATH TEXT"},
      {"click \"Start Button", "script.mtb:1: a quoted word is not closed"},
      {"scene", "script.mtb:1: usage: scene NAME"},
      {"dump everything", "script.mtb:1: usage: dump"},
      {"await-scene", "script.mtb:1: usage: await-scene NAME [S]"},
      {"await-scene MainMenu soon", "script.mtb:1: await-scene needs a number of seconds above 0"},
      {"autopilot maybe", "script.mtb:1: usage: autopilot on|off"},
      {"expect-call OpenURL", "script.mtb:1: expect-call needs SERVICE.OP"},
      {"timescale -1", "script.mtb:1: timescale needs a number from 0 to 100"},
      {"wait-real", "script.mtb:1: usage: wait-real SECONDS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const test::CommandResult r = Script(c.script);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  // Zero builds, despite those valid `scene` lines, means the whole script is checked before its
  // first line runs.
  EXPECT_EQ(g_menusBuilt, 0) << "no scene was loaded by a script with a syntax error";
}

TEST_F(ScriptCommandTest, ScriptsCanComeFromStandardInput) {
  std::istringstream input("scene ScriptTestMenu\nexpect-text Title Main Menu\n");
  // std::cin reads from the string for this one run. The old buffer is put back before `input` is
  // destroyed, as std::cin would otherwise point at a dead buffer.
  std::streambuf* saved = std::cin.rdbuf(input.rdbuf());
  const test::CommandResult r = test::RunMtb({"script", "-", "--data-dir", dir_.path().string()});
  std::cin.rdbuf(saved);
  EXPECT_EQ(r.exitCode, 0) << r.err;

  std::istringstream failing("expect-text Title Main Menu\n");
  // Setting a buffer also clears the stream's state, so an end of input reached in the first run
  // does not carry over.
  saved = std::cin.rdbuf(failing.rdbuf());
  const test::CommandResult f = test::RunMtb({"script", "-", "--data-dir", dir_.path().string()});
  std::cin.rdbuf(saved);
  EXPECT_EQ(f.exitCode, 1);
  // Scripts from standard input are named "<stdin>" in messages. The Title of the first run is not
  // found, as this script loads no scene.
  EXPECT_NE(f.err.find("<stdin>:1: expect-text: no object 'Title'"), std::string::npos) << f.err;
}

TEST_F(ScriptCommandTest, AMissingScriptFileFails) {
  const test::CommandResult r = test::RunMtb({"script", (dir_.path() / "none.mtb").string()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("cannot open"), std::string::npos) << r.err;
  // Leaving out the script name is bad use, status 2, unlike a named file that cannot be opened.
  EXPECT_EQ(test::RunMtb({"script"}).exitCode, 2);
}

}  // namespace
}  // namespace mtb
