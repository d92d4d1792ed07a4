/*
 * Checks which characters of a URL are percent-encoded before a request.
 */
#include <gtest/gtest.h>

#include "updater/core/RequestUrl.h"

namespace tarsel {
namespace {

TEST(RequestUrl, EncodesOnlyWhatMayNotStandInAUrl) {
  // An existing %20 is kept, not encoded again to %2520.
  EXPECT_EQ(RequestUrl("http://h:8080/Update/Install/Setup.exe?a=1&b=%20#x"),
            "http://h:8080/Update/Install/Setup.exe?a=1&b=%20#x");
  EXPECT_EQ(RequestUrl("http://h/Install/Setup 1.0.exe"), "http://h/Install/Setup%201.0.exe");
  // Each of these characters is three UTF-8 bytes, hence three escapes.
  EXPECT_EQ(RequestUrl("http://h/安装.exe"), "http://h/%E5%AE%89%E8%A3%85.exe");
  EXPECT_EQ(RequestUrl("http://h/a\"<>\\^`{|}\t"), "http://h/a%22%3C%3E%5C%5E%60%7B%7C%7D%09");
}

}  // namespace
}  // namespace tarsel
