// mtb-server: the reference product server. Answers the game's requests from a data directory.
//   mtb-server --data DIR [--port N] [--host H]
//   mtb-server --write-sample DIR
#include <pthread.h>
#include <signal.h>

#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>

#include "ProductServer.h"
#include "SampleData.h"

namespace {

// Returns exit code 2 so that callers can write return Usage(...). A null problem prints the help
// text alone.
int Usage(const char* problem) {
  if (problem) std::fprintf(stderr, "mtb-server: %s\n", problem);
  std::fprintf(stderr,
               "usage: mtb-server --data DIR [--port N] [--host H]\n"
               "       mtb-server --write-sample DIR\n"
               "  --data DIR          answer from DIR (projects/<N>.json, ads/<N>/<file>)\n"
               "  --port N            port to listen on (default 8787; 0 picks a free one)\n"
               "  --host H            address to listen on (default 127.0.0.1)\n"
               "  --write-sample DIR  write three sample projects with generated media into DIR\n");
  return 2;
}

// Leaves port unchanged on failure. An empty text and trailing characters, as in "80x", are
// refused; a number too large for long is clamped by strtol and then fails the range test.
bool ParsePort(const char* text, int& port) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (!*text || *end || value < 0 || value > 65535) return false;
  port = static_cast<int>(value);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string data, host = "127.0.0.1", sample;
  int port = 8787;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    // The comma drops Usage's 2, so asking for help exits with 0.
    if (arg == "--help" || arg == "-h") return Usage(nullptr), 0;
    // Tested before the name is looked at, since all the options below take a value. An unknown
    // option in last place is therefore reported as missing its value.
    if (!hasValue) return Usage(("missing value after " + arg).c_str());
    // The increment consumes the value, so the loop goes on at the next option. A repeated option
    // keeps its last value.
    if (arg == "--data") data = argv[++i];
    else if (arg == "--host") host = argv[++i];
    else if (arg == "--write-sample") sample = argv[++i];
    else if (arg == "--port") {
      if (!ParsePort(argv[++i], port)) return Usage("--port needs a number from 0 to 65535");
    } else return Usage(("unknown option " + arg).c_str());
  }
  // Takes precedence over --data: when both are given, the sample is written and no server starts.
  if (!sample.empty()) {
    std::string error;
    if (!mtb::tools::SampleData::Write(sample, &error)) {
      std::fprintf(stderr, "mtb-server: %s\n", error.c_str());
      return 1;
    }
    std::printf("wrote sample projects 3, 7 and 12 into %s\n", sample.c_str());
    return 0;
  }
  if (data.empty()) return Usage("--data DIR or --write-sample DIR is needed");
  // The answering threads inherit a mask without the stop signals; this thread waits for them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // Must come before Start, which creates the background thread. sigwait below also needs the
  // signals blocked, or their default action would end the process first.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  mtb::tools::ProductServer server(data);
  std::string error;
  if (!server.Start(host, port, &error)) {
    std::fprintf(stderr, "mtb-server: %s\n", error.c_str());
    return 1;
  }
  std::printf("listening on %s\n", server.baseAddress().c_str());
  // Output to a pipe is buffered, and the process now waits; without the flush a script reading
  // the address would not see it.
  std::fflush(stdout);
  int received = 0;
  sigwait(&stopSignals, &received);
  server.Stop();
  return 0;
}
