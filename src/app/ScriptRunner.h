#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/ScriptAds.h"
#include "app/ScriptAutopilot.h"
#include "platform/input/KeyCode.h"

namespace mtb::app {

// The `mtb script` language: one command a line, driving the current engine headless.
//
//   scene NAME                 load a registered scene and run its first frame
//   wait SECONDS               run frames until SECONDS of game time have passed
//   frames N                   run N frames
//   click PATH                 pointer down, up and click on that object's control, then a frame
//   key KEY [SECONDS]          press KEY at the next frame, for SECONDS of game time (one frame
//                              without); the script goes on at once, so keys can overlap
//   answer CAPTION             press the button CAPTION of the front native dialogue (alert,
//                              share sheet), then a frame
//   expect-dialogue TITLE      the front native dialogue has the title TITLE ("none": no dialogue
//                              is open)
//   expect-text PATH TEXT      the object's text is exactly TEXT
//   expect-active PATH true|false
//   expect-interactable PATH true|false
//   expect-log TEXT            a log line containing TEXT appeared since the script started
//   print PATH                 the object as JSON on standard output
//   dump                       the scene tree as JSON on standard output
//   ads, kit, tg, placement, pause, resume, wait-web, expect-log-count, expect
//                              the advert, consent and analytics commands (ScriptAds.h)
//   promo sync [OPTIONS], promo show KIND, expect-events TEXT N
//                              the cross-promotion commands (ScriptPromo.h)
//   expect-scene NAME          the active scene is NAME
//   await-scene NAME [S]       run frames until NAME is the active scene, at most S seconds of
//                              real time (30 without)
//   await-active PATH[|PATH…] [S]  run frames until one of the objects is active (at most S s)
//   wait-real SECONDS          run frames until SECONDS of real time have passed (a paused game
//                              still changes scenes: fades run on real time)
//   timescale X                set the game's time scale
//   slide PATH VALUE           move the object's slider to VALUE (its listeners run), then a frame
//   autopilot on|off           the race's autopilot rides the player's bike, in every race to come
//   mark                       expect-call and expect-no-call look at the calls from here on
//   expect-call SERVICE.OP [TEXT]     the game called SERVICE's OP (an argument containing TEXT)
//   expect-no-call SERVICE.OP [TEXT]  … and did not; services are "native" (Alert, Share,
//                              ReviewPrompt, OpenURL, ScheduleNotification, …) and "ads"
//   expect-quit                the game asked to quit
//   print PATH                 the object as one JSON line on standard output: name, path,
//                              active and, where present, text, textEnabled, interactable,
//                              sprite, fillAmount, value, isOn
//   dump                       the scene tree as JSON on standard output (the same per object,
//                              with children)
//   screenshot FILE            save the window as a PNG (mtb play --script only)
//
// Real time in a headless run is the sum of the frame times, never the wall clock.
//
// PATH is an object name or a slash path that may start at any object ("LevelFailed/ButtonRetry";
// each later name is a child, or failing that a descendant, of the one before). Words are separated
// by spaces; a word in double quotes may hold spaces (\" and \\ inside). TEXT, TITLE and CAPTION are the
// rest of the line, words joined by one space, or one quoted word to keep spacing exactly. A `#`
// at the start of a word outside quotes begins a comment.
class ScriptRunner {
 public:
  enum ExitCode { kOk = 0, kFailed = 1, kSyntaxError = 2 };

  // `source` names the script in messages ("<stdin>" for standard input).
  ScriptRunner(std::string source, float framesPerSecond, std::ostream& out, std::ostream& err);

  // Checks the whole script before anything runs. False (with the first error on `err`, as
  // "SOURCE:LINE: ...") on a syntax error.
  bool Parse(std::string_view text);
  // Runs the parsed commands on the current engine; stops at the first failure.
  ExitCode Run();
  // Parse and Run.
  ExitCode Execute(std::string_view text);

  // Run after every frame the script runs (a window shows it); and what saves a screenshot
  // (empty when there is no window: the command then fails).
  std::function<void()> afterFrame;
  std::function<bool(const std::string& file, std::string& error)> screenshot;

  int framesRun() const { return framesRun_; }
  size_t commandCount() const { return commands_.size(); }

  // How the last Parse or Run ended: the line and message of the first failure (0 and "" when
  // none), and every change of the active scene, with the real time it happened at.
  struct SceneChange {
    std::string name;
    double realTime;
  };
  int failedLine() const { return failedLine_; }
  const std::string& failure() const { return failure_; }
  const std::vector<SceneChange>& sceneChanges() const { return sceneChanges_; }

  static constexpr double kDefaultAwaitSeconds = 30;

 private:
  enum class Op {
    Scene, Wait, Frames, Click, Key, Answer, ExpectDialogue, ExpectText, ExpectActive, ExpectInteractable, ExpectLog,
    Print, Dump, ExpectScene, AwaitScene, AwaitActive, WaitReal, TimeScale, Slide, Autopilot, Mark, ExpectCall,
    ExpectNoCall, ExpectQuit, Ads, Promo, Screenshot
  };
  struct Command {
    Op op;
    int line;
    std::string name;  // the command word, for messages
    std::string path;  // PATH, NAME, TEXT or CAPTION
    std::string text;  // TEXT of expect-text and expect-call
    double number = 0;
    bool flag = false;
    KeyCode key = KeyCode::None;
    bool hasNumber = false;
    std::vector<std::string> words;  // the whole line, for ScriptAds
  };

  std::optional<std::string> ParseLine(std::string_view line, int lineNumber);
  // Empty when the command succeeded, else why not.
  std::string RunCommand(const Command& command);
  void Frame();
  // Runs frames until `done` holds, for at most the command's seconds of real time.
  std::string AwaitFrames(const Command& c, const std::function<bool()>& done);
  void Report(int line, const std::string& message);

  std::string source_;
  float frameSeconds_;
  std::ostream& out_;
  std::ostream& err_;
  std::vector<Command> commands_;
  ScriptAds ads_;
  uint64_t logStart_ = 0;
  int framesRun_ = 0;
  size_t markedCalls_ = 0;
  int failedLine_ = 0;
  std::string failure_;
  std::vector<SceneChange> sceneChanges_;
  ScriptAutopilot autopilot_;
};

}  // namespace mtb::app
