/*
 * Computes SHA-256 digests, and HMACs built from them, over input that may arrive in pieces.
 * Update collects bytes in a 64-byte block and has Compress mix each full block into the eight
 * words of state; Finish pads what is left, feeds the padding through Update as well and writes
 * the state out as bytes. A hasher therefore serves one message: construct it, call Update as
 * often as needed, then Finish once. The static helpers create their own hashers and share
 * nothing.
 */
#include "platform/sdk/PortableSha256.h"

#include <algorithm>
#include <cstring>

namespace mtb {

namespace {

constexpr std::array<uint32_t, 64> kRound = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// `n` must lie between 1 and 31: with 0 the left shift would be by 32, which is undefined for a
// 32-bit value.
constexpr uint32_t RotateRight(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

}  // namespace

PortableSha256::PortableSha256()
    : state_{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19} {}

// Reads exactly 64 bytes from `block`. Additions are meant to wrap at 32 bits, which unsigned
// arithmetic guarantees.
void PortableSha256::Compress(const uint8_t* block) {
  uint32_t w[64];
  for (int i = 0; i < 16; ++i) {
    // Words are read with the highest byte first, whatever the machine's own order: 61 62 63 80
    // becomes 0x61626380. The casts come before the shifts because a byte promoted to int could
    // overflow when shifted by 24.
    w[i] = (uint32_t(block[4 * i]) << 24) | (uint32_t(block[4 * i + 1]) << 16) | (uint32_t(block[4 * i + 2]) << 8) |
           uint32_t(block[4 * i + 3]);
  }
  for (int i = 16; i < 64; ++i) {
    const uint32_t s0 = RotateRight(w[i - 15], 7) ^ RotateRight(w[i - 15], 18) ^ (w[i - 15] >> 3);
    const uint32_t s1 = RotateRight(w[i - 2], 17) ^ RotateRight(w[i - 2], 19) ^ (w[i - 2] >> 10);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
  uint32_t e = state_[4], f = state_[5], g = state_[6], h = state_[7];
  for (int i = 0; i < 64; ++i) {
    const uint32_t s1 = RotateRight(e, 6) ^ RotateRight(e, 11) ^ RotateRight(e, 25);
    const uint32_t choose = (e & f) ^ (~e & g);
    const uint32_t t1 = h + s1 + choose + kRound[i] + w[i];
    const uint32_t s0 = RotateRight(a, 2) ^ RotateRight(a, 13) ^ RotateRight(a, 22);
    const uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
    const uint32_t t2 = s0 + majority;
    // The order matters: going from h down to a, each variable takes its neighbour's old value
    // before that one is overwritten, and e needs d before d changes.
    h = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  // The result is added to the old state, not stored over it, which makes each block depend on all
  // blocks before it.
  state_[0] += a;
  state_[1] += b;
  state_[2] += c;
  state_[3] += d;
  state_[4] += e;
  state_[5] += f;
  state_[6] += g;
  state_[7] += h;
}

// Between calls blockFill_ stays below 64, so there is always room for at least one byte. On an
// empty block, 100 bytes fill and compress one block and leave 36 waiting; the digest does not
// depend on how the message is split. Empty input changes nothing.
void PortableSha256::Update(std::string_view bytes) {
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  size_t size = bytes.size();
  totalBytes_ += size;
  while (size > 0) {
    const size_t take = std::min(size, block_.size() - blockFill_);
    std::memcpy(block_.data() + blockFill_, data, take);
    blockFill_ += take;
    data += take;
    size -= take;
    if (blockFill_ == block_.size()) {
      Compress(block_.data());
      blockFill_ = 0;
    }
  }
}

PortableSha256::Digest PortableSha256::Finish() {
  // Taken before the padding goes through Update, which would add it to totalBytes_.
  const uint64_t totalBits = totalBytes_ * 8;
  // Padding: one 1 bit, zeros up to 56 bytes into a block, then the message length in bits.
  static constexpr uint8_t kPadding[64] = {0x80};
  // Leaves exactly 8 bytes of a block for the length. With 3 bytes waiting the padding is 53 (3 +
  // 53 + 8 = 64); with 60 waiting the length no longer fits, so 60 more bytes run into a second
  // block (60 + 60 + 8 = 128). The result ranges from 1 to 64, so the leading 0x80 is always
  // included and kPadding is never overrun.
  const size_t padding = blockFill_ < 56 ? 56 - blockFill_ : 120 - blockFill_;
  Update(std::string_view(reinterpret_cast<const char*>(kPadding), padding));
  uint8_t length[8];
  // Highest byte first: a 3-byte message has 24 bits, stored as seven zeros and 0x18.
  for (int i = 0; i < 8; ++i) length[i] = uint8_t(totalBits >> (56 - 8 * i));
  Update(std::string_view(reinterpret_cast<const char*>(length), sizeof length));
  Digest digest{};
  for (int i = 0; i < 8; ++i) {
    for (int j = 0; j < 4; ++j) digest[4 * i + j] = uint8_t(state_[i] >> (24 - 8 * j));
  }
  return digest;
}

PortableSha256::Digest PortableSha256::Hash(std::string_view bytes) {
  PortableSha256 hasher;
  hasher.Update(bytes);
  return hasher.Finish();
}

PortableSha256::Digest PortableSha256::Hmac(std::string_view key, std::string_view message) {
  constexpr size_t kBlockBytes = 64;
  std::array<uint8_t, kBlockBytes> block{};
  // A key of exactly 64 bytes is used as it is; a longer one is replaced by its 32-byte digest.
  // Whatever the key leaves uncovered stays zero from the initialisation of `block`.
  if (key.size() > kBlockBytes) {
    const Digest hashed = Hash(key);
    std::memcpy(block.data(), hashed.data(), hashed.size());
  } else {
    std::memcpy(block.data(), key.data(), key.size());
  }
  std::array<uint8_t, kBlockBytes> inner, outer;
  for (size_t i = 0; i < kBlockBytes; ++i) {
    inner[i] = block[i] ^ 0x36;
    outer[i] = block[i] ^ 0x5c;
  }
  // Two passes: the first hashes the inner key block and the message, the second the outer key
  // block and the first digest. The key block has to go in first each time.
  PortableSha256 first;
  first.Update(std::string_view(reinterpret_cast<const char*>(inner.data()), inner.size()));
  first.Update(message);
  const Digest innerDigest = first.Finish();
  PortableSha256 second;
  second.Update(std::string_view(reinterpret_cast<const char*>(outer.data()), outer.size()));
  second.Update(std::string_view(reinterpret_cast<const char*>(innerDigest.data()), innerDigest.size()));
  return second.Finish();
}

std::string PortableSha256::Hex(std::string_view bytes) { return ToHex(Hash(bytes)); }

std::string PortableSha256::ToHex(const Digest& digest) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(digest.size() * 2);
  for (uint8_t byte : digest) {
    hex += kHex[byte >> 4];
    hex += kHex[byte & 0xF];
  }
  return hex;
}

}  // namespace mtb
