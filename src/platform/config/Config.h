#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace mtb {

// The game's configuration: addresses of outside services, keys supplied at build or run time
// and tuning of the advert and analytics layers. Three layers, each overriding the one before:
//   1. <assets>/config.json — every key with its default; a key must exist here to exist at all;
//   2. config.json in the persistent data directory (nested objects or dotted keys);
//   3. the file named by $MTB_CONFIG, when set (a machine's own settings, an offline test run);
//   4. `--config KEY=VALUE` on the command line (repeatable, dotted keys, the last one wins).
// A key not in the defaults, or a value of another type than its default, is an error naming the
// key and where it came from. Values are texts, booleans or numbers (whole numbers where the
// default is one).
class Config {
 public:
  static std::string GetString(std::string_view key);
  static double GetNumber(std::string_view key);
  static bool GetBool(std::string_view key);
  static bool Has(std::string_view key);

  // Sets one value for the rest of the run (tests, scripts) from its text form, as --config does.
  static bool Set(std::string_view key, std::string_view text, std::string* error);

  // The command line's "KEY=VALUE" words, applied on every (re)load.
  static void SetCommandLine(std::vector<std::string> assignments);
  // Reads the three layers afresh. False with the first error (the defaults and whatever was
  // read before the error stay in use).
  static bool Load(std::string* error);

  // A base address from the configuration and a path of a request: appended as text, so a base
  // may carry a path prefix ("https://host/api" + "/tg/x.php"). A trailing slash of the base is
  // dropped so the two never double it.
  static std::string Address(std::string_view baseKey, std::string_view path);

  static constexpr const char* kFileName = "config.json";
  static constexpr const char* kFileVariable = "MTB_CONFIG";
};

}  // namespace mtb
