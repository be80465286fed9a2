/*
 * Splits the words of a command into named options and positional words, checked against the
 * command's own option list and the common one. Values are kept as text by name; Number and
 * Integer convert and range-check them when a command asks. Parse itself does this for the common
 * options, so they are ready in `common` when it returns. Faults are thrown as UsageError.
 */
#include "app/CommandLine.h"

#include <cmath>
#include <cstdio>

#include "platform/core/NumberText.h"

namespace mtb::app {

std::optional<double> ParseNumber(std::string_view text) {
  return NumberText::ParseDouble(text);
}

namespace {

// %g drops trailing zeros, so limits read as 60 or 0.5 in the error messages.
std::string Format(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", value);
  return buffer;
}

const std::vector<OptionSpec>& CommonSpecs() {
  static const std::vector<OptionSpec> specs = {
      {"data-dir", "DIR"}, {"seed", "N"}, {"frames-per-second", "N"}, {"verbose", ""}, {"config", "KEY=VALUE", true},
      {"server", "URL"}};
  return specs;
}

const OptionSpec* FindSpec(const std::vector<OptionSpec>& specs, std::string_view name) {
  for (const OptionSpec& option : specs)
    if (option.name == name) return &option;
  return nullptr;
}

}  // namespace

CommandArgs CommandArgs::Parse(const std::vector<std::string>& words, const std::vector<OptionSpec>& options) {
  CommandArgs args;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    // A lone "-" or "--" is too short to name an option and counts as positional; "-" is a valid
    // FILE for the script command.
    if (word.size() < 3 || word.rfind("--", 0) != 0) {
      args.positional_.push_back(word);
      continue;
    }
    std::string name = word.substr(2);
    std::optional<std::string> inlineValue;
    // Only the first '=' splits, so --config=KEY=VALUE gives the name config and the value
    // KEY=VALUE.
    if (const size_t eq = name.find('='); eq != std::string::npos) {
      inlineValue = name.substr(eq + 1);
      name = name.substr(0, eq);
    }
    // The command's own list is searched first and would win over a common option of the same
    // name.
    const OptionSpec* option = FindSpec(options, name);
    if (!option) option = FindSpec(CommonSpecs(), name);
    if (!option) throw UsageError("unknown option --" + name);
    if (option->valueName.empty()) {
      if (inlineValue) throw UsageError("--" + name + " takes no value");
      // The stored text only makes Has find the flag. Repeating a flag is harmless, as the check
      // for duplicates applies to options with a value.
      args.values_[name].push_back("true");
      continue;
    }
    std::string value;
    if (inlineValue) {
      value = *inlineValue;
    } else {
      if (i + 1 >= words.size()) throw UsageError("--" + name + " needs a value (" + option->valueName + ")");
      // The next word is taken as it is, even if it starts with "--", and the increment keeps the
      // loop from reading it again.
      value = words[++i];
    }
    auto& slot = args.values_[name];
    if (!slot.empty() && !option->repeatable) throw UsageError("--" + name + " given twice");
    slot.push_back(value);
  }

  if (auto dir = args.Value("data-dir")) {
    if (dir->empty()) throw UsageError("--data-dir needs a directory");
    args.common.dataDir = *dir;
  }
  args.common.seed = static_cast<uint32_t>(args.Number("seed", 1, 0, 4294967295.0));
  // The minimum of 1 matters to FrameSeconds, which divides by this number.
  args.common.framesPerSecond = static_cast<float>(args.Number("frames-per-second", 60, 1, 1000));
  args.common.verbose = args.Has("verbose");
  args.common.config = args.Values("config");
  // --server URL is short for --config productServer=URL.
  if (auto server = args.Value("server")) args.common.config.push_back("productServer=" + *server);
  return args;
}

std::optional<std::string> CommandArgs::Value(std::string_view name) const {
  auto it = values_.find(std::string(name));
  if (it == values_.end() || it->second.empty()) return std::nullopt;
  return it->second.back();
}

std::vector<std::string> CommandArgs::Values(std::string_view name) const {
  auto it = values_.find(std::string(name));
  return it == values_.end() ? std::vector<std::string>{} : it->second;
}

double CommandArgs::Number(std::string_view name, double fallback, double min, double max) const {
  auto text = Value(name);
  if (!text) return fallback;
  auto value = ParseNumber(*text);
  if (!value || *value < min || *value > max)
    throw UsageError("--" + std::string(name) + " must be a number from " + Format(min) + " to " + Format(max) + ", not '" + *text + "'");
  return *value;
}

int CommandArgs::Integer(std::string_view name, int fallback, int min, int max) const {
  auto text = Value(name);
  if (!text) return fallback;
  auto value = ParseNumber(*text);
  // Comparing with the floor rejects fractions such as 2.5. The range check keeps the value
  // between two ints, so the cast below cannot overflow.
  if (!value || *value != std::floor(*value) || *value < min || *value > max)
    throw UsageError("--" + std::string(name) + " must be a whole number from " + Format(min) + " to " + Format(max) + ", not '" + *text + "'");
  return static_cast<int>(*value);
}

}  // namespace mtb::app
