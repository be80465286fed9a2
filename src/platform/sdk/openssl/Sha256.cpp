/*
 * Hashes the bytes in one OpenSSL call with the shared SHA-256 digest and returns lowercase hex.
 */
#include "platform/sdk/Sha256.h"

#include <openssl/evp.h>

#include <array>

#include "platform/sdk/openssl/Sha256Digest.h"

namespace mtb {

std::string Sha256::Hex(std::string_view bytes) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, Sha256Digest(), nullptr);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(length * 2);
  for (unsigned int i = 0; i < length; ++i) {
    // The high four bits come first, and a byte of 0x0F keeps its leading zero as "0f".
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 0xF];
  }
  return hex;
}

}  // namespace mtb
