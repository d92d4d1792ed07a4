/*
 * Checks that a text counts as a digest only if it has the exact length of its kind and consists
 * of hex digits in either case.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/util/Digest.h"

using vostra::TDigest;
using vostra::TDigestKind;

TEST(TDigest, IsHexDigestTakesExactlyTheDigitsOfTheKindInEitherCase) {
  const std::string sha256 = TDigest::HexOf(TDigestKind::Sha256, "abc");
  const std::string md5 = TDigest::HexOf(TDigestKind::Md5, "abc");
  // SHA-256 takes 64 digits and MD5 32. The "g" and blank cases replace the first digit, so the
  // length is right and only the character is wrong.
  struct Case {
    TDigestKind Kind;
    std::string Text;
    bool Is;
  } cases[] = {
      {TDigestKind::Sha256, sha256, true},
      {TDigestKind::Sha256, "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD",
       true},
      {TDigestKind::Sha256, sha256.substr(1), false},
      {TDigestKind::Sha256, sha256 + "0", false},
      {TDigestKind::Sha256, "g" + sha256.substr(1), false},
      {TDigestKind::Sha256, " " + sha256.substr(1), false},
      {TDigestKind::Sha256, md5, false},
      {TDigestKind::Sha256, "", false},
      {TDigestKind::Md5, md5, true},
      {TDigestKind::Md5, sha256, false},
  };
  for (const Case& c : cases) EXPECT_EQ(TDigest::IsHexDigest(c.Kind, c.Text), c.Is) << c.Text;
}
