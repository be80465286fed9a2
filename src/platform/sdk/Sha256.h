#pragma once
#include <string>
#include <string_view>

namespace mtb {

// SHA-256 digest of bytes as 64 lower-case hexadecimal characters.
class Sha256 {
 public:
  static std::string Hex(std::string_view bytes);
};

}  // namespace mtb
