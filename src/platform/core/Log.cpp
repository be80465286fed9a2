/*
 * Filters log lines through one process-wide state into two sinks: stderr, ruled by the echo
 * switch and minimum level, and a bounded deque that the queries scan. The level helpers funnel
 * into Write, which numbers the lines it keeps. A caller can take NextSerial before an action and
 * pass it to Contains or CountContaining afterwards, to see just the lines stored since.
 */
#include "platform/core/Log.h"

#include <cstdio>

namespace mtb {
namespace {

struct LogState {
  std::deque<LogLine> lines;
  uint64_t next = 1;
  bool echo = true;
  LogLevel echoLevel = LogLevel::Info;
  bool captureDebug = false;
};

LogState& State() {
  static LogState state;
  return state;
}

const char* Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug: ";
    case LogLevel::Info: return "";
    case LogLevel::Warning: return "warning: ";
    case LogLevel::Error: return "error: ";
  }
  return "";
}

}  // namespace

void Log::Debug(std::string_view text) { Write(LogLevel::Debug, text); }
void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
  LogState& s = State();
  // Debug text may still be echoed while capture is off, so this early exit needs both sinks to
  // refuse it.
  if (level == LogLevel::Debug && !s.captureDebug && !(s.echo && s.echoLevel == LogLevel::Debug)) return;
  if (s.echo && level >= s.echoLevel)
    std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
  if (level == LogLevel::Debug && !s.captureDebug) return;
  // Only stored lines use up a serial; an echoed but uncaptured debug line leaves no gap.
  s.lines.push_back({level, std::string(text), s.next++});
  if (s.lines.size() > kCapacity) s.lines.pop_front();
}

void Log::SetEcho(bool toStderr) { State().echo = toStderr; }
void Log::SetEchoLevel(LogLevel minimum) { State().echoLevel = minimum; }
void Log::SetCaptureDebug(bool capture) { State().captureDebug = capture; }
const std::deque<LogLine>& Log::Lines() { return State().lines; }
uint64_t Log::NextSerial() { return State().next; }

bool Log::Contains(std::string_view text, uint64_t sinceSerial) { return CountContaining(text, sinceSerial) > 0; }

size_t Log::CountContaining(std::string_view text, uint64_t sinceSerial) {
  size_t n = 0;
  for (const LogLine& line : State().lines)
    if (line.serial >= sinceSerial && line.text.find(text) != std::string::npos) ++n;
  return n;
}

// The serial counter carries on, so a mark taken before Clear still works afterwards.
void Log::Clear() { State().lines.clear(); }

}  // namespace mtb
