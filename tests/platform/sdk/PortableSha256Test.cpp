#include "platform/sdk/PortableSha256.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/sdk/Sha256.h"

namespace mtb {
namespace {

TEST(PortableSha256, MatchesTheStandardTestVectors) {
  struct Case {
    std::string message;
    const char* digest;
  };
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
    message += static_cast<char>((length * 151 + 7) & 0xFF);
  }
}

TEST(PortableSha256, PiecewiseUpdatesGiveTheWholeMessagesDigest) {
  std::string message;
  for (int i = 0; i < 1000; ++i) message += static_cast<char>(i * 31);
  for (size_t piece : {1u, 3u, 55u, 64u, 65u, 999u}) {
    PortableSha256 hasher;
    for (size_t at = 0; at < message.size(); at += piece) hasher.Update(std::string_view(message).substr(at, piece));
    EXPECT_EQ(hasher.Finish(), PortableSha256::Hash(message)) << "pieces of " << piece;
  }
}

}  // namespace
}  // namespace mtb
