/*
 * Runs one script from a file or standard input and turns the outcome into an exit code. The text
 * is read and parsed first; only then are the content registered and the engine created for the
 * runner to work in. With --json a summary is printed on each way out, including those where no
 * engine exists.
 */
#include "app/ScriptCommand.h"

#include <cstdio>
#include <iostream>
#include <iterator>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/ScriptRunner.h"
#include "content/RegisterContent.h"
#include "platform/core/Engine.h"
#include "platform/core/Application.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/sdk/ServiceCalls.h"
#include "platform/storage/FileIO.h"

namespace mtb::app {

namespace {

// The last line of `mtb script --json`: how the script ended and what the game did on the way.
// Without a runner (the script could not be read) only the error is filled in.
void PrintSummary(const ScriptRunner* runner, ScriptRunner::ExitCode code, const std::string& error = {}) {
  nlohmann::ordered_json summary = nlohmann::ordered_json::object();
  summary["ok"] = code == ScriptRunner::kOk;
  summary["line"] = runner ? runner->failedLine() : 0;
  summary["error"] = runner ? runner->failure() : error;
  // No engine exists when reading or parsing failed; the scene is then empty, the list of calls is
  // empty and quit is false.
  Engine* engine = Engine::TryCurrent();
  summary["scene"] = engine ? SceneManager::GetActiveScene().name : "";
  nlohmann::ordered_json scenes = nlohmann::ordered_json::array();
  if (runner)
    for (const ScriptRunner::SceneChange& change : runner->sceneChanges())
      scenes.push_back({{"name", change.name}, {"t", change.realTime}});
  summary["scenes"] = std::move(scenes);
  nlohmann::ordered_json calls = nlohmann::ordered_json::array();
  if (engine)
    for (const ServiceCall& call : ServiceCalls::All())
      calls.push_back({{"service", call.service}, {"op", call.op}, {"arg", call.arg}, {"scene", call.scene}, {"t", call.realTime}});
  summary["calls"] = std::move(calls);
  summary["quit"] = engine && Application::quitRequested();
  // An indent of -1 keeps the summary on one line. The replace handler substitutes invalid UTF-8,
  // where the default handler would throw.
  std::cout << summary.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
}

}  // namespace

int RunScript(const CommandArgs& args) {
  const std::string& file = args.positional()[0];
  const bool json = args.Has("json");
  std::string text;
  std::string source = file;
  if (file == "-") {
    text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    source = "<stdin>";
  } else {
    std::string error;
    auto read = FileIO::Read(file, &error);
    if (!read) {
      std::fprintf(stderr, "mtb script: %s\n", error.c_str());
      if (json) PrintSummary(nullptr, ScriptRunner::kFailed, error);
      return 1;
    }
    text = std::move(*read);
  }

  ScriptRunner runner(source, args.common.framesPerSecond, std::cout, std::cerr);
  // Parsing the whole text before the engine exists means a syntax error on the last line still
  // stops the first from running.
  if (!runner.Parse(text)) {
    if (json) PrintSummary(&runner, ScriptRunner::kSyntaxError);
    return ScriptRunner::kSyntaxError;
  }

  RegisterAllContent();
  EngineSettings settings;
  settings.randomSeed = args.common.seed;
  // Stays alive until the function returns, since the summary and the closing statistics read the
  // scene and the clocks after the run.
  Engine engine(settings);
  const ScriptRunner::ExitCode code = runner.Run();
  if (json) PrintSummary(&runner, code);
  std::cout.flush();
  // The statistics go to stderr, which leaves the JSON summary as the last line on stdout.
  if (code == ScriptRunner::kOk)
    std::fprintf(stderr, "script: %zu commands, %d frames, %.2f s of game time, %.2f s of real time\n",
                 runner.commandCount(), runner.framesRun(), static_cast<double>(Time::time()), Time::realtimeAsDouble());
  return code;
}

}  // namespace mtb::app
