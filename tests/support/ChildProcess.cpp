/*
 * Runs this same program again for a single test and carries lines back through a pipe. The
 * constructor gives the child the write end under a fixed descriptor number and names that number
 * in an environment variable, where Report finds it. In the parent, Reports gathers bytes in
 * partial_ and TakeLines cuts out the finished lines. Kill and Wait both reap the child and reset
 * pid_, so a later call returns at once.
 */
#include "support/ChildProcess.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace mtb::test {
namespace {
constexpr int kReportFd = 3;
constexpr const char* kReportVariable = "MTB_CHILD_REPORT_FD";
}  // namespace

ChildProcess::ChildProcess(const std::string& test, const Environment& environment) {
  int fds[2];
  // Close-on-exec keeps the original ends out of the child. The copy made by dup2 below does not
  // carry the flag, so it stays open there.
  if (::pipe2(fds, O_CLOEXEC) != 0) return;
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  for (const auto& [key, value] : environment) env.push_back(key + "=" + value);
  env.push_back(std::string(kReportVariable) + "=" + std::to_string(kReportFd));
  std::vector<char*> envp;
  // These pointers lead into the strings of env, so env must not change until the spawn is done.
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  std::string self = "/proc/self/exe";
  std::string filter = "--gtest_filter=" + test;
  std::string disabled = "--gtest_also_run_disabled_tests";
  char* argv[] = {self.data(), filter.data(), disabled.data(), nullptr};

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], kReportFd);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int spawned = ::posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (spawned != 0) {
    ::close(fds[0]);
    return;
  }
  pid_ = pid;
  reports_ = fds[0];
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0) Kill();
  if (reports_ >= 0) ::close(reports_);
}

std::vector<std::string> ChildProcess::TakeLines() {
  std::vector<std::string> lines;
  size_t start = 0;
  // With "a\nb\nc" this returns "a" and "b" and keeps "c" until its newline arrives.
  for (size_t end; (end = partial_.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(partial_.substr(start, end - start));
  partial_.erase(0, start);
  return lines;
}

std::vector<std::string> ChildProcess::Reports(std::chrono::milliseconds wait) {
  std::vector<std::string> lines;
  const auto deadline = std::chrono::steady_clock::now() + wait;
  while (reports_ >= 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd p{reports_, POLLIN, 0};
    // Waits for the time left while there is no complete line, then polls with 0 to drain what is
    // already there. A negative timeout would block without end, hence the clamp to 0.
    const int ready = ::poll(&p, 1, lines.empty() ? static_cast<int>(std::max<long long>(0, left.count())) : 0);
    if (ready <= 0) break;
    char buffer[4096];
    const ssize_t n = ::read(reports_, buffer, sizeof buffer);
    if (n <= 0) break;  // the child closed its end (it ended)
    partial_.append(buffer, static_cast<size_t>(n));
    for (std::string& line : TakeLines()) lines.push_back(std::move(line));
  }
  return lines;
}

std::vector<std::string> ChildProcess::Kill() {
  if (pid_ <= 0) return {};
  ::kill(pid_, SIGKILL);
  int status = 0;
  // A signal can interrupt the wait, so it is repeated until the child is reaped.
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  // Everything the child wrote before it died is still in the pipe.
  return Reports(std::chrono::milliseconds(0));
}

// Reads nothing from the pipe; Reports can still collect the lines afterwards.
int ChildProcess::Wait() {
  if (pid_ <= 0) return -1;
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void ChildProcess::Report(std::string_view line) {
  const char* fd = std::getenv(kReportVariable);
  if (!fd) return;
  std::string text(line);
  text += '\n';
  // One write of a short line to a pipe is atomic, so the parent never reads half a report.
  [[maybe_unused]] const ssize_t written = ::write(std::atoi(fd), text.data(), text.size());
}

}  // namespace mtb::test
