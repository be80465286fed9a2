/*
 * Turns the text of a script into a list of commands, then plays that list against the running
 * engine in order. The whole text is parsed before the first command runs, so a mistake on the
 * last line costs no frames. Commands that let time pass step the engine frame by frame, while the
 * checks only read its state. Failures travel upwards as strings, with nullopt or an empty string
 * for success, until Parse or Run reports the first one and stops. The log serial and call count
 * taken as a run begins limit how far back the log and call checks look.
 */
#include "app/ScriptRunner.h"

#include <cmath>
#include <sstream>

#include "app/CommandLine.h"
#include "app/SceneQuery.h"
#include "app/ScriptAds.h"
#include "app/ScriptPromo.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/core/Application.h"
#include "platform/sdk/ServiceCalls.h"
#include "platform/ui/Slider.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/sdk/NativeServices.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Selectable.h"

namespace mtb::app {
namespace {

// A game-time wait stops after this many frames: a time scale near 0 would otherwise spin for
// hours of real frames.
constexpr long kMaxWaitFrames = 10'000'000;

// An empty pair of quotes gives a Word with empty text that still counts as an argument, so
// expect-text PATH "" checks for an empty text.
struct Word {
  std::string text;
  bool quoted = false;
};

// Splits a line into words; a quoted word may hold spaces. Nullopt with `error` on a bad quote.
std::optional<std::vector<Word>> SplitWords(std::string_view line, std::string& error) {
  std::vector<Word> words;
  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    // Parse cuts lines at the newline only, so the carriage return of a CRLF file ends up here and
    // must count as a space.
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    // Tested only where a word would begin, so level#2 stays one word.
    if (c == '#') break;  // a comment runs to the end of the line
    Word word;
    // A quote opens a quoted word only at its start; in ab"c it is an ordinary character.
    if (c == '"') {
      word.quoted = true;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        const char q = line[i++];
        if (q == '"') {
          closed = true;
          break;
        }
        // Only an escaped quote or backslash is shortened. A backslash before any other character
        // is kept, so "a\n" gives three characters: a, the backslash and n.
        if (q == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
          word.text += line[i++];
          continue;
        }
        word.text += q;
      }
      if (!closed) {
        error = "a quoted word is not closed";
        return std::nullopt;
      }
      // Without this test, "a"b would split into two words with no space between them.
      if (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
        error = "a quoted word must be followed by a space";
        return std::nullopt;
      }
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') word.text += line[i++];
    }
    words.push_back(std::move(word));
  }
  return words;
}

// Joins the words from index `from` with single spaces, so runs of spaces between unquoted words
// shrink to one, while spaces inside a quoted word survive. Gives an empty string when no words
// are left.
std::string Rest(const std::vector<Word>& words, size_t from) {
  if (words.size() == from + 1 && words[from].quoted) return words[from].text;
  std::string rest;
  for (size_t i = from; i < words.size(); ++i) rest += (i > from ? " " : "") + words[i].text;
  return rest;
}

// Accepts the two lower-case words only; True or 1 gives nullopt, which the caller turns into its
// message.
std::optional<bool> ParseFlag(const std::string& word) {
  if (word == "true") return true;
  if (word == "false") return false;
  return std::nullopt;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

const char* Bool(bool value) { return value ? "true" : "false"; }

// Stream formatting drops trailing zeros, so messages say 30 where std::to_string would say
// 30.000000.
std::string FormatSeconds(double seconds) {
  std::ostringstream text;
  text << seconds;
  return text.str();
}

}  // namespace

// framesPerSecond must be above zero, since frame counts are later worked out by dividing by
// frameSeconds_. Both streams are kept as references and must outlive the runner.
ScriptRunner::ScriptRunner(std::string source, float framesPerSecond, std::ostream& out, std::ostream& err)
    : source_(std::move(source)), frameSeconds_(1.0f / framesPerSecond), out_(out), err_(err) {}

// Keeps the failure for failedLine() and failure() as well as printing it. Parse and Run both stop
// after calling this, so what is kept is the first failure.
void ScriptRunner::Report(int line, const std::string& message) {
  failedLine_ = line;
  failure_ = message;
  err_ << source_ << ":" << line << ": " << message << "\n";
}

bool ScriptRunner::Parse(std::string_view text) {
  commands_.clear();
  failedLine_ = 0;
  failure_.clear();
  int lineNumber = 0;
  size_t start = 0;
  // The test is <= so that the empty piece after a final newline, or an empty text, still passes
  // through as a blank line; the npos test below ends the loop.
  while (start <= text.size()) {
    const size_t end = text.find('\n', start);
    const std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    ++lineNumber;
    if (auto error = ParseLine(line, lineNumber)) {
      Report(lineNumber, *error);
      // Drops the commands already read, so a Run after a failed Parse does not play the first
      // half of the script.
      commands_.clear();
      return false;
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return true;
}

// Gives nullopt both for a line that added a command and for a blank or comment line. Argument
// counts, numbers and flags are checked here and not again in RunCommand, so a new command needs
// its checks in a branch here and a case of its own there.
std::optional<std::string> ScriptRunner::ParseLine(std::string_view line, int lineNumber) {
  std::string error;
  auto parsed = SplitWords(line, error);
  if (!parsed) return error;
  const std::vector<Word>& words = *parsed;
  if (words.empty()) return std::nullopt;

  // op has no default value, so each branch below must set it before the command is stored.
  Command command;
  command.line = lineNumber;
  command.name = words[0].text;
  // Refers into command, so it must not be read once command has been moved into the list.
  const std::string& name = command.name;
  const size_t args = words.size() - 1;
  const auto usage = [&](const std::string& form) { return "usage: " + form; };

  if (name == "scene") {
    if (args != 1) return usage("scene NAME");
    command.op = Op::Scene;
    command.path = words[1].text;
  } else if (name == "wait") {
    if (args != 1) return usage("wait SECONDS");
    auto seconds = ParseNumber(words[1].text);
    if (!seconds || *seconds < 0) return "wait needs a number of seconds (0 or more), not '" + words[1].text + "'";
    command.op = Op::Wait;
    command.number = *seconds;
  } else if (name == "frames") {
    if (args != 1) return usage("frames N");
    auto frames = ParseNumber(words[1].text);
    // The floor comparison turns away values such as 2.5, and the upper limit keeps the later
    // conversion to long in range.
    if (!frames || *frames < 0 || *frames != std::floor(*frames) || *frames > 1e8)
      return "frames needs a whole number of frames (0 or more), not '" + words[1].text + "'";
    command.op = Op::Frames;
    command.number = *frames;
  } else if (name == "click" || name == "print") {
    if (args != 1) return usage(name == "click" ? "click PATH" : "print PATH");
    command.op = name == "click" ? Op::Click : Op::Print;
    command.path = words[1].text;
  } else if (name == "key") {
    if (args < 1 || args > 2) return usage("key KEY [SECONDS]");
    // The name is resolved while parsing, so an unknown key is a syntax error and not a failure
    // halfway through the run.
    auto key = KeyCodeFromName(words[1].text);
    if (!key) return "unknown key '" + words[1].text + "'";
    command.op = Op::Key;
    command.key = *key;
    if (args == 2) {
      auto seconds = ParseNumber(words[2].text);
      if (!seconds || *seconds < 0) return "key needs a number of seconds (0 or more), not '" + words[2].text + "'";
      command.number = *seconds;
      // Tells "key K 0" from "key K": number is 0 in both, but RunCommand schedules the first and
      // taps the second.
      command.hasNumber = true;
    }
  } else if (name == "answer" || name == "expect-log" || name == "expect-dialogue") {
    if (args < 1)
      return usage(name == "answer" ? "answer CAPTION" : name == "expect-log" ? "expect-log TEXT" : "expect-dialogue TITLE");
    command.op = name == "answer" ? Op::Answer : name == "expect-log" ? Op::ExpectLog : Op::ExpectDialogue;
    command.path = Rest(words, 1);
  } else if (name == "expect-text") {
    if (args < 2) return usage("expect-text PATH TEXT");
    command.op = Op::ExpectText;
    command.path = words[1].text;
    command.text = Rest(words, 2);
  } else if (name == "expect-active" || name == "expect-interactable") {
    if (args != 2) return usage(name == "expect-active" ? "expect-active PATH true|false" : "expect-interactable PATH true|false");
    auto flag = ParseFlag(words[2].text);
    if (!flag) return name + " needs true or false, not '" + words[2].text + "'";
    command.op = name == "expect-active" ? Op::ExpectActive : Op::ExpectInteractable;
    command.path = words[1].text;
    command.flag = *flag;
  } else if (name == "dump" || name == "mark" || name == "expect-quit") {
    if (args != 0) return usage(name.c_str());
    command.op = name == "dump" ? Op::Dump : name == "mark" ? Op::Mark : Op::ExpectQuit;
  } else if (name == "expect-scene") {
    if (args != 1) return usage("expect-scene NAME");
    command.op = Op::ExpectScene;
    command.path = words[1].text;
  } else if (name == "await-scene" || name == "await-active") {
    if (args < 1 || args > 2) return usage(name == "await-scene" ? "await-scene NAME [S]" : "await-active PATH[|PATH...] [S]");
    command.op = name == "await-scene" ? Op::AwaitScene : Op::AwaitActive;
    command.path = words[1].text;
    command.number = kDefaultAwaitSeconds;
    if (args == 2) {
      auto seconds = ParseNumber(words[2].text);
      // Zero is refused here, unlike in wait. The upper limit keeps the frame count worked out in
      // AwaitFrames within a long at ordinary frame rates.
      if (!seconds || *seconds <= 0 || *seconds > 1e6)
        return name + " needs a number of seconds above 0, not '" + words[2].text + "'";
      command.number = *seconds;
    }
  } else if (name == "wait-real") {
    if (args != 1) return usage("wait-real SECONDS");
    auto seconds = ParseNumber(words[1].text);
    if (!seconds || *seconds < 0 || *seconds > 1e6) return "wait-real needs a number of seconds (0 or more), not '" + words[1].text + "'";
    command.op = Op::WaitReal;
    command.number = *seconds;
  } else if (name == "timescale") {
    if (args != 1) return usage("timescale X");
    auto scale = ParseNumber(words[1].text);
    if (!scale || *scale < 0 || *scale > 100) return "timescale needs a number from 0 to 100, not '" + words[1].text + "'";
    command.op = Op::TimeScale;
    command.number = *scale;
  } else if (name == "slide") {
    if (args != 2) return usage("slide PATH VALUE");
    auto value = ParseNumber(words[2].text);
    if (!value) return "slide needs a number, not '" + words[2].text + "'";
    command.op = Op::Slide;
    command.path = words[1].text;
    command.number = *value;
  } else if (name == "autopilot") {
    if (args != 1 || (words[1].text != "on" && words[1].text != "off")) return usage("autopilot on|off");
    command.op = Op::Autopilot;
    command.flag = words[1].text == "on";
  } else if (name == "expect-call" || name == "expect-no-call") {
    if (args < 1) return usage((name + " SERVICE.OP [TEXT]").c_str());
    const std::string& target = words[1].text;
    const size_t dot = target.find('.');
    // There must be text on both sides of the first dot, so "native." and ".OpenURL" fail.
    // RunCommand splits at the same dot and relies on finding it.
    if (dot == std::string::npos || dot == 0 || dot + 1 == target.size())
      return name + " needs SERVICE.OP (as native.OpenURL or ads.ShowAds), not '" + target + "'";
    command.op = name == "expect-call" ? Op::ExpectCall : Op::ExpectNoCall;
    command.path = target;
    // Without TEXT the text stays empty, and searching for an empty string succeeds in any
    // argument, so the call then matches whatever it was given.
    if (args > 1) command.text = Rest(words, 2);
  } else if (ScriptAds::Handles(name)) {
    // The advert, consent and analytics commands (ScriptAds).
    for (const Word& word : words) command.words.push_back(word.text);
    // The words go over with the command word first and without their quoting. This branch comes
    // after the names above, so a name handled there never reaches ScriptAds.
    if (auto error = ScriptAds::Check(command.words)) return *error;
    command.op = Op::Ads;
  } else if (ScriptPromo::Handles(name)) {
    // The cross-promotion commands (ScriptPromo).
    for (const Word& word : words) command.words.push_back(word.text);
    if (auto error = ScriptPromo::Check(command.words)) return *error;
    command.op = Op::Promo;
  } else if (name == "screenshot") {
    if (args != 1) return usage("screenshot FILE");
    command.op = Op::Screenshot;
    command.path = words[1].text;
  } else {
    return "unknown command '" + name + "'";
  }
  commands_.push_back(std::move(command));
  return std::nullopt;
}

// The engine goes first, so the autopilot and then afterFrame act on the state this frame left
// behind. The step has a fixed length, which makes the number of frames for a given real time
// predictable.
void ScriptRunner::Frame() {
  Engine::Current().Frame(frameSeconds_);
  ++framesRun_;
  autopilot_.Follow();
  if (afterFrame) afterFrame();
}

// The starting points are taken before the first command, so earlier log lines and service calls
// do not count for the checks. commands_ is left alone, so the same script can be run again, while
// framesRun_ keeps adding up over runs.
ScriptRunner::ExitCode ScriptRunner::Run() {
  logStart_ = Log::NextSerial();
  markedCalls_ = ServiceCalls::Recorded();
  failedLine_ = 0;
  failure_.clear();
  sceneChanges_.clear();
  // The listener captures this and is registered under the same pointer, which is how it is taken
  // off again after the loop.
  SceneManager::activeSceneChanged().Add(this, [this](Scene, Scene next) {
    sceneChanges_.push_back({next.name, Time::realtimeAsDouble()});
  });
  ExitCode code = kOk;
  for (const Command& command : commands_) {
    const std::string failure = RunCommand(command);
    if (!failure.empty()) {
      Report(command.line, failure);
      code = kFailed;
      // Leaves the loop instead of returning, so that the listener is still removed below.
      break;
    }
  }
  SceneManager::activeSceneChanged().Remove(this);
  return code;
}

ScriptRunner::ExitCode ScriptRunner::Execute(std::string_view text) { return Parse(text) ? Run() : kSyntaxError; }

std::string ScriptRunner::AwaitFrames(const Command& c, const std::function<bool()>& done) {
  // The small subtraction absorbs rounding in the float frame length: 0.5 s at 50 frames a second
  // divides to about 25.0000006, which gives 25 frames and not 26.
  const long limit = static_cast<long>(std::ceil(c.number / frameSeconds_ - 1e-6));
  // The condition is tested before each frame and once more after the last. One that already holds
  // costs no frame, and one that comes true in the final frame still passes.
  for (long i = 0; !done(); ++i) {
    if (i >= limit) {
      const std::string scene = SceneManager::GetActiveScene().name;
      return c.name + ": " + Quoted(c.path) + " did not come within " + FormatSeconds(c.number) +
             " s of real time (the scene is " + Quoted(scene) + ")";
    }
    Frame();
  }
  return {};
}

std::string ScriptRunner::RunCommand(const Command& c) {
  // Looks up c.path, stores the result in the caller's pointer and returns an empty string, or a
  // message naming the command when nothing was found.
  const auto find = [&](GameObject*& object) -> std::string {
    object = SceneQuery::Find(c.path);
    return object ? std::string() : c.name + ": no object '" + c.path + "' in the scene";
  };
  GameObject* object = nullptr;

  switch (c.op) {
    case Op::Scene: {
      // Scene names are checked only now, so a wrong one ends the run with kFailed and not with
      // kSyntaxError.
      if (!SceneManager::IsRegistered(c.path)) {
        std::string known;
        for (const std::string& n : SceneManager::RegisteredNames()) known += (known.empty() ? "" : ", ") + n;
        return "scene: no scene named '" + c.path + "' (registered: " + (known.empty() ? "none" : known) + ")";
      }
      SceneManager::LoadScene(c.path);
      Frame();  // the load happens at the end of this frame
      Frame();  // the new scene's first frame
      return {};
    }
    case Op::Wait: {
      // The target is a point in game time, so at a time scale of 0.5 the wait takes about twice
      // as many frames. The tiny subtraction keeps rounding from costing an extra frame, and wait
      // 0 runs none.
      const double target = Time::timeAsDouble() + c.number - 1e-9;
      long frames = 0;
      while (Time::timeAsDouble() < target) {
        // Tested on each pass because a frame may itself stop the clock; otherwise the loop would
        // spin until kMaxWaitFrames.
        if (Time::timeScale() <= 0.0f) return "wait: the game's time scale is 0, so game time does not pass";
        if (++frames > kMaxWaitFrames) return "wait: game time passes too slowly (time scale " + std::to_string(Time::timeScale()) + ")";
        Frame();
      }
      return {};
    }
    case Op::Frames:
      for (long i = 0; i < static_cast<long>(c.number); ++i) Frame();
      return {};
    case Op::Click: {
      if (auto missing = find(object); !missing.empty()) return missing;
      if (!EventSystem::Press(object))
        return "click: '" + c.path + "' cannot be clicked (it is inactive, a group lets the pointer through it, or nothing on it takes clicks)";
      // Gives the game a frame to react before the next command looks at it.
      Frame();
      return {};
    }
    case Op::Key: {
      ScriptedInput& input = Input::Scripted();
      // No frame runs here. The key is played out by the frames of later commands, so a script
      // needs a wait or similar after it.
      if (c.hasNumber) input.Schedule(Time::timeAsDouble(), c.key, c.number);
      else input.Tap(c.key);
      return {};
    }
    case Op::Answer: {
      std::string error;
      if (!NativeServices::AnswerDialogue(c.path, &error)) return "answer: " + error;
      Frame();
      return {};
    }
    case Op::ExpectDialogue: {
      const std::vector<NativeDialogue> open = NativeServices::OpenDialogues();
      // The last dialogue in the list is the front one. With none open the title becomes "none",
      // which lets expect-dialogue none pass.
      const std::string front = open.empty() ? "none" : open.back().title;
      if (front != c.path) {
        // Needs its own message, since there is no last element to quote from an empty list.
        if (open.empty()) return "expect-dialogue: expected " + Quoted(c.path) + " but no native dialogue is open";
        return "expect-dialogue: expected " + Quoted(c.path) + " but the front dialogue is " + Quoted(front) +
               " (" + Quoted(open.back().message) + ")";
      }
      return {};
    }
    case Op::ExpectText: {
      if (auto missing = find(object); !missing.empty()) return missing;
      const std::string* text = SceneQuery::TextOf(object);
      // An object without text is a different failure from one whose text is empty.
      if (!text) return "expect-text: '" + c.path + "' has no text";
      if (*text != c.text) return "expect-text " + c.path + ": expected " + Quoted(c.text) + " but the text is " + Quoted(*text);
      return {};
    }
    case Op::ExpectActive: {
      // A missing object fails even when false is expected; it does not count as inactive.
      if (auto missing = find(object); !missing.empty()) return missing;
      if (object->activeInHierarchy() != c.flag)
        return "expect-active " + c.path + ": expected " + Bool(c.flag) + " but it is " + Bool(object->activeInHierarchy());
      return {};
    }
    case Op::ExpectInteractable: {
      if (auto missing = find(object); !missing.empty()) return missing;
      const auto* control = object->GetComponent<Selectable>();
      if (!control) return "expect-interactable: '" + c.path + "' has no control";
      if (control->IsInteractable() != c.flag)
        return "expect-interactable " + c.path + ": expected " + Bool(c.flag) + " but it is " + Bool(control->IsInteractable());
      return {};
    }
    case Op::Screenshot: {
      // Calling an empty std::function would throw, so the missing window is reported as an
      // ordinary failure.
      if (!screenshot) return "screenshot: there is no window (run the script with mtb play --script)";
      std::string error;
      if (!screenshot(c.path, error)) return "screenshot: " + error;
      return {};
    }
    case Op::ExpectLog:
      // Searches from the start of the run. mark does not move this point; it only affects the
      // call checks.
      if (!Log::Contains(c.path, logStart_)) return "expect-log: no log line containing " + Quoted(c.path) + " since the script started";
      return {};
    case Op::Print: {
      if (auto missing = find(object); !missing.empty()) return missing;
      // The replace handler puts a substitute character where a string holds invalid UTF-8; the
      // default one would throw. An indent of -1 keeps the object on one line.
      out_ << SceneQuery::Describe(object, false).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
           << "\n";
      return {};
    }
    case Op::Dump:
      out_ << SceneQuery::DumpScenes().dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
      return {};
    case Op::ExpectScene: {
      const std::string active = SceneManager::GetActiveScene().name;
      if (active != c.path) return "expect-scene: expected " + Quoted(c.path) + " but the active scene is " + Quoted(active);
      return {};
    }
    case Op::AwaitScene:
      return AwaitFrames(c, [&] { return SceneManager::GetActiveScene().name == c.path; });
    case Op::AwaitActive: {
      std::vector<std::string> paths;
      // Cuts the path at each bar: "Win|Lose" gives "Win" with the bar at 3, then "Lose" from 4,
      // where no further bar ends the loop.
      for (size_t start = 0;;) {
        const size_t bar = c.path.find('|', start);
        paths.push_back(c.path.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
      }
      return AwaitFrames(c, [&] {
        // The paths are looked up again for each test, because an object may appear only later.
        // One that is not there counts as not active, so a misspelled path shows up as a timeout.
        for (const std::string& path : paths)
          if (GameObject* found = SceneQuery::Find(path); found && found->activeInHierarchy()) return true;
        return false;
      });
    }
    case Op::WaitReal: {
      // Rounds as AwaitFrames does and counts frames without reading game time, so a time scale of
      // 0 does not hold it up: 2 s at 60 frames a second is 120 frames.
      const long frames = static_cast<long>(std::ceil(c.number / frameSeconds_ - 1e-6));
      for (long i = 0; i < frames; ++i) Frame();
      return {};
    }
    case Op::TimeScale:
      // Stays in force for the commands that follow; the runner does not put the old scale back at
      // the end.
      Time::SetTimeScale(static_cast<float>(c.number));
      return {};
    case Op::Slide: {
      if (auto missing = find(object); !missing.empty()) return missing;
      auto* slider = object->GetComponent<Slider>();
      if (!slider) return "slide: '" + c.path + "' has no slider";
      // The value is set directly and not through a pointer press, so this test has to turn down a
      // control the player could not move.
      if (!object->activeInHierarchy() || !slider->IsInteractable()) return "slide: '" + c.path + "' cannot be moved (inactive or not interactable)";
      slider->SetValue(static_cast<float>(c.number));
      Frame();
      return {};
    }
    case Op::Autopilot:
      autopilot_.SetOn(c.flag);
      return {};
    case Op::Mark:
      markedCalls_ = ServiceCalls::Recorded();
      return {};
    case Op::ExpectCall:
    case Op::ExpectNoCall: {
      const size_t dot = c.path.find('.');
      const std::string service = c.path.substr(0, dot);
      const std::string op = c.path.substr(dot + 1);
      const std::vector<ServiceCall>& calls = ServiceCalls::All();
      std::string seen;
      bool found = false;
      // markedCalls_ counts calls since recording began, while the list holds only those not yet
      // dropped, so the mark is turned into an index. A mark of 120 with 100 dropped starts at 20;
      // with 150 dropped it starts at 0.
      const size_t first = markedCalls_ > ServiceCalls::Dropped() ? markedCalls_ - ServiceCalls::Dropped() : 0;
      // The min keeps the start within the list when the mark lies beyond its end.
      for (size_t i = std::min(first, calls.size()); i < calls.size(); ++i) {
        const ServiceCall& call = calls[i];
        if (call.service != service) continue;
        if (call.op == op && call.arg.find(c.text) != std::string::npos) found = true;
        // Collects the service's calls for the failure message, which is why the loop goes on
        // after a match. The length is tested before adding, so the last entry may run past 400
        // characters.
        if (seen.size() < 400) seen += (seen.empty() ? "" : ", ") + call.op + (call.arg.empty() ? "" : " " + Quoted(call.arg));
      }
      const std::string what = c.path + (c.text.empty() ? "" : " with " + Quoted(c.text));
      if (c.op == Op::ExpectCall && !found)
        return "expect-call: no call " + what + " (" + service + " calls: " + (seen.empty() ? "none" : seen) + ")";
      if (c.op == Op::ExpectNoCall && found) return "expect-no-call: the game called " + what;
      return {};
    }
    case Op::ExpectQuit:
      // Only reads the request. The runner does not stop for it, so commands after a quit still
      // run.
      if (!Application::quitRequested()) return "expect-quit: the game has not asked to quit";
      return {};
    case Op::Promo:
      // The callback takes the length of each frame from ScriptPromo in place of frameSeconds_,
      // and counts it in framesRun_.
      return ScriptPromo::Run(c.words, [this](float realSeconds) {
        Engine::Current().Frame(realSeconds);
        ++framesRun_;
      });
    case Op::Ads:
      // logStart_ goes along so that log checks made there can use the same starting point as
      // expect-log.
      return ads_.Run(c.words, [this](float realSeconds) {
        Engine::Current().Frame(realSeconds);
        ++framesRun_;
        autopilot_.Follow();
      }, logStart_);
  }
  return "unknown command";
}

}  // namespace mtb::app
