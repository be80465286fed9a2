/*
 * Pins the SHA-256 hex digest to two known values and checks its length for binary input.
 */
#include <gtest/gtest.h>

#include "platform/sdk/Sha256.h"

namespace mtb {
namespace {

TEST(Sha256Test, KnownDigestsInLowerCaseHex) {
  EXPECT_EQ(Sha256::Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Sha256::Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // The explicit length keeps the zero byte in the message.
  EXPECT_EQ(Sha256::Hex(std::string("\0x", 2)).size(), 64u);
}

}  // namespace
}  // namespace mtb
