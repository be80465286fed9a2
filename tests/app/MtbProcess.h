#pragma once
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

namespace mtb::test {

// The built `mtb` program run as its own process, so a crash or a hang shows as such instead of
// taking the test program down with it.
struct ProcessResult {
  int exitCode = -1;        // -1 when it did not exit normally
  int signal = 0;           // the signal that ended it, 0 if none
  bool timedOut = false;    // killed after the time limit
  std::string out;
  std::string err;
};

class MtbProcess {
 public:
  using Environment = std::vector<std::pair<std::string, std::string>>;  // added or replaced; "" value unsets

  explicit MtbProcess(std::vector<std::string> arguments, Environment environment = {});
  ~MtbProcess();
  MtbProcess(const MtbProcess&) = delete;
  MtbProcess& operator=(const MtbProcess&) = delete;

  bool started() const { return pid_ > 0; }
  // Waits for the end (SIGKILL after `limit`) and collects the output.
  ProcessResult Finish(std::chrono::milliseconds limit = std::chrono::seconds(60));

  static ProcessResult Run(std::vector<std::string> arguments, Environment environment = {},
                           std::chrono::milliseconds limit = std::chrono::seconds(60));

 private:
  pid_t pid_ = -1;
  std::string outFile_, errFile_;
};

}  // namespace mtb::test
