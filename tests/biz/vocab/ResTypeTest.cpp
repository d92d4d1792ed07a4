/*
 * Checks the table of 26 business resource types and the TResTypeUtils functions that look types
 * up in it. One test walks the table in order and compares each entry with its global, its number
 * and its name; another covers the lookups with unknown names and null. The last one encodes a
 * path, then removes and installs the table repeatedly and decodes the path each time. A string
 * initialised from a type before main shows that the globals can already be used during static
 * initialisation.
 */
#include "biz/typ/ResType.h"

#include <type_traits>

#include "tests/biz/vocab/VocabFixture.h"

namespace {

using namespace biz;
using vocab_test::Path;
using vocab_test::VocabTest;
using vostra::Ref;
using vostra::TResTypeUtils;

// Only the table makes types.
static_assert(!std::is_constructible_v<TResType, int, std::string, std::string>);
static_assert(!std::is_default_constructible_v<TResTypeKey>);

// A static object that uses a type while the program starts.
const std::string kTitleAtStart = ResType_Product->ToString();

// Fixes both the order and the numbers of the table. A type inserted in the middle shifts the
// value of every type behind it, and this test then fails at the first one moved.
TEST_F(VocabTest, TheTableInOrder) {
  const auto values = TResType::Values();
  ASSERT_EQ(values.size(), 26u);
  // Holds pointers to the global handles in the expected table order; the index in this list is
  // the expected Value().
  const Ref<vostra::IResType>* globals[] = {&ResType_ConfigItem,
                                            &ResType_ConfigFolder,
                                            &ResType_Industry,
                                            &ResType_RealAccount,
                                            &ResType_RealAccountFolder,
                                            &ResType_Account,
                                            &ResType_AccountFolder,
                                            &ResType_RealPlatform,
                                            &ResType_RealPlatformFolder,
                                            &ResType_Platform,
                                            &ResType_PlatformOperationalData,
                                            &ResType_PlatformNumberInfo,
                                            &ResType_PlatformFolder,
                                            &ResType_Product,
                                            &ResType_ProductFolder,
                                            &ResType_ProductGroup,
                                            &ResType_ProductGroupFolder,
                                            &ResType_Customer,
                                            &ResType_CustomerGroup,
                                            &ResType_CustomerFolder,
                                            &ResType_AssistantMessage,
                                            &ResType_AssistantGroup,
                                            &ResType_AssistantFolder,
                                            &ResType_ProductPropertyRule,
                                            &ResType_ProductRule,
                                            &ResType_ProductRuleFolder};
  for (int i = 0; i < 26; ++i) {
    const auto& type = values[static_cast<std::size_t>(i)];
    EXPECT_EQ(type, *globals[i]) << i;
    auto* biz = dynamic_cast<TResType*>(type.get());
    // Fatal on purpose, since the next lines use the pointer.
    ASSERT_NE(biz, nullptr);
    EXPECT_EQ(biz->Value(), i);
    // Closes the circle from type to name and back to the same handle, so two types sharing a name
    // would be noticed here.
    EXPECT_EQ(TResTypeUtils::TypeOf(biz->Name()), type) << biz->Name();
    EXPECT_EQ(TResTypeUtils::Title(type), type->ToString());
  }
  EXPECT_EQ(TResTypeUtils::Name(ResType_PlatformOperationalData), "PlatformOperationalData");
  EXPECT_EQ(ResType_ConfigItem->ToString(), "配置项");
  EXPECT_EQ(ResType_ProductRuleFolder->ToString(), "产品规则夹");
  EXPECT_EQ(kTitleAtStart, "产品");
}

TEST_F(VocabTest, UtilitiesOfTheTable) {
  EXPECT_EQ(TResTypeUtils::VersionUid(), 0x80CCB66251D64ECDull);
  EXPECT_EQ(TResTypeUtils::TypeOf("product"), nullptr) << "case matters";
  EXPECT_EQ(TResTypeUtils::TypeOf(""), nullptr);
  auto product = TResTypeUtils::TypeOf("Product");
  ASSERT_TRUE(product);
  // Product is the fourteenth entry of the table, and values count from 0.
  EXPECT_EQ(dynamic_cast<TResType*>(product.get())->Value(), 13);
  // The first and the last entry pin the hash at both ends: value 0 gives 49 and value 25 gives
  // 74, the same distance apart as the values. Null hashes to 0.
  EXPECT_EQ(TResTypeUtils::Hash(ResType_ConfigItem), 49);
  EXPECT_EQ(TResTypeUtils::Hash(ResType_ProductRuleFolder), 74);
  EXPECT_EQ(TResTypeUtils::Hash(nullptr), 0);
  EXPECT_EQ(TResTypeUtils::Name(nullptr), "");
  EXPECT_EQ(TResTypeUtils::Title(nullptr), "");
  // Null equals null and nothing else; the next two lines try it on either side, because a check
  // of one argument only would miss the other order.
  EXPECT_TRUE(TResTypeUtils::Equal(nullptr, nullptr));
  EXPECT_FALSE(TResTypeUtils::Equal(ResType_Product, nullptr));
  EXPECT_FALSE(TResTypeUtils::Equal(nullptr, ResType_Product));
  EXPECT_TRUE(TResTypeUtils::Equal(ResType_Product, TResTypeUtils::TypeOf("Product")));
  EXPECT_FALSE(TResTypeUtils::Equal(ResType_Product, ResType_ProductFolder));
  EXPECT_EQ(TResTypeUtils::Types().size(), 26u);
}

// A stored path must survive a restart of the business root. The type globals outlive the
// installed table, so decoding has to lead back to those same objects and not to new ones of equal
// name.
TEST_F(VocabTest, StoredPathsDecodeToEqualTypesAcrossInstalls) {
  const auto store = Path({{&ResType_AccountFolder, "0"},
                           {&ResType_Account, "1"},
                           {&ResType_PlatformFolder, "0"},
                           {&ResType_Platform, "店铺"}});
  // Encoded once, before the loop, so each round decodes text written under an earlier
  // installation.
  const std::string stored = vostra::TResPath::Encode(store);

  // The business root goes down and comes up again in one process.
  for (int round = 0; round < 3; ++round) {
    // Removes the table that SetUp or the previous round installed. The last round leaves one
    // installed, which TearDown then takes away.
    TResTypeUtils::setUtils(nullptr);
    EXPECT_FALSE(TResTypeUtils::IsInstalled());
    TResType::RegisterResTypeUtils();
    auto decoded = vostra::TResPath::Decode(stored);
    ASSERT_TRUE(decoded) << round;
    EXPECT_TRUE(vostra::TResPath::Equal(decoded, store));
    // At counts from 0, so 3 is the platform step, the last of the four.
    EXPECT_EQ(decoded->At(3)->Typ(), ResType_Platform) << "the very same type object";
    EXPECT_EQ(decoded->ToString(), store->ToString());
  }
  EXPECT_EQ(store->ToString(), "\\账户夹:0\\账户:1\\平台夹:0\\平台:店铺");
}

}  // namespace
