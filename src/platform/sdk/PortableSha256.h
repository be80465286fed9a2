#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace mtb {

// SHA-256 (FIPS 180-4) in plain C++, for platforms without OpenSSL (the browser build's Sha256
// backend). Natively it is only checked against OpenSSL; the game itself uses Sha256.
class PortableSha256 {
 public:
  using Digest = std::array<uint8_t, 32>;

  PortableSha256();
  void Update(std::string_view bytes);
  Digest Finish();  // the hasher is spent afterwards

  static Digest Hash(std::string_view bytes);
  static std::string Hex(std::string_view bytes);
  static Digest Hmac(std::string_view key, std::string_view message);  // HMAC-SHA256 (RFC 2104)
  static std::string ToHex(const Digest& digest);

 private:
  void Compress(const uint8_t* block);

  std::array<uint32_t, 8> state_;
  std::array<uint8_t, 64> block_{};
  size_t blockFill_ = 0;
  uint64_t totalBytes_ = 0;
};

}  // namespace mtb
