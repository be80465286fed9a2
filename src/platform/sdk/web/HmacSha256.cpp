/*
 * Passes the result of PortableSha256's Hmac to its ToHex, with no OpenSSL call.
 */
#include "platform/sdk/HmacSha256.h"

#include "platform/sdk/PortableSha256.h"

namespace mtb {

std::string HmacSha256Hex(std::string_view key, std::string_view message) {
  return PortableSha256::ToHex(PortableSha256::Hmac(key, message));
}

}  // namespace mtb
