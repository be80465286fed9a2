#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace mtb {

// Reads and writes a bare JSON array through an object with the single member "Data", the form
// in which the product server sends its lists. T needs to_json/from_json (by field name).
class JsonHelper {
 public:
  template <class T>
  struct Wrapper {
    std::vector<T> Data;
  };

  // The "Data" array of `json`, or nullopt with `error` set when the text is not such an object
  // or an element does not fit T.
  template <class T>
  static std::optional<std::vector<T>> FromJson(std::string_view json, std::string* error = nullptr) {
    const nlohmann::json parsed = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
    if (parsed.is_discarded()) return Fail<T>(error, "not valid JSON");
    if (!parsed.is_object() || !parsed.contains("Data") || !parsed.at("Data").is_array())
      return Fail<T>(error, "expected an object with a \"Data\" array");
    try {
      return parsed.at("Data").get<std::vector<T>>();
    } catch (const nlohmann::json::exception& e) {
      return Fail<T>(error, e.what());
    }
  }

  template <class T>
  static std::string ToJson(const std::vector<T>& array, bool prettyPrint = false) {
    nlohmann::ordered_json wrapper = nlohmann::ordered_json::object();
    wrapper["Data"] = nlohmann::ordered_json::array();
    for (const T& element : array) wrapper["Data"].push_back(nlohmann::ordered_json(element));
    return wrapper.dump(prettyPrint ? 4 : -1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  }

 private:
  template <class T>
  static std::optional<std::vector<T>> Fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return std::nullopt;
  }
};

}  // namespace mtb
