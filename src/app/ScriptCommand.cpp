#include "app/ScriptCommand.h"

#include <cstdio>
#include <iostream>
#include <iterator>
#include <sstream>

#include "app/ScriptRunner.h"
#include "content/RegisterContent.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/storage/FileIO.h"

namespace mtb::app {

int RunScript(const CommandArgs& args) {
  const std::string& file = args.positional()[0];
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
      return 1;
    }
    text = std::move(*read);
  }

  ScriptRunner runner(source, args.common.framesPerSecond, std::cout, std::cerr);
  if (!runner.Parse(text)) return ScriptRunner::kSyntaxError;

  RegisterAllContent();
  EngineSettings settings;
  settings.randomSeed = args.common.seed;
  Engine engine(settings);
  const ScriptRunner::ExitCode code = runner.Run();
  std::cout.flush();
  if (code == ScriptRunner::kOk)
    std::fprintf(stderr, "script: %zu commands, %d frames, %.2f s of game time\n", runner.commandCount(),
                 runner.framesRun(), static_cast<double>(Time::time()));
  return code;
}

}  // namespace mtb::app
