/*
 * Starts the built mtb program as a child process, collects its output in two temporary files and
 * waits for it with a time limit. Files take any amount of output, where a full pipe would block a
 * child that nobody reads. A positive pid_ means a child still to be waited for: Finish clears it
 * once the child is gone, and the destructor kills one that is left.
 */
#include "MtbProcess.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace mtb::test {
namespace {
std::string ReadAll(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
}  // namespace

MtbProcess::MtbProcess(std::vector<std::string> arguments, Environment environment) {
  static std::atomic<int> counter{0};
  // The process id separates test programs running side by side, and the counter separates
  // children of one program.
  const std::string stem = (std::filesystem::temp_directory_path() /
                            ("mtb-process-" + std::to_string(::getpid()) + "-" + std::to_string(counter++)))
                               .string();
  outFile_ = stem + ".out";
  errFile_ = stem + ".err";

  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string key = entry.substr(0, entry.find('='));
    bool replaced = false;
    // Drops inherited entries that are about to be set again, since a name listed twice leaves it
    // open which value the child sees.
    for (const auto& [k, v] : environment) replaced = replaced || k == key;
    if (!replaced) env.push_back(entry);
  }
  // An empty value removes the variable: the inherited entry is already gone and none is added.
  for (const auto& [key, value] : environment)
    if (!value.empty()) env.push_back(key + "=" + value);
  // These pointers lead into the strings of env, which must not change until the spawn.
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  std::string program = MTB_BINARY_DIR "/mtb";
  arguments.insert(arguments.begin(), program);
  std::vector<char*> argv;
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  // posix_spawn returns 0 on success, and pid_ is set only then.
  if (::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0) pid_ = pid;
  posix_spawn_file_actions_destroy(&actions);
}

MtbProcess::~MtbProcess() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  // The error_code form does not throw when a file was never created.
  std::error_code ec;
  std::filesystem::remove(outFile_, ec);
  std::filesystem::remove(errFile_, ec);
}

ProcessResult MtbProcess::Finish(std::chrono::milliseconds limit) {
  ProcessResult result;
  if (pid_ <= 0) return result;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  for (;;) {
    // WNOHANG gives 0 while the child is still running, which leads on to the deadline check.
    const pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == pid_) break;
    if (done < 0 && errno != EINTR) return result;
    if (std::chrono::steady_clock::now() > deadline) {
      // A child killed here also reports signal 9 below, so timedOut is what tells a hang from a
      // crash.
      result.timedOut = true;
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // The system may give the number to another process, which the destructor would then kill.
  pid_ = -1;
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  result.out = ReadAll(outFile_);
  result.err = ReadAll(errFile_);
  return result;
}

ProcessResult MtbProcess::Run(std::vector<std::string> arguments, Environment environment,
                              std::chrono::milliseconds limit) {
  MtbProcess process(std::move(arguments), std::move(environment));
  return process.Finish(limit);
}

}  // namespace mtb::test
