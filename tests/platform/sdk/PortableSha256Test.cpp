/*
 * Holds the portable SHA-256 and its HMAC against published vectors and against the OpenSSL-backed
 * functions, which serve as the reference. The lengths are chosen around the 64-byte block and its
 * padding, where a hash is easiest to get wrong. The one-shot and the piecewise way of hashing
 * must agree, since callers may use either.
 */
#include "platform/sdk/PortableSha256.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/sdk/HmacSha256.h"
#include "platform/sdk/Sha256.h"

namespace mtb {
namespace {

TEST(PortableSha256, MatchesTheStandardTestVectors) {
  struct Case {
    std::string message;
    const char* digest;
  };
  // The third message is 56 bytes long: the marker byte and the 8-byte length make 65, one too
  // many for a block, so the padding spills into a second. The last message runs through many
  // thousand blocks.
  const Case cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
       "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PortableSha256::Hex(c.message), c.digest) << "message of " << c.message.size() << " bytes";
  }
}

// Every length across several block and padding boundaries (55, 56, 63, 64 bytes ...), with every
// byte value, against the OpenSSL digest the native game uses.
TEST(PortableSha256, AgreesWithOpensslOnEveryLengthAndByte) {
  std::string message;
  for (int length = 0; length <= 300; ++length) {
    EXPECT_EQ(PortableSha256::Hex(message), Sha256::Hex(message)) << "length " << length;
    // 151 is odd, so 256 steps in a row give 256 different bytes: 7, 158, 53 and so on. The
    // longest messages therefore contain every byte value.
    message += static_cast<char>((length * 151 + 7) & 0xFF);
  }
}

TEST(PortableSha256, PiecewiseUpdatesGiveTheWholeMessagesDigest) {
  std::string message;
  for (int i = 0; i < 1000; ++i) message += static_cast<char>(i * 31);
  // 55 and 65 drift against the 64-byte block, 64 stays aligned with it, and 999 leaves a last
  // piece of one byte.
  for (size_t piece : {1u, 3u, 55u, 64u, 65u, 999u}) {
    PortableSha256 hasher;
    // substr stops at the end of the message, so the last piece may be shorter.
    for (size_t at = 0; at < message.size(); at += piece) hasher.Update(std::string_view(message).substr(at, piece));
    EXPECT_EQ(hasher.Finish(), PortableSha256::Hash(message)) << "pieces of " << piece;
  }
}

// RFC 4231's cases 1, 2, 4 and 6 (a key longer than the block is hashed first), then keys and
// messages of every length around the block size against OpenSSL's HMAC.
TEST(PortableSha256, HmacMatchesRfc4231AndOpenssl) {
  struct Case {
    std::string key, message;
    const char* mac;
  };
  std::string key4;
  for (int i = 1; i <= 25; ++i) key4 += static_cast<char>(i);
  const Case cases[] = {
      {std::string(20, '\x0b'), "Hi There", "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
      {"Jefe", "what do ya want for nothing?", "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
      {key4, std::string(50, '\xcd'), "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b"},
      {std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
       "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PortableSha256::ToHex(PortableSha256::Hmac(c.key, c.message)), c.mac) << c.message;
  }
  for (size_t keyBytes : {0u, 1u, 63u, 64u, 65u, 200u}) {
    const std::string key(keyBytes, 'k');
    // The inner hash starts with a 64-byte key block, so a 55-byte message makes 119 bytes, and
    // with 9 bytes of padding exactly two blocks.
    for (size_t messageBytes : {0u, 55u, 64u, 119u, 1000u}) {
      const std::string message(messageBytes, 'm');
      EXPECT_EQ(PortableSha256::ToHex(PortableSha256::Hmac(key, message)), HmacSha256Hex(key, message))
          << keyBytes << "-byte key, " << messageBytes << "-byte message";
    }
  }
}

}  // namespace
}  // namespace mtb
