#pragma once
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/Commands.h"

namespace mtb::test {

struct CommandResult {
  int exitCode;
  std::string out;
  std::string err;
};

// Runs `mtb <words>` in this process, as the program's main would, and captures its output.
inline CommandResult RunMtb(std::vector<std::string> words) {
  words.insert(words.begin(), "mtb");
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  const int code = app::Main(static_cast<int>(argv.size()), argv.data());
  CommandResult result{code, ::testing::internal::GetCapturedStdout(), ::testing::internal::GetCapturedStderr()};
  return result;
}

}  // namespace mtb::test
