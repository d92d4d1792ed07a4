#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include "biz/BusinessManager.h"
#include "biz/platform/PlatformManager.h"
#include "biz/product/ListProductOption.h"
#include "biz/product/ProductManager.h"
#include "biz/rule/ProductRuleLibraryManager.h"
#include "biz/typ/ResType.h"
#include "framework/error/Error.h"
#include "framework/manager/ResourceManager.h"
#include "tests/biz/product/ProductPaths.h"
#include "tests/support/biz/BizRoot.h"
#include "tests/support/standin/StandinServer.h"
#include "tools/standin/Standin.h"

namespace {

using namespace product_test;
using vostra::Ref;

// The demo against the in-process stand-in, with the sample profiles library
// beside the program: the road of one new product from the goods tab.
class ProductStandinTest : public ::testing::Test {
 protected:
  // The false leaves the start to the constructor's body, because the profiles library has to lie
  // in the program folder before the root starts.
  ProductStandinTest()
      : FRoot(orvane::test::BizRoot::Servers{FStandin.BusinessUrl(), FStandin.FileUrl(),
                                             FStandin.RootUrl()},
              false) {
    // Throws if the source is missing or the target already exists, which fails the test before
    // the root starts.
    std::filesystem::copy_file(ORVANE_TEST_PROFILES_LIBRARY,
                               FRoot.ProgramFolder() / "AppProfilesLibrary.Prof");
    FRoot.Start();
    // After the start, which installs the account manager's own hook.
    FRealId.emplace(orvane::test::StandinServer::DemoUserId);
  }

  static biz::TProductManager& Products() { return *biz::BizProductManager(); }
  // The product ids listed under aPath with aOption.
  static std::vector<std::string> Listed(const IResPath& aPath,
                                         const Ref<vostra::IListOption>& aOption) {
    Ref<vostra::IError> error;
    auto visitor = biz::BizResourceManager()->List(aPath, biz::ResType_Product, aOption, &error);
    // A failed list is recorded here with its code; the loop then ends at once on the null
    // visitor, and the result is empty.
    EXPECT_TRUE(visitor) << CodeOf(error);
    std::vector<std::string> ids;
    for (int i = 0; visitor && i < visitor->Count(); ++i) {
      visitor->Move(i);
      ids.push_back(visitor->Current()->Last()->Id());
    }
    return ids;
  }

  orvane::test::StandinServer FStandin;
  orvane::test::BizRoot FRoot;
  // Optional, because the hook may be set only after FRoot has started, which is later than member
  // initialization. As the last member it is cleared before the root goes.
  std::optional<ScopedRealId> FRealId;
};

TEST_F(ProductStandinTest, ANewProductIsBuiltByTheSampleRuleSavedGroupedShelvedAndPublished) {
  const IResPath library = LibraryPath();
  const IResPath folder = ProductFolder(library);
  EXPECT_EQ(Listed(folder, MakeRef<biz::TListProductOption>(nullptr, "", 5)).size(), 5u);

  // The rule of a store of the first platform kind, as the editor finds it.
  auto demo = FStandin.Server().Snapshot();
  const standin::TUser* user = demo.FindUser(orvane::test::StandinServer::DemoUserId);
  ASSERT_TRUE(user);
  auto kindOne = std::find_if(user->Stores.begin(), user->Stores.end(),
                              [](const standin::TStore& aStore) { return aStore.Type == "1"; });
  ASSERT_NE(kindOne, user->Stores.end());
  // Copied out, since demo is replaced further down, and user and kindOne refer to the data of
  // this first snapshot.
  const std::string storeId = kindOne->PlatformId;
  const IResPath store = StorePath(storeId);
  ASSERT_TRUE(biz::BizPlatformManager()->PreloadPlatform(store));
  // The rule is searched by the store's path and a text; the result is again a path, through which
  // the rule itself is fetched.
  const IResPath rulePath = biz::BizProductRuleLibraryManager()->SearchRulePath(store, "phone");
  ASSERT_TRUE(rulePath);
  Ref<biz::IProductRule> rule = biz::BizProductRuleLibraryManager()->GetRule(rulePath);
  ASSERT_TRUE(rule);

  // Built and checked property by property.
  Ref<biz::IProduct> product = Products().CreateProduct();
  std::string failed;
  // Nothing is filled in yet, so this also shows that the product name is the first property to
  // fail.
  Products().VerifyProduct(product, rule, failed);
  EXPECT_EQ(failed, "productName");
  const std::pair<const char*, const char*> values[] = {
      {"productName", "Orvane sample phone"},
      {"model", "OSP-7"},
      {"price", "12.5"},
      {"stock", "40"},
      {"images", "http://img.example/osp7.png"},
      {"unit", "pcs"},
      {"category", "ELEC"},
      {"subCategory", "Phones"},
  };
  for (const auto& [id, value] : values) {
    auto property = rule->OProductRule()->RuleOf(id);
    ASSERT_TRUE(property) << id;
    // The raw text goes in through the property's own rule and not straight into the product's
    // properties.
    property->OProductPropertyRule()->SetRawValue(product, value);
  }
  Products().VerifyProduct(product, rule, failed);
  // Success writes an empty string over the "productName" left by the first call.
  EXPECT_EQ(failed, "");

  Ref<vostra::IError> error;
  const IResPath saved = Products().SaveProduct(folder, product, rule, &error);
  ASSERT_TRUE(saved) << CodeOf(error);
  const std::string id = saved->Last()->Id();
  // Searching by name gives exactly the new id; with room for 10 entries, a second match would
  // show up too.
  EXPECT_EQ(Listed(folder, MakeRef<biz::TListProductOption>(nullptr, "Orvane sample phone", 10)),
            std::vector<std::string>{id});

  ASSERT_TRUE(Products().SetupProductGroup(Paths({saved}), GroupPath(library, "G-DIGITAL"), &error))
      << CodeOf(error);
  // Receives the products that could not be shelved; null after the call means that none was left
  // out.
  vostra::IListResPath notShelved;
  Products().ProductPutawayOpertion(Paths({saved}), true, notShelved, &error);
  EXPECT_FALSE(notShelved) << CodeOf(error);
  ASSERT_TRUE(Products().PlatformAddProduct(saved, store, &error)) << CodeOf(error);

  // What the stand-in holds now.
  demo = FStandin.Server().Snapshot();
  // Looked up again, because the earlier pointer belonged to the snapshot just replaced.
  user = demo.FindUser(orvane::test::StandinServer::DemoUserId);
  ASSERT_TRUE(user);
  auto inLibrary =
      std::find_if(user->Library.begin(), user->Library.end(),
                   [&](const standin::TProduct& aProduct) { return aProduct.Id() == id; });
  ASSERT_NE(inLibrary, user->Library.end());
  EXPECT_EQ(inLibrary->Name(), "Orvane sample phone");
  EXPECT_EQ(inLibrary->GroupId, "G-DIGITAL");
  // A missing property reads as the default given here, which differs from the expected value, so
  // the check fails.
  EXPECT_EQ(inLibrary->Properties.value("model", ""), "OSP-7");
  EXPECT_EQ(inLibrary->Properties.value("productState", 0), 6);
  const standin::TStore* published = nullptr;
  // Found by the copied id, so the check looks at the very store that was published to.
  for (const standin::TStore& each : user->Stores)
    if (each.PlatformId == storeId) published = &each;
  ASSERT_TRUE(published);
  EXPECT_TRUE(std::any_of(published->Goods.begin(), published->Goods.end(),
                          [&](const standin::TProduct& aProduct) { return aProduct.Id() == id; }));
}

}  // namespace
