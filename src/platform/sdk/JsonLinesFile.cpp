#include "platform/sdk/JsonLinesFile.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <random>

#include <nlohmann/json.hpp>

#include "platform/core/PerEngine.h"

namespace mtb {

bool JsonLinesFile::Open(const std::filesystem::path& file, std::string* error, uintmax_t rotateBytes) {
  Close();
  std::error_code ec;
  if (std::filesystem::is_regular_file(file, ec) && std::filesystem::file_size(file, ec) > rotateBytes && !ec) {
    std::filesystem::path kept = file;
    kept += ".1";
    std::filesystem::rename(file, kept, ec);  // on failure the file simply goes on growing
  }
  file_ = std::fopen(file.c_str(), "ab+");
  if (!file_) {
    if (error) *error = file.string() + ": " + std::strerror(errno);
    return false;
  }
  // End a torn last line so our first line starts clean.
  if (std::fseek(file_, -1, SEEK_END) == 0) {
    const int last = std::fgetc(file_);
    std::fseek(file_, 0, SEEK_END);
    if (last != '\n' && last != EOF) {
      std::fputc('\n', file_);
      std::fflush(file_);
    }
  }
  return true;
}

bool JsonLinesFile::Append(std::string_view line) {
  if (!file_) return false;
  // One write of line and newline together, so a reader never sees a line without its end
  // unless the process dies inside the write.
  thread_local std::string buffer;
  buffer.assign(line);
  buffer.push_back('\n');
  const bool written = std::fwrite(buffer.data(), 1, buffer.size(), file_) == buffer.size();
  return std::fflush(file_) == 0 && written;
}

void JsonLinesFile::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

namespace sdk_time {

void AppendUtcNow(std::string& out) {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count();
  const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  // The date and time of day change once a second; formatting them is most of the cost.
  thread_local std::time_t cachedSecond = -1;
  thread_local char cached[32];
  if (seconds != cachedSecond) {
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    std::strftime(cached, sizeof cached, "%Y-%m-%dT%H:%M:%S", &utc);
    cachedSecond = seconds;
  }
  out += cached;
  const int millis = static_cast<int>(ms % 1000);
  const char tail[] = {'.', static_cast<char>('0' + millis / 100), static_cast<char>('0' + millis / 10 % 10),
                       static_cast<char>('0' + millis % 10), 'Z'};
  out.append(tail, sizeof tail);
}

}  // namespace sdk_time

const std::string& RunSessionId() {
  static PerEngine<std::string> slot;
  std::string& id = *slot;
  if (id.empty()) {
    std::random_device device;
    static const char* digits = "0123456789abcdef";
    for (int i = 0; i < 32; ++i) id += digits[device() & 15];
  }
  return id;
}

void AppendJsonString(std::string& out, std::string_view text) {
  bool plain = true;
  for (const unsigned char c : text)
    if (c < 0x20 || c == '"' || c == '\\' || c >= 0x80) {
      plain = false;
      break;
    }
  if (plain) {
    out += '"';
    out.append(text);
    out += '"';
    return;
  }
  out += nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace mtb
