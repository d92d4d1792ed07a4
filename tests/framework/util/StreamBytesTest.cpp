#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "framework/util/StreamBytes.h"

namespace {

using vostra::ReadStreamBytes;

// A buffer over a text that cannot seek (as a pipe).
class TForwardOnly : public std::streambuf {
 public:
  explicit TForwardOnly(std::string& aText) {
    setg(aText.data(), aText.data(), aText.data() + aText.size());
  }
};

TEST(ReadStreamBytes, ReadsTheWholeStreamFromItsStartWithinTheLimit) {
  const std::string content(200 * 1024 + 7, 'x');
  std::stringstream stream(content);
  stream.seekg(1000);
  EXPECT_EQ(ReadStreamBytes(stream, content.size()), content);
  EXPECT_EQ(ReadStreamBytes(stream, content.size() - 1), std::nullopt);
  std::stringstream empty;
  EXPECT_EQ(ReadStreamBytes(empty, 0), std::string());

  // A stream that cannot seek cannot be read from its start.
  std::string text = content;
  TForwardOnly buffer(text);
  std::istream forwardOnly(&buffer);
  EXPECT_EQ(ReadStreamBytes(forwardOnly, content.size()), std::nullopt);
}

}  // namespace
