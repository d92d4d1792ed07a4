/*
 * Covers two steps that belong together: taking a file name from a URL, which does not judge it,
 * and deciding whether that name may be used.
 */
#include <gtest/gtest.h>

#include "updater/core/DownloadFileName.h"

namespace tarsel {
namespace {

TEST(FileNameFromUrl, TextAfterTheLastSlash) {
  EXPECT_EQ(FileNameFromUrl("http://update.example/Update/Install/Setup_1.2.exe"), "Setup_1.2.exe");
  EXPECT_EQ(FileNameFromUrl("http://update.example/Update/Install/"), "");
  EXPECT_EQ(FileNameFromUrl("Setup.exe"), "Setup.exe");
  // Escapes stay undecoded and backslashes do not separate, so the next name comes out whole and
  // is left to IsSafeFileName.
  EXPECT_EQ(FileNameFromUrl("http://h/a/b%20c.exe"), "b%20c.exe");
  EXPECT_EQ(FileNameFromUrl("http://h/a/..\\..\\evil.exe"), "..\\..\\evil.exe");
}

TEST(IsSafeFileName, RefusesNamesThatAreNotPlainFiles) {
  struct Case {
    std::string Name;
    bool Safe;
  };
  // Device names are refused with an extension too, but COM10 is none. The length 3 keeps the
  // embedded zero byte.
  const Case cases[] = {
      {"Setup.exe", true},
      {"安装程序 1.0.exe", true},
      {"..setup", true},
      {"COM10", true},
      {std::string(255, 'a'), true},
      {"", false},
      {".", false},
      {"..", false},
      {"..\\..\\evil.exe", false},
      {"a/b", false},
      {"C:evil.exe", false},
      {"a\tb", false},
      {std::string("a\0b", 3), false},
      {"a\x7F", false},
      {"CON", false},
      {"nul.txt", false},
      {"com1.exe", false},
      {"LPT9", false},
      {std::string(256, 'a'), false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsSafeFileName(c.Name), c.Safe) << c.Name;
}

}  // namespace
}  // namespace tarsel
