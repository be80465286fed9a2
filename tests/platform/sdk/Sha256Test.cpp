#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "platform/sdk/HmacSha256.h"
#include "platform/sdk/Sha256.h"

namespace mtb {
namespace {

TEST(Sha256Test, KnownDigestsInLowerCaseHex) {
  EXPECT_EQ(Sha256::Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Sha256::Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // The explicit length keeps the zero byte in the message.
  EXPECT_EQ(Sha256::Hex(std::string("\0x", 2)).size(), 64u);
}

// A machine's OpenSSL config that sends every algorithm to a provider it does not have would
// leave the save file's hash empty and every save unverifiable; the game's hashing ignores it.
// (Each test runs in its own process, so this is the first hash OpenSSL sees here.)
TEST(Sha256Test, TheSystemsOpensslConfigDoesNotReachTheHash) {
  const std::filesystem::path config = std::filesystem::temp_directory_path() / "mtb-sha256-test-openssl.cnf";
  std::ofstream(config) << "openssl_conf = openssl_init\n"
                           "[openssl_init]\nalg_section = evp_properties\n"
                           "[evp_properties]\ndefault_properties = \"provider=absent\"\n";
  ::setenv("OPENSSL_CONF", config.c_str(), 1);
  EXPECT_EQ(Sha256::Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // RFC 4231 case 2
  EXPECT_EQ(HmacSha256Hex("Jefe", "what do ya want for nothing?"),
            "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
  ::unsetenv("OPENSSL_CONF");
  std::filesystem::remove(config);
}

}  // namespace
}  // namespace mtb
