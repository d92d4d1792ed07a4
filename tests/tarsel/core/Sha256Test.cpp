/*
 * Checks the hash against known digests, fed whole and in pieces, and the comparison of an
 * expected digest text with a computed one.
 */
#include <gtest/gtest.h>

#include "updater/core/Sha256.h"

namespace tarsel {
namespace {

constexpr const char* kAbc = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

TEST(TSha256, KnownDigests) {
  EXPECT_EQ(TSha256::HexOf("abc"), kAbc);
  EXPECT_EQ(TSha256::HexOf(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  // Fed in pieces it is the same digest.
  TSha256 sha;
  sha.Update("a", 1);
  sha.Update("bc", 2);
  EXPECT_EQ(sha.FinalHex(), kAbc);
}

TEST(Sha256Matches, CaseAndBlanksAreIgnoredMalformedMatchesNothing) {
  std::string upper = kAbc;
  // toupper is undefined for negative values, hence the cast to unsigned char.
  for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_TRUE(Sha256Matches(kAbc, kAbc));
  EXPECT_TRUE(Sha256Matches(upper, kAbc));
  EXPECT_TRUE(Sha256Matches(std::string(" ") + kAbc + "\n", kAbc));
  EXPECT_FALSE(Sha256Matches("", kAbc));
  // One digit short, then the right length with a letter that is no hex digit, then a well-formed
  // digest of other data.
  EXPECT_FALSE(Sha256Matches(std::string(kAbc).substr(1), kAbc));
  EXPECT_FALSE(Sha256Matches(std::string(kAbc).substr(0, 63) + "g", kAbc));
  EXPECT_FALSE(Sha256Matches(TSha256::HexOf("abd"), kAbc));
}

}  // namespace
}  // namespace tarsel
