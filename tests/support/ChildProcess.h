#pragma once
#include <chrono>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <sys/types.h>

namespace mtb::test {

// A copy of this test program that runs one test of its own (usually a DISABLED_ one, so the
// normal run skips it), with a pipe on which the child reports lines of progress. Soak tests use
// it to kill a process that is in the middle of real work.
class ChildProcess {
 public:
  using Environment = std::vector<std::pair<std::string, std::string>>;

  // Starts "<this program> --gtest_filter=<test>" with `environment` added; pid() is -1 on failure.
  ChildProcess(const std::string& test, const Environment& environment);
  ~ChildProcess();  // kills and reaps a child still running
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  // Lines reported since the last call; waits up to `wait` for at least one.
  std::vector<std::string> Reports(std::chrono::milliseconds wait);
  // SIGKILL, reap, and return the lines it reported before it died.
  std::vector<std::string> Kill();
  // Waits for the child to end by itself; its exit status, or -1 when it was killed.
  int Wait();

  // In the child: one line for the parent (no-op when not started as a ChildProcess).
  static void Report(std::string_view line);

 private:
  std::vector<std::string> TakeLines();
  pid_t pid_ = -1;
  int reports_ = -1;
  std::string partial_;
};

}  // namespace mtb::test
