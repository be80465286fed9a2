/*
 * Keeps typed settings in the current engine's PlayerPrefsStore and saves them as JSON. The first
 * access through values() loads the file; setters change the map in memory and mark it dirty, and
 * Flush writes the whole map when that mark is set. Code that changes settings must go through
 * values() before MarkDirty, because Flush reads values_ directly and would otherwise replace the
 * file without its earlier entries.
 */
#include "platform/storage/PlayerPrefs.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/storage/FileIO.h"
#include "platform/storage/PersistentData.h"
#include "platform/storage/PlayerPrefsStore.h"

namespace mtb {
namespace {

PlayerPrefsStore& Store() { return Engine::Current().System<PlayerPrefsStore>(); }

// Null for a missing key and also for a value of another type, so GetFloat on a key stored as an
// int returns the default. The pointer refers into the map and must not be kept across changes to
// it.
template <class T>
const T* Find(std::string_view key) {
  auto& values = Store().values();
  auto it = values.find(key);
  return it == values.end() ? nullptr : std::get_if<T>(&it->second);
}

// A stored value must fit its type exactly: 1e300 read as a float (or 1.5 as an int) would not
// come back as written, so such a file counts as damaged rather than being quietly changed.
std::optional<int> ReadInt(const nlohmann::json& v) {
  // Unsigned numbers are checked first, because 18446744073709551615 read as int64_t would turn
  // into -1 and pass. 2147483647 is accepted and 2147483648 is refused.
  if (v.is_number_unsigned()) {
    const uint64_t u = v.get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
    return static_cast<int>(u);
  }
  if (!v.is_number_integer()) return std::nullopt;
  const int64_t i = v.get<int64_t>();
  if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(i);
}

std::optional<float> ReadFloat(const nlohmann::json& v) {
  if (!v.is_number()) return std::nullopt;
  const double d = v.get<double>();
  // The range is checked as a double, before the cast, since converting an out-of-range value to
  // float is undefined. Whole numbers are accepted too: 3 becomes 3.0f.
  if (!std::isfinite(d) || std::abs(d) > std::numeric_limits<float>::max()) return std::nullopt;
  return static_cast<float>(d);
}

void Set(std::string_view key, PlayerPrefsStore::Value value) {
  PlayerPrefsStore& store = Store();
  // Replaces an earlier value even if its type differs, so a key has one type at a time.
  store.values()[std::string(key)] = std::move(value);
  store.MarkDirty();
}

}  // namespace

std::map<std::string, PlayerPrefsStore::Value, std::less<>>& PlayerPrefsStore::values() {
  if (!loaded_) Load();
  return values_;
}

// File layout: {"ints": {...}, "floats": {...}, "strings": {...}} so each value keeps its type.
void PlayerPrefsStore::Load() {
  // Set before the file is looked at, so a missing or damaged file is not tried again at each
  // lookup.
  loaded_ = true;
  const std::filesystem::path file = PersistentData::Directory() / PlayerPrefs::kFileName;
  if (!FileIO::Exists(file)) return;
  std::string error;
  auto text = FileIO::Read(file, &error);
  // A failed read leaves a null value here and ends in the same set-aside path as bad JSON.
  nlohmann::json json = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
  bool valid = text && json.is_object();
  if (valid) {
    try {
      // A section may be absent, but one that is present must be an object.
      for (const char* section : {"ints", "floats", "strings"})
        if (json.contains(section) && !json[section].is_object()) valid = false;
      if (valid) {
        if (json.contains("ints"))
          for (auto& [k, v] : json["ints"].items()) {
            const auto i = ReadInt(v);
            if (!i) valid = false;
            else values_[k] = *i;
          }
        if (json.contains("floats"))
          for (auto& [k, v] : json["floats"].items()) {
            const auto f = ReadFloat(v);
            if (!f) valid = false;
            else values_[k] = *f;
          }
        if (json.contains("strings"))
          for (auto& [k, v] : json["strings"].items()) values_[k] = v.get<std::string>();
      }
    } catch (const nlohmann::json::exception&) {
      // Reached, for example, when an entry under "strings" is not a string and get throws.
      valid = false;
    }
  }
  if (valid) return;
  // Entries read before the bad one are already in the map; dropping them avoids a half-loaded
  // set.
  values_.clear();
  const std::filesystem::path aside = file.string() + ".corrupt";
  std::error_code ec;
  // Moved away so that the next Flush does not overwrite the damaged file.
  std::filesystem::rename(file, aside, ec);
  Log::Warning("Stored settings in " + file.string() + " are unreadable; starting with empty settings" +
               (ec ? std::string() : " (the old file is kept as " + aside.string() + ")"));
}

void PlayerPrefsStore::Flush() {
  if (!dirty_) return;
  dirty_ = false;
  nlohmann::json ints = nlohmann::json::object(), floats = nlohmann::json::object(),
                 strings = nlohmann::json::object();
  for (const auto& [key, value] : values_) {
    if (const int* i = std::get_if<int>(&value)) ints[key] = *i;
    // JSON has no NaN or infinity and the library writes them as null, which ReadFloat would
    // refuse, setting the whole file aside at the next load. They are stored as 0 instead.
    if (const float* f = std::get_if<float>(&value)) floats[key] = std::isfinite(*f) ? *f : 0.0f;
    if (const std::string* s = std::get_if<std::string>(&value)) strings[key] = *s;
  }
  const nlohmann::json json = {{"ints", ints}, {"floats", floats}, {"strings", strings}};
  const std::filesystem::path file = PersistentData::Directory() / PlayerPrefs::kFileName;
  std::string error;
  if (!FileIO::WriteAtomically(file, json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace), &error)) {
    Log::Error("Cannot save stored settings: " + error);
    dirty_ = true;  // try again at the next frame's end
  }
}

void PlayerPrefs::SetInt(std::string_view key, int value) { Set(key, value); }
int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
  const int* v = Find<int>(key);
  return v ? *v : defaultValue;
}
void PlayerPrefs::SetFloat(std::string_view key, float value) { Set(key, value); }
float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
  const float* v = Find<float>(key);
  return v ? *v : defaultValue;
}
void PlayerPrefs::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }
std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
  const std::string* v = Find<std::string>(key);
  return v ? *v : std::string(defaultValue);
}
// True for a value of whichever type, so a getter of another type can still return its default.
bool PlayerPrefs::HasKey(std::string_view key) { return Store().values().count(key) != 0; }
void PlayerPrefs::DeleteKey(std::string_view key) {
  auto& values = Store().values();
  auto it = values.find(key);
  // A missing key changes nothing, so it causes no write.
  if (it == values.end()) return;
  values.erase(it);
  Store().MarkDirty();
}
void PlayerPrefs::DeleteAll() {
  // values() loads the file first; clearing an unloaded map would let the old entries return at
  // the next access.
  Store().values().clear();
  Store().MarkDirty();
}
void PlayerPrefs::Save() { Store().Flush(); }

}  // namespace mtb
