#pragma once
#include <string>
#include <string_view>

namespace mtb {

// Small stored settings (int, float, string) that survive restarts. Kept as one JSON file,
// "PlayerPrefs.json" in the persistent data directory, written atomically at the end of any frame
// that changed a value, on Save and when the engine stops. An unreadable file is logged, set
// aside as "PlayerPrefs.json.corrupt" and treated as empty.
class PlayerPrefs {
 public:
  static void SetInt(std::string_view key, int value);
  static int GetInt(std::string_view key, int defaultValue = 0);
  static void SetFloat(std::string_view key, float value);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static void SetString(std::string_view key, std::string_view value);
  static std::string GetString(std::string_view key, std::string_view defaultValue = "");
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  static void Save();

  static constexpr const char* kFileName = "PlayerPrefs.json";
};

}  // namespace mtb
