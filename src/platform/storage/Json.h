#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace mtb {

// JSON helpers shared by stored files, settings and server answers.
class Json {
 public:
  // Parses without exceptions; nullopt and `error` on bad input.
  static std::optional<nlohmann::json> Parse(std::string_view text, std::string* error = nullptr);
  static std::optional<nlohmann::json> ReadFile(const std::filesystem::path& file, std::string* error = nullptr);
  static bool WriteFileAtomically(const std::filesystem::path& file, const nlohmann::json& json,
                                  std::string* error = nullptr, int indent = 2);

  // A bare array travels inside an object with the single member "Data", because the object
  // serializer the server side uses cannot write a top-level array.
  static std::string WrapArray(const nlohmann::json& array, int indent = -1);
  static std::optional<nlohmann::json> UnwrapArray(std::string_view text, std::string* error = nullptr);
};

}  // namespace mtb
