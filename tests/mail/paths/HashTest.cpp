/*
 * Pins the lookup3 hash to known values, then checks that it stays inside the given length and
 * that a resource id's hash is two chained calls of it, the type byte's result seeding the hash of
 * the id's UTF-16LE units.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "inquiry/res/BobJenkinsHash.h"
#include "inquiry/res/ResPath.h"

using namespace inquiry;

TEST(MailHash, Lookup3Goldens) {
  const char* score = "Four score and seven years ago";
  struct Case {
    const char* text;
    std::uint32_t init;
    std::uint32_t hash;
  } cases[] = {
      {"", 0, 0xDEADBEEFu},
      {"", 0xDEADBEEFu, 0xBD5B7DDEu},
      {score, 0, 0x17770551u},
      {score, 1, 0xCD628161u},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(HashLittle(c.text, std::strlen(c.text), c.init), c.hash);
  }
}

TEST(MailHash, EveryTailLengthReadsItsOwnBytesOnly) {
  // Bytes past the given length must not change the hash, whatever the tail.
  unsigned char left[40];
  unsigned char right[40];
  for (int i = 0; i < 40; ++i) left[i] = right[i] = static_cast<unsigned char>(i * 7 + 1);
  for (std::size_t length = 0; length < 30; ++length) {
    // Makes right differ from left in the first byte past length. At length 4 the four-byte hashes
    // must agree and the five-byte ones must not; flipping the byte back keeps the shared prefix
    // equal for the next round.
    right[length] ^= 0xFF;
    EXPECT_EQ(HashLittle(left, length, 5), HashLittle(right, length, 5)) << length;
    EXPECT_NE(HashLittle(left, length + 1, 5), HashLittle(right, length + 1, 5)) << length;
    right[length] ^= 0xFF;
  }
}

TEST(MailHash, IdHashIsTheChainedLookup3OfTypeAndUtf16) {
  EXPECT_EQ(static_cast<std::uint32_t>(TRcResId::Create(rtCloudAccount, "A")->HashCode()),
            0xDC003DC8u);
  // A non-ASCII id runs over its UTF-16LE units, not its UTF-8 bytes.
  const unsigned char typeByte = rtInquiry;
  std::int32_t typeHash = BobJenkinsHash(&typeByte, 1, 0);
  const unsigned char units[] = {0x2D, 0x4E, 0x41, 0x00};  // "中A"
  EXPECT_EQ(TRcResId::Create(rtInquiry, "中A")->HashCode(), BobJenkinsHash(units, 4, typeHash));
}
