#pragma once
#include <string>
#include <string_view>

namespace mtb {

// HMAC-SHA256 of `message` under `key`, as 64 lower-case hexadecimal characters.
std::string HmacSha256Hex(std::string_view key, std::string_view message);

}  // namespace mtb
