#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace mtb {

// An interned tag, compared as an integer.
struct TagId {
  uint16_t value = 0;
  friend constexpr bool operator==(TagId, TagId) = default;
};

// Object tags are names interned into small ids. The engine's built-in tags come first, at fixed
// ids; any other name is added when first used.
class Tags {
 public:
  static constexpr TagId Untagged{0}, Respawn{1}, Finish{2}, EditorOnly{3}, MainCamera{4}, Player{5},
      GameController{6}, Ground{7};

  static uint16_t Intern(std::string_view name);
  static const std::string& Name(uint16_t id);
  static bool IsKnown(std::string_view name);
};

}  // namespace mtb
