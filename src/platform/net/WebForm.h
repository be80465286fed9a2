#pragma once
#include <string>
#include <utility>
#include <vector>

namespace mtb {

// The fields of a form POST, sent in the order they were added. Values are credentials as often
// as not (an account signature), so nothing in the web layer ever writes them to a log.
class WebForm {
 public:
  void AddField(std::string name, std::string value) { fields_.emplace_back(std::move(name), std::move(value)); }
  const std::vector<std::pair<std::string, std::string>>& fields() const { return fields_; }

 private:
  std::vector<std::pair<std::string, std::string>> fields_;
};

}  // namespace mtb
