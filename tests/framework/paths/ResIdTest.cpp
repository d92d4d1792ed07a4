/*
 * Checks resource ids, each a pair of type and text, and the static TResTypeUtils functions that
 * forward to an installed type table. Constructing a TestResTypes puts such a table in place, so
 * the test of the uninstalled state has to run while there is none. The id tests cover equality,
 * matching against a type, text form, hashing and the making of new GUID texts.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <type_traits>

#include "framework/core/Exception.h"
#include "framework/typ/ResId.h"
#include "framework/typ/ResType.h"
#include "tests/support/Raised.h"
#include "tests/support/TestResTypes.h"

using namespace vostra;
using orvane::test::RaisedText;
using orvane::test::TestResTypes;

static_assert(!std::is_default_constructible_v<TResTypeUtils>,
              "TResTypeUtils has class functions only");

namespace {}  // namespace

TEST(ResTypeUtils, EveryForwardRaisesBeforeATableIsInstalled) {
  // With a table already installed the forwards would succeed, so the test stops here instead of
  // reporting seven misleading failures.
  ASSERT_FALSE(TResTypeUtils::IsInstalled());
  const std::string text = "资源类型工具类没有初始化静态实例！";
  EXPECT_EQ(RaisedText([] { TResTypeUtils::VersionUid(); }), text);
  EXPECT_EQ(RaisedText([] { TResTypeUtils::Name(nullptr); }), text);
  EXPECT_EQ(RaisedText([] { TResTypeUtils::TypeOf("Store"); }), text);
  EXPECT_EQ(RaisedText([] { TResTypeUtils::Hash(nullptr); }), text);
  EXPECT_EQ(RaisedText([] { TResTypeUtils::Title(nullptr); }), text);
  EXPECT_EQ(RaisedText([] { TResTypeUtils::Types(); }), text);
  EXPECT_EQ(RaisedText([] { TResTypeUtils::Equal(nullptr, nullptr); }), text);
}

TEST(ResTypeUtils, ForwardsToTheInstalledTable) {
  TestResTypes types(42);
  EXPECT_EQ(TResTypeUtils::VersionUid(), 42u);
  EXPECT_EQ(TResTypeUtils::Name(types.Store), "Store");
  EXPECT_EQ(TResTypeUtils::TypeOf("Product"), types.Product);
  // Type names are looked up with letter case respected, and an unknown name gives null rather
  // than raising.
  EXPECT_EQ(TResTypeUtils::TypeOf("product"), nullptr);
  EXPECT_EQ(TResTypeUtils::Hash(types.Folder), 49);
  EXPECT_EQ(TResTypeUtils::Title(types.Product), "产品");
  EXPECT_EQ(TResTypeUtils::Types().size(), 3u);
  EXPECT_TRUE(TResTypeUtils::Equal(types.Store, types.Store));
  EXPECT_FALSE(TResTypeUtils::Equal(types.Store, nullptr));
}

class ResIdTest : public ::testing::Test {
 protected:
  // As a fixture member, the table exists before each test body starts, and the ids can use its
  // types.
  TestResTypes FTypes;
};

TEST_F(ResIdTest, NilTypeRaises) {
  EXPECT_EQ(RaisedText([] { MakeRef<TResId>(nullptr, "a"); }), "nil 接口");
  EXPECT_EQ(RaisedText([] { MakeRef<TResId>(nullptr); }), "nil 接口");
}

TEST_F(ResIdTest, EqualityMatchAndHash) {
  // The ids below differ from this one in nothing, in letter case, or in type, so a failed check
  // points at one cause.
  IResId a = MakeRef<TResId>(FTypes.Store, "abc");
  IResId sameValue = MakeRef<TResId>(FTypes.Store, "abc");
  IResId otherCase = MakeRef<TResId>(FTypes.Store, "ABC");
  IResId otherType = MakeRef<TResId>(FTypes.Product, "abc");
  IResId nil;

  EXPECT_TRUE(TResId::Equal(a, sameValue));
  EXPECT_EQ(a->GetHashCode(), sameValue->GetHashCode());
  EXPECT_FALSE(TResId::Equal(a, otherCase));
  // Equal ids must have equal hashes, but the reverse does not hold: these two are unequal and
  // still collide.
  EXPECT_EQ(a->GetHashCode(), otherCase->GetHashCode()) << "hash ignores letter case";
  EXPECT_FALSE(TResId::Equal(a, otherType));
  EXPECT_FALSE(TResId::Equal(a, nil));
  // Two nil ids do not count as equal, so Equal cannot serve as a test for both being absent.
  EXPECT_FALSE(TResId::Equal(nil, nil));

  EXPECT_TRUE(a->Equals(sameValue));
  EXPECT_FALSE(a->Equals(nullptr));
  // A type is an IArcObject too, so Equals has to find out whether it was given an id before
  // comparing.
  EXPECT_FALSE(a->Equals(Ref<IArcObject>(FTypes.Store)));

  EXPECT_TRUE(TResId::Match(a, FTypes.Store));
  EXPECT_FALSE(TResId::Match(a, FTypes.Product));
  EXPECT_FALSE(TResId::Match(nil, FTypes.Store));
  EXPECT_FALSE(TResId::Match(a, nullptr));

  EXPECT_EQ(a->ToString(), "Store:abc");
  // The prefix is the type's title, not its name Product.
  EXPECT_EQ(otherType->ToString(), "产品:abc");
}

TEST_F(ResIdTest, HashFollowsTheFormula) {
  // h = rotl(h, 5) xor unit over "AB": ('A' << 5) ^ 'B'.
  EXPECT_EQ(TResId::TextHash("ab"), (0x41 << 5) ^ 0x42);
  EXPECT_EQ(TResId::TextHash(""), 0);
  // A unit above the BMP counts as two surrogates; non-ASCII stays as it is.
  EXPECT_EQ(TResId::TextHash("\xC3\xA9"), 0xE9);
  EXPECT_EQ(TResId::TextHash("\xF0\x9F\x98\x80"), (0xD83D << 5) ^ 0xDE00);
  // Bits rotate rather than fall off: seven units move the first past bit 31.
  std::uint32_t h = 0;
  // Unsigned arithmetic keeps the shifts well defined. After six more steps the first letter has
  // moved 30 bits, so bit 6 of 'A' (0x41) would be at bit 36 and wraps round to bit 4.
  for (char c : std::string("ABCDEFG")) h = ((h << 5) | (h >> 27)) ^ static_cast<std::uint32_t>(c);
  EXPECT_EQ(TResId::TextHash("abcdefg"), static_cast<std::int32_t>(h));

  IResId id = MakeRef<TResId>(FTypes.Product, "ab");
  // The text part is 0x820 ^ 0x42 = 0x862, or 2146, so the sum is 992 + 1581 + 2146 = 4719.
  EXPECT_EQ(id->GetHashCode(), 992 + 31 * (2 + 49) + ((0x41 << 5) ^ 0x42));
}

TEST_F(ResIdTest, NewIdsAreUpperCaseGuidsWithoutBraces) {
  std::set<std::string> seen;
  for (int i = 0; i < 50; ++i) {
    IResId id = MakeRef<TResId>(FTypes.Store);
    const std::string& g = id->Id();
    ASSERT_EQ(g.size(), 36u) << g;
    for (std::size_t k = 0; k < g.size(); ++k) {
      // Dashes at these places split the 36 characters into groups of 8, 4, 4, 4 and 12.
      if (k == 8 || k == 13 || k == 18 || k == 23) {
        ASSERT_EQ(g[k], '-') << g;
      } else {
        // The casts matter because the cctype functions are undefined for negative char values.
        ASSERT_TRUE(std::isxdigit(static_cast<unsigned char>(g[k])) &&
                    !std::islower(static_cast<unsigned char>(g[k])))
            << g;
      }
    }
    EXPECT_EQ(g[14], '4') << "version 4: " << g;
    // The first digit of the fourth group has the top bits 10, which leaves 8, 9, A and B.
    EXPECT_NE(std::string("89AB").find(g[19]), std::string::npos) << "variant: " << g;
    seen.insert(g);
  }
  EXPECT_EQ(seen.size(), 50u);
}
