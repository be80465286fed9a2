/*
 * Computes an HMAC-SHA-256 with one OpenSSL call and returns the digest as lowercase hex, two
 * characters for each byte.
 */
#include "platform/sdk/HmacSha256.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include "platform/sdk/openssl/Sha256Digest.h"

namespace mtb {

std::string HmacSha256Hex(std::string_view key, std::string_view message) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  HMAC(Sha256Digest(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(message.data()),
       message.size(), digest, &length);
  static const char* digits = "0123456789abcdef";
  std::string hex;
  hex.reserve(length * 2);
  for (unsigned int i = 0; i < length; ++i) {
    // High four bits first: a byte of 0xA7 appends 'a', then '7'.
    hex += digits[digest[i] >> 4];
    hex += digits[digest[i] & 15];
  }
  return hex;
}

}  // namespace mtb
