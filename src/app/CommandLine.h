#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace mtb::app {

// A bad command line: the program prints the message and the usage and exits with 2.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct OptionSpec {
  std::string name;       // without the leading "--"
  std::string valueName;  // empty for a flag
  bool repeatable = false;
};

// The options every command takes.
struct CommonOptions {
  std::optional<std::filesystem::path> dataDir;
  uint32_t seed = 1;
  float framesPerSecond = 60;
  bool verbose = false;  // info lines of the game's log on stderr too (warnings and errors always are)
  std::vector<std::string> config;  // --config KEY=VALUE, in order
  float FrameSeconds() const { return 1.0f / framesPerSecond; }
};

// The parsed words of one command.
class CommandArgs {
 public:
  static CommandArgs Parse(const std::vector<std::string>& words, const std::vector<OptionSpec>& options);

  bool Has(std::string_view name) const { return values_.count(std::string(name)) != 0; }
  std::optional<std::string> Value(std::string_view name) const;
  std::vector<std::string> Values(std::string_view name) const;
  const std::vector<std::string>& positional() const { return positional_; }

  // A numeric option within [min, max], or `fallback` when absent; a UsageError otherwise.
  double Number(std::string_view name, double fallback, double min, double max) const;
  int Integer(std::string_view name, int fallback, int min, int max) const;

  CommonOptions common;

 private:
  std::map<std::string, std::vector<std::string>> values_;
  std::vector<std::string> positional_;
};

// Number parsing shared by option readers and script files.
std::optional<double> ParseNumber(std::string_view text);

}  // namespace mtb::app
