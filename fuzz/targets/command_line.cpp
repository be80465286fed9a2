// The words of an `mtb` command line (NUL-separated in the input), read with every command's
// options: they parse or give a usage error, nothing else.
#include <exception>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "app/CommandLine.h"
#include "app/Commands.h"

using namespace mtb;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Prepare();
  std::vector<std::string> words(1);
  for (char c : fuzz::Text(data, size)) {
    if (c == '\0') words.emplace_back();
    else words.back() += c;
  }
  for (const app::CommandSpec& command : app::AllCommands()) {
    try {
      const app::CommandArgs args = app::CommandArgs::Parse(words, command.options);
      MTB_FUZZ_CHECK(args.common.framesPerSecond >= 1 && args.common.framesPerSecond <= 1000);
    } catch (const app::UsageError& e) {
      MTB_FUZZ_CHECK(*e.what() != '\0');
    }
  }
  return 0;
}
