#pragma once
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace mtb {

// A settings asset read from assets/Resources/<path>.json. Derived types read their fields in
// ReadJson and report the first bad field in `error`.
class Asset {
 public:
  virtual ~Asset() = default;
  virtual bool ReadJson(const nlohmann::json& json, std::string& error) = 0;
  std::string name;
};

}  // namespace mtb
