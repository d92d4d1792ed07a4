/*
 * Exercises the product manager's writing calls (save, delete, put away, group, publish) and its
 * counts, against a fake server whose replies are set per action. A call first checks the shape of
 * its paths, then sends one form, and changes the manager's memory after the server's yes. The
 * tests follow that order: wrong shapes must send nothing, refusals must leave the memory as it
 * was, and successes are checked by the fields of the last request and by what the manager then
 * returns. The paths shared by the tests are members of the fixture.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "biz/Error.h"
#include "tests/biz/product/ProductFixture.h"

namespace {

using namespace product_test;
using orvane::test::FakeHeaders;
using vostra::PtrError;
using vostra::Ref;
using Utils = biz::TResPathUtils;

class ProductOperationsTest : public ProductFakeTest {
 protected:
  // Members are initialised in the order they are declared, and the later paths are built from
  // FLibrary and FStore, so these two must come first.
  const IResPath FLibrary = LibraryPath();
  const IResPath FStore = StorePath("S1");
  const IResPath FLibraryFolder = ProductFolder(FLibrary);
  const IResPath FStoreFolder = ProductFolder(FStore);
  const IResPath FLibraryProduct = ProductPath(FLibraryFolder, "P1");
  const IResPath FStoreProduct = ProductPath(FStoreFolder, "Q1");
  const IResPath FLibraryGroup = GroupPath(FLibrary, "G1");
  // One of the store's built-in groups. The cases below show that a store's groups cannot be
  // renamed, deleted or filled.
  const IResPath FStoreGroup = GroupPath(FStore, Utils::Biz_ProductGroupId_HasDeployed());

  // Sets the name alone. The other properties of the rule are absent from the product and go out
  // as empty texts when it is saved.
  Ref<biz::IProduct> Product(const std::string& aName) {
    auto product = Products().CreateProduct();
    product->OProduct()->Propertys.AddOrSetValue("productName", aName);
    return product;
  }
  // The marker keeps a missing product apart from one with an empty name, and spares a null
  // dereference.
  std::string NameOf(const Ref<biz::IProduct>& aProduct) {
    return aProduct ? aProduct->OProduct()->Propertys.ValueOf("productName") : "(nil)";
  }
};

TEST_F(ProductOperationsTest, WrongShapesGiveParamErrorAndSendNothing) {
  const IResPath otherStoreProduct = ProductPath(ProductFolder(StorePath("S2")), "Q2");
  const Ref<biz::IProduct> product = Product("x");
  const Ref<biz::IProductRule> rule = SmallRule();
  Ref<biz::IProductGroup> group = Products().CreateProductGroup();
  group->OProductGroup()->Name = "g";
  auto& p = Products();
  struct Case {
    const char* What;
    // The calls return paths, references or bools; the lambdas turn the first two into a bool with
    // a double negation so that one table can hold them.
    std::function<bool(PtrError)> Call;
  };
  const Case cases[] = {
      {"save under a store path",
       [&](PtrError e) { return !!p.SaveProduct(FStore, product, rule, e); }},
      {"save under a group path",
       [&](PtrError e) { return !!p.SaveProduct(FLibraryGroup, product, rule, e); }},
      {"save without a product",
       [&](PtrError e) { return !!p.SaveProduct(FLibraryFolder, nullptr, rule, e); }},
      {"save without a rule",
       [&](PtrError e) { return !!p.SaveProduct(FLibraryFolder, product, nullptr, e); }},
      {"delete no list", [&](PtrError e) { return p.DeleteProducts(nullptr, e); }},
      {"delete a list holding a group path",
       [&](PtrError e) {
         // The first path is fine, but one wrong path rejects the whole list.
         return p.DeleteProducts(Paths({FLibraryProduct, FLibraryGroup}), e);
       }},
      {"delete goods of two stores",
       [&](PtrError e) {
         // Each path is valid alone. The request has a single platformId field, so goods of two
         // stores cannot share it.
         return p.DeleteProducts(Paths({FStoreProduct, otherStoreProduct}), e);
       }},
      {"save a group under a product folder",
       [&](PtrError e) { return p.SaveProductGroup(FLibraryFolder, group, e); }},
      {"rename a store's group",
       [&](PtrError e) { return p.SaveProductGroup(FStoreGroup, group, e); }},
      {"make a group in a store",
       [&](PtrError e) { return p.SaveProductGroup(GroupFolder(FStore), group, e); }},
      {"save no group", [&](PtrError e) { return p.SaveProductGroup(FLibraryGroup, nullptr, e); }},
      {"delete a product as a group",
       [&](PtrError e) {
         return p.DeleteProductGroups(Paths({FLibraryGroup, FLibraryProduct}), e);
       }},
      {"delete a store's group",
       [&](PtrError e) { return p.DeleteProductGroups(Paths({FStoreGroup}), e); }},
      {"group into a store's group",
       [&](PtrError e) { return p.SetupProductGroup(Paths({FLibraryProduct}), FStoreGroup, e); }},
      {"group a store's goods",
       [&](PtrError e) { return p.SetupProductGroup(Paths({FStoreProduct}), FLibraryGroup, e); }},
      {"group without a group",
       [&](PtrError e) { return p.SetupProductGroup(Paths({FLibraryProduct}), nullptr, e); }},
      {"publish a store's product",
       [&](PtrError e) { return p.PlatformAddProduct(FStoreProduct, StorePath("S2"), e); }},
      {"publish a product listed in a group",
       [&](PtrError e) {
         // Publishing wants the product under its product folder. SetupProductGroup is less strict
         // and takes products listed in a group, as a later test shows.
         return p.PlatformAddProduct(ProductPath(FLibraryGroup, "P1"), FStore, e);
       }},
      {"publish to the library",
       [&](PtrError e) { return p.PlatformAddProduct(FLibraryProduct, FLibrary, e); }},
      {"publish to a product folder",
       [&](PtrError e) { return p.PlatformAddProduct(FLibraryProduct, FStoreFolder, e); }},
      {"count of a product folder",
       [&](PtrError e) { return !!p.GetProductTotalNumber(FLibraryFolder, e); }},
      {"a page of a store path",
       [&](PtrError e) {
         int current = 0, total = 0;
         return !!p.GetProductIds(FStore, nullptr, 10, 0, "", current, total, e);
       }},
      {"groups of a group path",
       [&](PtrError e) { return !!p.GetProductGroupIds(FLibraryGroup, e); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    // Fresh for each case, so the code left by an earlier one cannot satisfy the check.
    Ref<vostra::IError> error;
    EXPECT_FALSE(c.Call(&error));
    EXPECT_EQ(CodeOf(error), vostra::ecParamError);
  }
  // Covers requests to any action: the refusals happened before the network was used.
  EXPECT_TRUE(FServer.Requests().empty());
}

TEST_F(ProductOperationsTest, ANewProductComesBackUnderTheFolderAndARefusalKeepsTheCache) {
  // Queued replies are used up in order: the first save gets the id N1, the second is refused.
  ThenReply("product!addProductInfo.action", R"({"result": true, "productId": "N1"})");
  ThenReply("product!addProductInfo.action", R"({"result": false, "errCode": "E0000013"})");
  Ref<biz::IProduct> product = Product("台灯");
  product->OProduct()->Propertys.AddOrSetValue("price", "12.5");

  Ref<vostra::IError> error;
  // Saving under the folder means a new product. It is sent with an empty productId, and the
  // returned path is built from the server's N1.
  const IResPath saved = Products().SaveProduct(FLibraryFolder, product, SmallRule(), &error);
  ASSERT_TRUE(saved) << vostra::TError::MessageOf(error);
  EXPECT_TRUE(vostra::TResPath::Equal(saved, ProductPath(FLibraryFolder, "N1")));
  const FakeHeaders fields = LastFields("product!addProductInfo.action");
  // The third field holds the product as JSON. Its keys follow the order of SmallRule, not the
  // order in which they were set, and properties without a value appear as "".
  ASSERT_EQ(fields.size(), 3u);
  EXPECT_EQ(fields[0], (std::pair<std::string, std::string>{"accountId", "U1"}));
  EXPECT_EQ(fields[1].second, Utils::Biz_PlatformId_Quellin());
  EXPECT_EQ(
      fields[2].second,
      R"({"productId":"","productName":"台灯","price":"12.5","images":"","mainImage":"","manual":""})");
  // What the manager keeps is a copy of its own.
  product->OProduct()->Propertys.AddOrSetValue("productName", "changed");
  EXPECT_EQ(NameOf(Products().GetProduct(saved)), "台灯");
  // The opposite direction: what GetProduct hands out is a copy too, so this change must not
  // stick.
  Products().GetProduct(saved)->OProduct()->Propertys.AddOrSetValue("productName", "also");
  EXPECT_EQ(NameOf(Products().GetProduct(saved)), "台灯");

  // By now the local product is named "changed". Reading the old name afterwards proves that the
  // refused save stored nothing.
  EXPECT_FALSE(Products().SaveProduct(saved, product, SmallRule(), &error));
  EXPECT_EQ(CodeOf(error), vostra::ecCustom);
  EXPECT_EQ(NameOf(Products().GetProduct(saved)), "台灯");
  EXPECT_EQ(FServer.Count(Path("product!addProductInfo.action")), 2u);
}

TEST_F(ProductOperationsTest, DeletingForgetsTheGoodsOnlyAfterTheServersYes) {
  Reply("product!addProductInfo.action", R"({"result": true, "productId": "N1"})");
  // A product path means an existing product. The server answers N1 to both saves, yet the delete
  // below sends P1 and P2, so the ids come from the paths.
  const IResPath one = Products().SaveProduct(FLibraryProduct, Product("a"), SmallRule());
  const IResPath two =
      Products().SaveProduct(ProductPath(FLibraryFolder, "P2"), Product("b"), SmallRule());
  ASSERT_TRUE(one && two);

  // An empty list succeeds without a request, while a null list is a parameter error.
  EXPECT_TRUE(Products().DeleteProducts(Paths({})));
  EXPECT_EQ(FServer.Count(Path("product!deleteProductInfo.action")), 0u);

  ThenReply("product!deleteProductInfo.action", R"({"result": false, "errCode": "E0000013"})");
  ThenReply("product!deleteProductInfo.action", R"({"result": true})");
  // After the refusal the product can still be read; the same call repeated with a yes removes
  // both.
  EXPECT_FALSE(Products().DeleteProducts(Paths({one, two})));
  EXPECT_TRUE(Products().GetProduct(one));
  EXPECT_TRUE(Products().DeleteProducts(Paths({one, two})));
  EXPECT_FALSE(Products().GetProduct(one));
  EXPECT_FALSE(Products().GetProduct(two));
  EXPECT_EQ(LastFields("product!deleteProductInfo.action"),
            (FakeHeaders{{"accountId", "U1"},
                         {"platformId", Utils::Biz_PlatformId_Quellin()},
                         {"productId", "P1,P2"}}));
}

TEST_F(ProductOperationsTest, PutawayReportsTheFailedPaths) {
  const IResPath a = ProductPath(FStoreFolder, "a");
  const IResPath b = ProductPath(FStoreFolder, "b");
  const IResPath c = ProductPath(FStoreFolder, "c");
  struct Case {
    const char* What;
    vostra::IListResPath Paths;
    const char* Reply;  // nullptr: nothing is sent
    std::vector<std::string> Failed;
    std::uint32_t Code;
  };
  // A wrong path fails the whole list unsent, and here an empty list is an error, unlike in
  // DeleteProducts. The text "b, c" is split at the comma and stripped of its space, giving b and
  // c. A refusal that names no ids counts each product in the list as failed.
  const Case cases[] = {
      {"a store path in the list", Paths({a, FStore}), nullptr, {"a", "S1"}, vostra::ecParamError},
      {"an empty list", Paths({}), nullptr, {}, vostra::ecParamError},
      {"some failed",
       Paths({a, b, c}),
       R"({"result": false, "errCode": "E0000002", "failId": "b, c"})",
       {"b", "c"},
       vostra::ecCustom},
      {"refused without naming any",
       Paths({a, b, c}),
       R"({"result": false, "errCode": "E0000002"})",
       {"a", "b", "c"},
       vostra::ecCustom},
      {"all went", Paths({a, b, c}), R"({"result": true})", {}, 0},
  };
  // Requests expected so far. Rows without a reply leave it unchanged, so it runs 0, 0, 1, 2, 3.
  std::size_t sent = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.What);
    if (k.Reply) {
      ThenReply("product!updateProductInfo.action", k.Reply);
      ++sent;
    }
    Ref<vostra::IError> error;
    vostra::IListResPath failed;
    Products().ProductPutawayOpertion(k.Paths, true, failed, &error);
    EXPECT_EQ(CodeOf(error), k.Code);
    EXPECT_EQ(LastIds(failed), k.Failed);
    if (k.Code == 0) {
      // Success leaves the reference empty instead of giving an empty list, so callers must test
      // it before using it.
      EXPECT_FALSE(failed);
    }
    // The row that is refused unsent is left out, because its failed list holds the store path,
    // whose parent is not the product folder. For the others the server sends bare ids, and full
    // paths must come back.
    if (failed && k.Reply) {
      for (const IResPath& path : failed->Obj()) {
        EXPECT_TRUE(vostra::TResPath::Equal(path->Parent(), FStoreFolder));
      }
    }
    EXPECT_EQ(FServer.Count(Path("product!updateProductInfo.action")), sent);
  }
  // The form of the last row. Passing true sends status "6", and passing false sends "3" further
  // down.
  EXPECT_EQ(
      LastFields("product!updateProductInfo.action"),
      (FakeHeaders{
          {"accountId", "U1"}, {"platformId", "S1"}, {"productIds", "a,b,c"}, {"status", "6"}}));
  Reply("product!updateProductInfo.action", R"({"result": true})");
  vostra::IListResPath failed;
  // A product reached through a group path is accepted here as well.
  Products().ProductPutawayOpertion(Paths({ProductPath(FStoreGroup, "d")}), false, failed);
  EXPECT_EQ(LastFields("product!updateProductInfo.action").back(),
            (std::pair<std::string, std::string>{"status", "3"}));
}

TEST_F(ProductOperationsTest, GroupsAreMadeRenamedDeletedAndFilledInTheLibrary) {
  Reply("product!addGroup.action", R"({"result": true})");
  Reply("product!deleteGroup.action", R"({"result": true})");
  Reply("product!setProductGroup.action", R"({"result": true})");
  Reply("product!getGroupList.action",
        R"({"result": true, "data": [{"groupId": "G1", "groupName": "old"}]})");
  // Loads G1 into the manager, which GetProductGroup then reads.
  ASSERT_TRUE(Products().GetProductGroupIds(GroupFolder(FLibrary)));
  Ref<biz::IProductGroup> group = Products().GetProductGroup(FLibraryGroup);
  ASSERT_TRUE(group);
  EXPECT_EQ(group->OProductGroup()->Name, "old");

  group->OProductGroup()->Name = "new";
  EXPECT_TRUE(Products().SaveProductGroup(FLibraryGroup, group));
  EXPECT_EQ(LastFields("product!addGroup.action"),
            (FakeHeaders{{"userId", "U1"}, {"groupId", "G1"}, {"groupName", "new"}}));
  // The fake list would still say "old", so the new name comes from the memory updated by the
  // save.
  EXPECT_EQ(Products().GetProductGroup(FLibraryGroup)->OProductGroup()->Name, "new");
  // Saving under the group folder makes a new group, even though the object was read from G1: the
  // groupId goes out empty.
  EXPECT_TRUE(Products().SaveProductGroup(GroupFolder(FLibrary), group));
  EXPECT_EQ(LastFields("product!addGroup.action")[1].second, "");

  // With nothing to move the call succeeds at once, even for a store's group that is refused when
  // the list holds a product.
  EXPECT_TRUE(Products().SetupProductGroup(Paths({}), FStoreGroup));
  EXPECT_EQ(FServer.Count(Path("product!setProductGroup.action")), 0u);
  // The products may come from the folder or from another group; just their ids are sent, joined
  // by a comma.
  EXPECT_TRUE(Products().SetupProductGroup(
      Paths({FLibraryProduct, ProductPath(GroupPath(FLibrary, "G2"), "P2")}), FLibraryGroup));
  EXPECT_EQ(LastFields("product!setProductGroup.action"),
            (FakeHeaders{{"userId", "U1"}, {"groupId", "G1"}, {"productIds", "P1,P2"}}));
  // The built-in "none" group is sent as an empty groupId and not under its own id.
  EXPECT_TRUE(Products().SetupProductGroup(Paths({FLibraryProduct}),
                                           GroupPath(FLibrary, Utils::Biz_ProductGroupId_None())));
  EXPECT_EQ(LastFields("product!setProductGroup.action")[1].second, "");

  // G2 was not in the server's list, yet its id is sent too. This action names the user as
  // accountId, while adding and filling groups use userId.
  EXPECT_TRUE(Products().DeleteProductGroups(Paths({FLibraryGroup, GroupPath(FLibrary, "G2")})));
  EXPECT_EQ(LastFields("product!deleteGroup.action"),
            (FakeHeaders{{"accountId", "U1"}, {"groupIds", "G1,G2"}}));
  // The fake server would still list G1, so this shows that the deletion cleared the manager's
  // memory.
  EXPECT_FALSE(Products().GetProductGroup(FLibraryGroup));
}

TEST_F(ProductOperationsTest, PublishingAndCountingNameTheUserAndTheStore) {
  Reply("product!keyToRelease.action", R"({"result": true})");
  Reply("product!getProductCount.action", R"({"result": true, "total": 23})");
  Ref<vostra::IError> error;
  EXPECT_TRUE(Products().PlatformAddProduct(FLibraryProduct, FStore, &error))
      << vostra::TError::MessageOf(error);
  // The productId comes from the library path and the platformId from the target store. The user
  // is sent as userId here and as accountId for the count below.
  EXPECT_EQ(LastFields("product!keyToRelease.action"),
            (FakeHeaders{{"userId", "U1"}, {"productId", "P1"}, {"platformId", "S1"}}));
  auto total = Products().GetProductTotalNumber(FStore);
  ASSERT_TRUE(total);
  EXPECT_EQ(total->Value(), 23);
  EXPECT_EQ(LastFields("product!getProductCount.action"),
            (FakeHeaders{{"accountId", "U1"}, {"platformId", "S1"}}));
}

TEST_F(ProductOperationsTest, FoldersHangUnderStoresOnly) {
  EXPECT_TRUE(vostra::TResPath::Equal(Products().ProductFolderPath(FStore), FStoreFolder));
  EXPECT_TRUE(
      vostra::TResPath::Equal(Products().ProductGroupFolderPath(FStore), GroupFolder(FStore)));
  // A folder path is derived from a store path alone; a path that is already a folder, or null,
  // gives an empty path.
  EXPECT_FALSE(Products().ProductFolderPath(FStoreFolder));
  EXPECT_FALSE(Products().ProductGroupFolderPath(nullptr));
  EXPECT_FALSE(Products().GetProduct(FStoreFolder));
  // The shape is right, but nothing has loaded this product, so the result is empty just as for
  // the folder path above.
  EXPECT_FALSE(Products().GetProduct(ProductPath(FStoreFolder, "never-listed")));
}

}  // namespace
