// The deployment of docs/product-server.md: nginx on loopback serves the media files itself and
// proxies the game's requests to two mtb-server processes; `mtb promo sync` runs through it.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "AppTestSupport.h"
#include "SampleData.h"
#include "support/EngineTest.h"

extern char** environ;

namespace mtb::test {
namespace {
namespace fs = std::filesystem;

// A child process this test started, stopped (SIGTERM, then waited for) when it goes.
class Child {
 public:
  // argv is taken by value because posix_spawn wants writable char pointers. The entries of args
  // point into those strings, which live until the constructor returns, and the list has to end in
  // a null pointer. args[0] is used as a path with no PATH search, so callers pass the program's
  // full path.
  Child(std::vector<std::string> argv, bool captureStdout) {
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int pipeFds[2] = {-1, -1};
    if (captureStdout && ::pipe(pipeFds) == 0) {
      // In the child the pipe's write end becomes stdout, and the read end, which belongs to the
      // parent, is closed. The actions run in the order they were added.
      posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
      posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    }
    // posix_spawn returns an error number instead of setting errno. After a failure pid_ goes back
    // to -1, which started() and the destructor take as "no child".
    if (posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its copy of the write end. If it stayed open, FirstLine would wait
    // forever on a child that exits without writing a line, since the pipe would never report its
    // end.
    if (pipeFds[1] >= 0) ::close(pipeFds[1]);
    // Stays -1 when stdout is not captured, and FirstLine then returns an empty string.
    out_ = pipeFds[0];
  }
  // Blocks until the child has exited, so no zombie is left and nothing still uses its files or
  // port afterwards. A child that never started is skipped: kill with pid -1 would signal every
  // process this user may signal.
  ~Child() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
    if (out_ >= 0) ::close(out_);
  }
  bool started() const { return pid_ > 0; }
  // The first line the child wrote.
  std::string FirstLine() {
    // One byte is read at a time so that nothing past the newline is taken from the pipe. The call
    // blocks until a newline or the end of the pipe, and the newline itself is dropped.
    std::string line;
    char c;
    while (out_ >= 0 && ::read(out_, &c, 1) == 1 && c != '\n') line.push_back(c);
    return line;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
};

// Binding with sin_port left at zero makes the kernel choose an unused loopback port, which
// getsockname then reads back. The socket is closed before returning so that nginx can bind the
// number, which goes from network to host byte order.
int FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

// Tells whether something listens on the loopback port by opening a connection and closing it at
// once. No request is sent.
bool Accepts(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return ok;
}

// The search goes on behind the inserted value, so a value that contains the field is not expanded
// again. Replacing "a" with "aa" in "a" gives "aa": the next search starts at 2, the end of the
// text.
std::string Replace(std::string text, const std::string& field, const std::string& value) {
  for (size_t at = text.find(field); at != std::string::npos; at = text.find(field, at + value.size()))
    text.replace(at, field.size(), value);
  return text;
}

// A file that cannot be opened gives an empty string, so a log can go into a failure message even
// if nginx has not created it.
std::string ReadAll(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(NginxDeployment, ASyncThroughNginxReachesBothServersAndGetsTheMediaFromDisk) {
  const char* nginx = "/usr/sbin/nginx";
  if (!fs::exists(nginx)) GTEST_SKIP() << "nginx is not installed (scripts/common.sh installs it)";
  // Declared before the child processes and so destroyed after them: the servers and nginx have
  // stopped by the time their directories go.
  TempDir sample, run, data;
  std::string error;
  ASSERT_TRUE(tools::SampleData::Write(sample.path(), &error)) << error;

  const std::string server = MTB_BINARY_DIR "/tools/product_server/mtb-server";
  // Port 0 lets each server take a free port of its own. The port is known only from the line the
  // server prints, hence the captured stdout.
  Child first({server, "--data", sample.path().string(), "--port", "0"}, true);
  Child second({server, "--data", sample.path().string(), "--port", "0"}, true);
  ASSERT_TRUE(first.started() && second.started());
  const std::string firstLine = first.FirstLine(), secondLine = second.FirstLine();
  ASSERT_EQ(firstLine.rfind("listening on http://127.0.0.1:", 0), 0u) << firstLine;
  const std::string firstPort = firstLine.substr(firstLine.rfind(':') + 1);
  const std::string secondPort = secondLine.substr(secondLine.rfind(':') + 1);

  const int port = FreePort();
  std::string conf = ReadAll(MTB_SOURCE_DIR "/tools/product_server/nginx.conf.in");
  conf = Replace(conf, "@RUN@", run.path().string());
  conf = Replace(conf, "@DATA@", sample.path().string());
  conf = Replace(conf, "@LISTEN@", "127.0.0.1:" + std::to_string(port));
  // An nginx started as root runs its workers as an unprivileged user unless told otherwise, and
  // those might not be able to read the temporary directories. Without root the field becomes
  // empty.
  conf = Replace(conf, "@USER@", ::getuid() == 0 ? "user root;" : "");
  conf = Replace(conf, "@UPSTREAMS@",
                 "    server 127.0.0.1:" + firstPort + ";\n    server 127.0.0.1:" + secondPort + ";");
  std::ofstream(run.path() / "nginx.conf") << conf;
  // "daemon off;" keeps nginx in the foreground. Otherwise the spawned process would fork and
  // exit, and the SIGTERM from the destructor would miss the running server.
  Child proxy({nginx, "-p", run.path().string(), "-e", (run.path() / "error.log").string(), "-c",
               (run.path() / "nginx.conf").string(), "-g", "daemon off;"},
              false);
  ASSERT_TRUE(proxy.started());
  // nginx gives no ready signal here, so the port is polled every 20 ms for up to 10 seconds. The
  // check after the loop decides, with nginx's error log as the message.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!Accepts(port) && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(Accepts(port)) << ReadAll(run.path() / "error.log");

  const CommandResult sync = RunMtb({"promo", "sync", "--server", "http://127.0.0.1:" + std::to_string(port),
                                     "--project-id", "3", "--signature", tools::SampleData::kSampleSignature,
                                     "--data-dir", data.path().string(), "--json"});
  ASSERT_EQ(sync.exitCode, 0) << sync.out << sync.err << ReadAll(run.path() / "error.log");
  const auto report = nlohmann::json::parse(sync.out);
  EXPECT_EQ(report["project"], "ok");
  EXPECT_EQ(report["downloaded"].size(), 4u);
  EXPECT_EQ(ReadAll(data.path() / "7" / "icon.png"), ReadAll(sample.path() / "ads" / "7" / "icon.png"));

  // The requests were shared between the two servers; the media came from nginx itself.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the access log is written after the answer
  const std::string log = ReadAll(run.path() / "access.log");
  EXPECT_NE(log.find("upstream=127.0.0.1:" + firstPort), std::string::npos) << log;
  EXPECT_NE(log.find("upstream=127.0.0.1:" + secondPort), std::string::npos) << log;
  // nginx logs a dash for a variable without a value, so "upstream=-" shows that the icon was
  // answered without asking either server.
  EXPECT_NE(log.find("\"GET /pellixads/ads/7/icon.png HTTP/1.1\" 200 1128 upstream=-"), std::string::npos) << log;
}

}  // namespace
}  // namespace mtb::test
