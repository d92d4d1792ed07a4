/*
 * Checks the stored text form of a resource path and the Base64 coder beneath it. A path becomes a
 * ten-character header followed by the Base64 of a block: eight version bytes, a four-byte
 * little-endian count, then for each id its type name and text, both with a length in front.
 * Encode is compared with fixed texts, and Decode must rebuild an equal path or give nil for
 * damaged input.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/typ/ResPath.h"
#include "framework/util/Base64.h"
#include "tests/support/TestResTypes.h"

using namespace vostra;
using orvane::test::TestResTypes;

namespace {

// The version block starts with 0x80CCB66251D64ECD, little-endian.
const std::string kVersion("\xCD\x4E\xD6\x51\x62\xB6\xCC\x80", 8);

// Builds from a byte list, so zero bytes do not cut the text short as they would in a C string.
std::string Bytes(std::initializer_list<unsigned char> aBytes) {
  return std::string(aBytes.begin(), aBytes.end());
}

// Puts the header before a hand-made block without going through Encode, so blocks that Encode
// would not produce can be tried.
std::string Stored(const std::string& aBlock) { return "ResPath 01" + Base64Encode(aBlock); }

class ResPathCodecTest : public ::testing::Test {
 protected:
  IResId Id(const Ref<IResType>& aType, std::string aText) {
    return MakeRef<TResId>(aType, std::move(aText));
  }
  TestResTypes FTypes;
};

}  // namespace

// Lengths count bytes, so the two characters of 店铺 have length 6. They are stored in groups of
// seven bits, low group first, with 0x80 marking that more follow: 130 is 0x82 0x01, that is 2 + 1
// * 128.
TEST_F(ResPathCodecTest, GoldenStoredForms) {
  struct Case {
    const char* name;
    IResPath path;
    std::string block;
    std::string text;
  } cases[] = {
      {"root", TResPath::Root(), kVersion + Bytes({0, 0, 0, 0}), "ResPath 01zU7WUWK2zIAAAAAA"},
      {"one id", MakeRef<TResPath>(std::vector<IResId>{Id(FTypes.Store, "A")}),
       kVersion + Bytes({1, 0, 0, 0, 5}) + "Store" + Bytes({1}) + "A",
       "ResPath 01zU7WUWK2zIABAAAABVN0b3JlAUE="},
      {"UTF-8 id and a length of two 7-bit groups",
       MakeRef<TResPath>(std::vector<IResId>{Id(FTypes.Folder, "0"), Id(FTypes.Store, "店铺"),
                                             Id(FTypes.Product, std::string(130, 'x'))}),
       kVersion + Bytes({3, 0, 0, 0, 6}) + "Folder" + Bytes({1}) + "0" + Bytes({5}) + "Store" +
           Bytes({6}) + "店铺" + Bytes({7}) + "Product" + Bytes({0x82, 0x01}) +
           std::string(130, 'x'),
       "ResPath 01"
       "zU7WUWK2zIADAAAABkZvbGRlcgEwBVN0b3JlBuW6l+mTugdQcm9kdWN0ggF4eHh4eHh4eHh4eHh4\r\n"
       "eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4\r\n"
       "eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4\r\n"
       "eHh4"},
  };
  for (const auto& c : cases) {
    std::string text = TResPath::Encode(c.path);
    EXPECT_EQ(text, c.text) << c.name;
    // Skips the ten characters of "ResPath 01".
    EXPECT_EQ(Base64Decode(text.substr(10)), c.block) << c.name;
    // Decodes the fixed text rather than the fresh output, so an error made alike in both
    // directions cannot hide.
    IResPath back = TResPath::Decode(c.text);
    EXPECT_TRUE(TResPath::Equal(back, c.path)) << c.name;
  }
  // Compares pointers: a count of zero must give the shared root, not another empty path.
  EXPECT_EQ(TResPath::Decode("ResPath 01zU7WUWK2zIAAAAAA"), TResPath::Root()) << "no ids: the root";
  EXPECT_EQ(TResPath::Encode(nullptr), "");
}

TEST_F(ResPathCodecTest, BytesAfterTheLastIdAreIgnored) {
  // The count alone decides where the ids end, so the decoder does not require the block to be
  // used up.
  std::string block = kVersion + Bytes({1, 0, 0, 0, 5}) + "Store" + Bytes({1}) + "A" + "tail";
  IResPath path = TResPath::Decode(Stored(block));
  ASSERT_TRUE(path);
  EXPECT_EQ(path->ToString(), "\\Store:A");
}

TEST_F(ResPathCodecTest, AnotherTypeTableVersionIsRefused) {
  IResPath path = MakeRef<TResPath>(std::vector<IResId>{Id(FTypes.Store, "s")});
  std::string text = TResPath::Encode(path);
  // Shows that the text is readable under the current version, so the nil below can only come from
  // the version change.
  ASSERT_TRUE(TResPath::Decode(text));
  // The fixture is built anew for each test, so this change does not carry over to the others.
  FTypes.SetVersionUid(1);
  EXPECT_EQ(TResPath::Decode(text), nullptr);
}

TEST_F(ResPathCodecTest, DamagedInputGivesNil) {
  const std::string storeA = Bytes({5}) + "Store" + Bytes({1}) + "A";
  // A valid block with one id, checked first so that the cases derived from it fail because of
  // their damage and not because of the base.
  const std::string good = kVersion + Bytes({1, 0, 0, 0}) + storeA;
  ASSERT_TRUE(TResPath::Decode(Stored(good)));
  struct Case {
    // The count is a signed little-endian number: FF FF FF FF is -1, 00 00 00 80 is the lowest
    // value and FF FF FF 7F is 2147483647. The last one has far too few bytes behind it and must
    // end in nil like the others.
    const char* name;
    // A length may take at most five groups of seven bits. A fifth group of 0x0F reaches exactly
    // 2^32 - 1, while 0x7F goes past 32 bits. The six-group case spells the value 5, which would
    // fit, and is refused for its form.
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"header only, short", "ResPath"},
      {"header without a block", "ResPath 01"},
      {"other header version", "ResPath 02" + Base64Encode(good)},
      {"header in other case", "respath 01" + Base64Encode(good)},
      {"not Base64", "ResPath 01!!!!"},
      {"Base64 with a space", "ResPath 01zU7W UWK2zIAAAAAA"},
      {"lone Base64 digit", Stored(good) + "A"},
      {"padding in the middle", "ResPath 01zQ==zU7WUWK2zIAAAAAA"},
      {"other version", Stored(Bytes({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}))},
      {"truncated version", Stored(kVersion.substr(0, 5))},
      {"truncated count", Stored(kVersion + Bytes({1, 0}))},
      {"negative count", Stored(kVersion + Bytes({0xFF, 0xFF, 0xFF, 0xFF}) + storeA)},
      {"most negative count", Stored(kVersion + Bytes({0, 0, 0, 0x80}) + storeA)},
      {"huge count", Stored(kVersion + Bytes({0xFF, 0xFF, 0xFF, 0x7F}) + storeA)},
      {"count above the ids", Stored(kVersion + Bytes({2, 0, 0, 0}) + storeA)},
      {"truncated id text", Stored(good.substr(0, good.size() - 1))},
      {"truncated before the id", Stored(kVersion + Bytes({1, 0, 0, 0, 5}) + "Store")},
      {"length beyond the block",
       Stored(kVersion + Bytes({1, 0, 0, 0, 5}) + "Store" + Bytes({9}) + "A")},
      {"length of 2^32 - 1",
       Stored(kVersion + Bytes({1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F}) + "x")},
      {"length beyond 32 bits",
       Stored(kVersion + Bytes({1, 0, 0, 0, 0x80, 0x80, 0x80, 0x80, 0x7F}))},
      {"varint of six groups",
       Stored(kVersion + Bytes({1, 0, 0, 0, 0x85, 0x80, 0x80, 0x80, 0x80, 0x00}) + "Store")},
      {"varint cut off", Stored(kVersion + Bytes({1, 0, 0, 0, 0x85}))},
      {"unknown type", Stored(kVersion + Bytes({1, 0, 0, 0, 5}) + "Shelf" + Bytes({1}) + "A")},
      {"type name in other case",
       Stored(kVersion + Bytes({1, 0, 0, 0, 5}) + "store" + Bytes({1}) + "A")},
      {"id not UTF-8",
       Stored(kVersion + Bytes({1, 0, 0, 0, 5}) + "Store" + Bytes({2, 0xC3, 0x28}))},
  };
  // Damage is reported by a nil result; an exception from Decode would fail the test.
  for (const auto& c : cases) EXPECT_EQ(TResPath::Decode(c.text), nullptr) << c.name;
}

TEST(Base64, EncodesWithLinesOf76) {
  struct Case {
    std::string bytes, text;
  } cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}};
  for (const auto& c : cases) {
    EXPECT_EQ(Base64Encode(c.bytes), c.text);
    // Empty text decodes to an empty string, which differs from the nullopt given for bad input.
    EXPECT_EQ(Base64Decode(c.text), c.bytes);
  }
  // 57 bytes fill one line exactly: no line break after it.
  EXPECT_EQ(Base64Encode(std::string(57, '\0')), std::string(76, 'A'));
  // The 58th byte opens a second line with its own padding.
  EXPECT_EQ(Base64Encode(std::string(58, '\0')), std::string(76, 'A') + "\r\nAA==");
  // A line length of 0 turns line breaks off.
  EXPECT_EQ(Base64Encode(std::string(58, '\0'), 0), std::string(76, 'A') + "AA==");
  EXPECT_EQ(Base64Decode("Zm9v\r\nYg"), "foob") << "line breaks skipped, padding optional";
  // A single digit left over carries six bits, too few for a byte.
  EXPECT_EQ(Base64Decode("Zm9vY"), std::nullopt);
  // Digits may not follow padding.
  EXPECT_EQ(Base64Decode("Zg=a"), std::nullopt);
  // Padding may be left out altogether, but if present it must complete the group of four exactly:
  // one sign is too few here, and three are too many.
  EXPECT_EQ(Base64Decode("Zg="), std::nullopt);
  EXPECT_EQ(Base64Decode("Zg==="), std::nullopt);
}
