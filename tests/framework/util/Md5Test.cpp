#include <gtest/gtest.h>

#include <string>

#include "framework/util/Md5.h"
#include "tests/support/TestEnv.h"

using namespace vostra;

TEST(Md5, KnownDigestsInLowerCaseHex) {
  EXPECT_EQ(Md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(Md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(Md5Hex(std::string("a\0b", 3)), Md5Hex(std::string("a\0b", 3)));
  EXPECT_NE(Md5Hex(std::string("a\0b", 3)), Md5Hex("a"));
}

TEST(Md5, FileDigestCoversEveryByteAcrossReadBuffers) {
  orvane::test::TempDir dir;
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
  EXPECT_EQ(Md5HexOfFile(dir / "missing.bin", &error), "");
  EXPECT_TRUE(TError::HasError(error));
  EXPECT_EQ(Md5HexOfFile(dir / "missing.bin"), "");
}
