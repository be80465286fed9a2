#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace mtb {

// Object tags are names interned into small ids. The engine's built-in tags come first; any other
// name is added when first used.
class Tags {
 public:
  static uint16_t Intern(std::string_view name);
  static const std::string& Name(uint16_t id);
  static bool IsKnown(std::string_view name);
};

}  // namespace mtb
