/*
 * Parses and writes JSON without letting bad input throw. File access goes through FileIO, so
 * written files get its atomic replacement, and ReadFile sends the text through Parse. WrapArray
 * and UnwrapArray convert between a bare array and an object holding it.
 */
#include "platform/storage/Json.h"

#include "platform/storage/FileIO.h"

namespace mtb {

std::optional<nlohmann::json> Json::Parse(std::string_view text, std::string* error) {
  // The final false turns exceptions off; a syntax error gives a discarded value instead.
  nlohmann::json json = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (json.is_discarded()) {
    if (error) *error = "not valid JSON";
    return std::nullopt;
  }
  return json;
}

std::optional<nlohmann::json> Json::ReadFile(const std::filesystem::path& file, std::string* error) {
  auto text = FileIO::Read(file, error);
  if (!text) return std::nullopt;
  auto json = Parse(*text, error);
  // Parse does not know the file name, so it is added here; FileIO's own errors already have it.
  if (!json && error) *error = file.string() + ": " + *error;
  return json;
}

bool Json::WriteFileAtomically(const std::filesystem::path& file, const nlohmann::json& json, std::string* error,
                               int indent) {
  // The replace handler turns invalid UTF-8 into the replacement character, where the default
  // would throw.
  return FileIO::WriteAtomically(file, json.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace), error);
}

std::string Json::WrapArray(const nlohmann::json& array, int indent) {
  nlohmann::json wrapper = nlohmann::json::object();
  // [1,2] becomes {"Data":[1,2]} at the default indent; anything that is not an array becomes
  // {"Data":[]}.
  wrapper["Data"] = array.is_array() ? array : nlohmann::json::array();
  return wrapper.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<nlohmann::json> Json::UnwrapArray(std::string_view text, std::string* error) {
  auto json = Parse(text, error);
  if (!json) return std::nullopt;
  if (!json->is_object() || !json->contains("Data") || !(*json)["Data"].is_array()) {
    if (error) *error = "expected an object with a \"Data\" array";
    return std::nullopt;
  }
  return (*json)["Data"];
}

}  // namespace mtb
