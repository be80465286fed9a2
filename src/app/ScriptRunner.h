#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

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
//   screenshot FILE            save the window as a PNG (mtb play --script only)
//
// PATH is an object name or a slash path from a root ("Canvas/Menu/Play"). Words are separated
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

 private:
  enum class Op { Scene, Wait, Frames, Click, Key, Answer, ExpectDialogue, ExpectText, ExpectActive, ExpectInteractable, ExpectLog, Print, Dump, Screenshot };
  struct Command {
    Op op;
    int line;
    std::string name;  // the command word, for messages
    std::string path;  // PATH, NAME, TEXT or CAPTION
    std::string text;  // TEXT of expect-text
    double number = 0;
    bool flag = false;
    KeyCode key = KeyCode::None;
    bool hasNumber = false;
  };

  std::optional<std::string> ParseLine(std::string_view line, int lineNumber);
  // Empty when the command succeeded, else why not.
  std::string RunCommand(const Command& command);
  void Frame();
  void Report(int line, const std::string& message);

  std::string source_;
  float frameSeconds_;
  std::ostream& out_;
  std::ostream& err_;
  std::vector<Command> commands_;
  uint64_t logStart_ = 0;
  int framesRun_ = 0;
};

}  // namespace mtb::app
