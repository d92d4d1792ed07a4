/*
 * Checks MD5 digests of text in memory against known answers, then uses that function to judge the
 * one that reads a file. Failure to read is told apart from an empty file.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/util/Md5.h"
#include "tests/support/TestEnv.h"

using namespace vostra;

TEST(Md5, AnswersOfRfc1321InLowerCaseHex) {
  struct Case {
    std::string Bytes;
    const char* Digest;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"1234567890123456789012345678901234567890"
       "1234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
      // A NUL byte is data like any other (not from the RFC: md5sum's answer).
      {std::string("a\0b", 3), "70350f6027bce3713f6b76473084309b"},
  };
  for (const Case& c : cases) EXPECT_EQ(Md5Hex(c.Bytes), c.Digest) << c.Bytes;
}

TEST(Md5, FileDigestCoversEveryByteAcrossReadBuffers) {
  orvane::test::TempDir dir;
  // The size, 204,807 bytes, is no multiple of MD5's 64-byte block, so the last block is a partial
  // one. The single 'y' at offset 153,600 makes buffers that are swapped, skipped or read twice
  // change the digest.
  std::string content(200 * 1024 + 7, 'x');
  content[150 * 1024] = 'y';
  orvane::test::WriteFile(dir / "big.bin", content);
  EXPECT_EQ(Md5HexOfFile(dir / "big.bin"), Md5Hex(content));
  orvane::test::WriteFile(dir / "empty.bin", "");
  EXPECT_EQ(Md5HexOfFile(dir / "empty.bin"), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(Md5, MissingFileGivesEmptyTextAndAnError) {
  orvane::test::TempDir dir;
  Ref<IError> error;
  // An empty text cannot be mistaken for a digest, which has 32 digits even for an empty file. The
  // error argument may be left out, as the last call does.
  EXPECT_EQ(Md5HexOfFile(dir / "missing.bin", &error), "");
  EXPECT_TRUE(TError::HasError(error));
  EXPECT_EQ(Md5HexOfFile(dir / "missing.bin"), "");
}
