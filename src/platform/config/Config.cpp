/*
 * Merges layered settings into one flat map of dotted keys. Each JSON file is flattened, and
 * entries of the later layers are checked against the defaults, which fix both the set of keys and
 * the kind of each value, before they replace what an earlier layer gave. Loading is lazy: the
 * first lookup triggers it, and the getters then read the merged map. A reload clears that map and
 * builds it again from the sources.
 */
#include "platform/config/Config.h"

#include <cmath>
#include <cstdlib>
#include <map>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/PerEngine.h"
#include "platform/core/Resources.h"
#include "platform/storage/FileIO.h"
#include "platform/storage/PersistentData.h"

namespace mtb {
namespace {

using Json = nlohmann::json;

// A key gets into `values` only if `defaults` has it, with a value of the same kind. `commandLine`
// holds the raw words, because they can be checked only once the defaults are read.
struct State {
  bool loaded = false;
  std::map<std::string, Json, std::less<>> defaults;
  std::map<std::string, Json, std::less<>> values;
  std::vector<std::string> commandLine;
};

// A new engine is a new run: files are read again on first use; the command line stays.
State& Current() {
  static PerEngine<State> state([](State& s) {
    s.loaded = false;
    s.defaults.clear();
    s.values.clear();
  });
  return *state;
}

// Nested objects become dotted keys: {"ads": {"delay": 5}} gives "ads.delay" = 5. An empty object
// adds nothing, and a key already in `out` is overwritten.
void Flatten(const Json& json, const std::string& prefix, std::map<std::string, Json, std::less<>>& out) {
  for (auto it = json.begin(); it != json.end(); ++it) {
    const std::string key = prefix.empty() ? it.key() : prefix + "." + it.key();
    if (it->is_object()) Flatten(*it, key, out);
    else out[key] = *it;
  }
}

const char* KindOf(const Json& value) {
  if (value.is_boolean()) return "true or false";
  if (value.is_number_integer()) return "a whole number";
  if (value.is_number()) return "a number";
  return "a text";
}

// The integer test must come before the general number test, since an integer is also a number. A
// default of 5 therefore refuses 5.5, while a default of 0.5 accepts 1.
bool SameKind(const Json& expected, const Json& value) {
  if (expected.is_boolean()) return value.is_boolean();
  if (expected.is_number_integer()) return value.is_number_integer();
  if (expected.is_number()) return value.is_number() && std::isfinite(value.get<double>());
  return value.is_string();
}

// One value into `values`, checked against the defaults.
bool Apply(State& s, const std::string& key, const Json& value, const std::string& origin, std::string* error) {
  auto it = s.defaults.find(key);
  if (it == s.defaults.end()) {
    if (error) *error = origin + ": unknown configuration key '" + key + "'";
    return false;
  }
  if (!SameKind(it->second, value)) {
    if (error) *error = origin + ": configuration key '" + key + "' must be " + KindOf(it->second) + ", not " + value.dump();
    return false;
  }
  s.values[key] = value;
  return true;
}

// The text of --config (or a script) as a value of the key's kind.
bool ParseText(State& s, std::string_view key, std::string_view text, const std::string& origin, Json& out, std::string* error) {
  auto it = s.defaults.find(key);
  if (it == s.defaults.end()) {
    if (error) *error = origin + ": unknown configuration key '" + std::string(key) + "'";
    return false;
  }
  const Json& expected = it->second;
  // A text is taken as it stands, without JSON quotes, so 12 or true given for a text key stays
  // text.
  if (expected.is_string()) {
    out = std::string(text);
    return true;
  }
  // With exceptions turned off, bad JSON comes back as a discarded value, which the next test
  // reports like a wrong kind.
  const Json parsed = Json::parse(text, nullptr, false);
  if (parsed.is_discarded() || !SameKind(expected, parsed)) {
    if (error)
      *error = origin + ": configuration key '" + std::string(key) + "' must be " + KindOf(expected) + ", not '" +
               std::string(text) + "'";
    return false;
  }
  out = parsed;
  return true;
}

bool ReadFile(const std::filesystem::path& file, bool required, std::map<std::string, Json, std::less<>>& out,
              std::string* error) {
  // Whether the file is there is asked only of one that cannot be read: every start reads these.
  std::string readError;
  auto text = FileIO::Read(file, &readError);
  if (!text && !FileIO::Exists(file)) {
    if (required && error) *error = file.string() + ": the configuration file is missing";
    // A missing optional file counts as success and leaves `out` untouched.
    return !required;
  }
  if (!text) {
    if (error) *error = file.string() + ": " + readError;
    return false;
  }
  const Json json = Json::parse(*text, nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    if (error) *error = file.string() + ": not a JSON object";
    return false;
  }
  Flatten(json, "", out);
  return true;
}

// Applies the layers from weakest to strongest and stops at the first error, so values merged
// before it remain in use.
bool LoadInto(State& s, std::string* error) {
  // Set before anything can fail: a broken file is then reported once instead of being read again
  // at each lookup.
  s.loaded = true;
  s.defaults.clear();
  s.values.clear();
  if (!ReadFile(Resources::AssetsDirectory() / Config::kFileName, true, s.defaults, error)) return false;
  s.values = s.defaults;

  // Read into a map of its own, because its entries have to pass Apply before they may reach
  // `values`.
  std::map<std::string, Json, std::less<>> user;
  const std::filesystem::path userFile = PersistentData::Directory() / Config::kFileName;
  if (!ReadFile(userFile, false, user, error)) return false;
  for (const auto& [key, value] : user)
    if (!Apply(s, key, value, userFile.string(), error)) return false;

  // A site-wide file (an offline machine, a test run) between the player's file and the command line.
  if (const char* extra = std::getenv(Config::kFileVariable); extra && *extra) {
    std::map<std::string, Json, std::less<>> site;
    // Required, unlike the player's file: once the variable names a file, its absence is an error.
    if (!ReadFile(extra, true, site, error)) return false;
    for (const auto& [key, value] : site)
      if (!Apply(s, key, value, extra, error)) return false;
  }

  for (const std::string& assignment : s.commandLine) {
    // Only the first '=' separates, so "a.b=x=y" sets "a.b" to "x=y".
    const size_t eq = assignment.find('=');
    if (eq == std::string::npos || eq == 0) {
      if (error) *error = "--config needs KEY=VALUE, not '" + assignment + "'";
      return false;
    }
    Json value;
    const std::string key = assignment.substr(0, eq);
    if (!ParseText(s, key, std::string_view(assignment).substr(eq + 1), "--config", value, error)) return false;
    // Stored directly, as ParseText has already checked the key and the kind.
    s.values[key] = value;
  }
  return true;
}

State& Loaded() {
  State& s = Current();
  if (!s.loaded) {
    std::string error;
    if (!LoadInto(s, &error)) Log::Error("Configuration: " + error);
  }
  return s;
}

// The pointer leads into `values` and is good only until the next load clears the map; the getters
// copy from it at once.
const Json* Find(std::string_view key) {
  State& s = Loaded();
  auto it = s.values.find(key);
  if (it == s.values.end()) {
    Log::Error("Configuration: no key '" + std::string(key) + "' in the defaults");
    return nullptr;
  }
  return &it->second;
}

}  // namespace

// A value of another kind gives an empty text without a log line; only an unknown key is logged,
// by Find.
std::string Config::GetString(std::string_view key) {
  const Json* value = Find(key);
  return value && value->is_string() ? value->get<std::string>() : std::string();
}

double Config::GetNumber(std::string_view key) {
  const Json* value = Find(key);
  return value && value->is_number() ? value->get<double>() : 0.0;
}

bool Config::GetBool(std::string_view key) {
  const Json* value = Find(key);
  return value && value->is_boolean() && value->get<bool>();
}

// Asks without logging, so it suits keys that may not exist.
bool Config::Has(std::string_view key) {
  State& s = Loaded();
  return s.values.find(key) != s.values.end();
}

bool Config::Set(std::string_view key, std::string_view text, std::string* error) {
  // Loading first matters: a lazy load after the assignment would wipe it. Any later reload drops
  // the value too.
  State& s = Loaded();
  Json value;
  if (!ParseText(s, key, text, "configuration", value, error)) return false;
  s.values[std::string(key)] = value;
  return true;
}

// Reads no file itself. Clearing `loaded` makes the next lookup rebuild all layers with the new
// words, which also discards values given through Set.
void Config::SetCommandLine(std::vector<std::string> assignments) {
  State& s = Current();
  s.commandLine = std::move(assignments);
  s.loaded = false;
}

bool Config::Load(std::string* error) { return LoadInto(Current(), error); }

std::string Config::Address(std::string_view baseKey, std::string_view path) {
  std::string base = GetString(baseKey);
  // One slash is dropped only when both sides have one: "base/" and "/x" give "base/x". None is
  // added when both lack it.
  if (!base.empty() && base.back() == '/' && !path.empty() && path.front() == '/') base.pop_back();
  return base + std::string(path);
}

}  // namespace mtb
