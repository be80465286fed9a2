#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace mtb {

enum class LogLevel : uint8_t { Debug, Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
  uint64_t serial;  // position in the whole run, for "since" queries
};

// The game's log. Lines go to stderr (unless echo is off) and to an in-memory sink that tests and
// scripts read. Debug lines are kept only when debug capture is on, because per-step diagnostics
// would otherwise flood both.
class Log {
 public:
  static void Debug(std::string_view text);
  static void Info(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  static void Write(LogLevel level, std::string_view text);

  static void SetEcho(bool toStderr);
  static void SetEchoLevel(LogLevel minimum);
  static void SetCaptureDebug(bool capture);

  // The newest lines (at most kCapacity), oldest first.
  static const std::deque<LogLine>& Lines();
  static uint64_t NextSerial();
  static bool Contains(std::string_view text, uint64_t sinceSerial = 0);
  static size_t CountContaining(std::string_view text, uint64_t sinceSerial = 0);
  static void Clear();

  static constexpr size_t kCapacity = 20000;
};

}  // namespace mtb
