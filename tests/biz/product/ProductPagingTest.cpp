#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "biz/BusinessManager.h"
#include "biz/Texts.h"
#include "biz/product/ListProductOption.h"
#include "biz/product/ProductManager.h"
#include "framework/manager/ResourceManager.h"
#include "framework/manager/VisitorInfo.h"
#include "tests/biz/product/ProductPaths.h"
#include "tests/support/biz/BizRoot.h"
#include "tests/support/standin/StandinServer.h"

namespace {

using namespace product_test;
using vostra::Ref;

// The demo's product library against the in-process stand-in: 23 goods,
// 9 of them in the group "G-DIGITAL".
class ProductPagingTest : public ::testing::Test {
 protected:
  // The addresses come from FStandin, which therefore has to be running already; the order of the
  // members below ensures that, not this initializer.
  ProductPagingTest()
      : FRoot(orvane::test::BizRoot::Servers{FStandin.BusinessUrl(), FStandin.FileUrl(),
                                             FStandin.RootUrl()}) {}

  // A null aGroup is a real choice and not a missing value: it asks for the goods of all groups,
  // even when a group path is listed.
  static Ref<vostra::IListOption> Option(const IResPath& aGroup, int aCount) {
    return MakeRef<biz::TListProductOption>(aGroup, "", aCount);
  }
  Ref<vostra::IResVisitor> List(const IResPath& aPath, const Ref<vostra::IListOption>& aOption,
                                vostra::Ref<vostra::IError>* aError = nullptr) {
    return biz::BizResourceManager()->List(aPath, biz::ResType_Product, aOption, aError);
  }
  // The product ids of a page, each read back from the manager's memory.
  std::vector<std::string> IdsOf(const Ref<vostra::IResVisitor>& aVisitor) {
    std::vector<std::string> ids;
    for (int i = 0; i < aVisitor->Count(); ++i) {
      aVisitor->Move(i);
      const IResPath path = aVisitor->Current();
      auto product = biz::BizProductManager()->GetProduct(path);
      EXPECT_TRUE(product) << path->ToString();
      if (product) {
        EXPECT_EQ(product->OProduct()->Propertys.ValueOf("productId"), path->Last()->Id());
      }
      // The id is kept even if the product could not be read back, so the size of the result still
      // equals the visitor's count.
      ids.push_back(path->Last()->Id());
    }
    return ids;
  }

  // Members are destroyed in reverse order: the hook is cleared first, then the root goes, and the
  // server it talks to goes last.
  orvane::test::StandinServer FStandin;
  orvane::test::BizRoot FRoot;
  ScopedRealId FRealId{orvane::test::StandinServer::DemoUserId};
};

TEST_F(ProductPagingTest, PagesFollowTheOptionsPageSize) {
  const IResPath folder = ProductFolder(LibraryPath());
  struct Case {
    int CountPerPage;
    int Page;
    int Count;
    int Total;
    bool More;
  };
  // Pages count from 0, and a page size of 0 falls back to 10. The 23 goods then make pages of 10,
  // 10 and 3, so page 2 holds 3 and has no more. With 5 per page there are 5 pages, and page 4
  // holds 23 - 20 = 3. A size of 25 fits them on one page.
  const Case cases[] = {
      {0, 0, 10, 3, true}, {0, 2, 3, 3, false},   {5, 0, 5, 5, true},
      {5, 4, 3, 5, false}, {25, 0, 23, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.CountPerPage << " per page, page " << c.Page);
    auto first = List(folder, Option(nullptr, c.CountPerPage));
    ASSERT_TRUE(first);
    // The plain list already is page 0; a later page needs the visitor of that list to know what
    // is being paged.
    auto page = c.Page == 0 ? first
                            : biz::BizResourceManager()->ListPage(
                                  MakeRef<vostra::TVisitorInfo>(first), c.Page);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->Count(), c.Count);
    EXPECT_EQ(page->TotalPage(), c.Total);
    EXPECT_EQ(page->CurrPage(), c.Page);
    EXPECT_EQ(page->HasMore(), c.More);
    EXPECT_EQ(IdsOf(page).size(), static_cast<std::size_t>(c.Count));
  }
}

TEST_F(ProductPagingTest, MoreIsTheNextPageAndNewIsRefused) {
  auto first = List(ProductFolder(LibraryPath()), Option(nullptr, 0));
  ASSERT_TRUE(first);
  const std::vector<std::string> firstIds = IdsOf(first);
  auto more = biz::BizResourceManager()->ListMore(MakeRef<vostra::TVisitorInfo>(first));
  ASSERT_TRUE(more);
  EXPECT_EQ(more->CurrPage(), 1);
  const std::vector<std::string> moreIds = IdsOf(more);
  // The second of the pages of 10, 10 and 3 is still full; the different first id shows that it is
  // not page 0 again.
  ASSERT_EQ(moreIds.size(), 10u);
  EXPECT_NE(moreIds.front(), firstIds.front());

  Ref<vostra::IError> error;
  // A product list can't be asked for newer entries: the call gives no visitor and reports an
  // inner error.
  EXPECT_FALSE(biz::BizResourceManager()->ListNew(MakeRef<vostra::TVisitorInfo>(first), &error));
  EXPECT_EQ(CodeOf(error), vostra::ecInnerError);
}

TEST_F(ProductPagingTest, TheGroupComesFromTheOptionElseFromTheListedPath) {
  const IResPath library = LibraryPath();
  const IResPath digital = GroupPath(library, "G-DIGITAL");
  // Listed without an option, the group path lists its own goods.
  auto grouped = List(digital, nullptr);
  ASSERT_TRUE(grouped);
  EXPECT_EQ(grouped->Count(), 9);
  grouped->Move(0);
  // The products hang below the path that was listed, here the group and not the product folder.
  EXPECT_TRUE(vostra::TResPath::Equal(grouped->Current()->Parent(), digital));
  // An option names the group, also when it names none.
  auto all = List(digital, Option(nullptr, 25));
  ASSERT_TRUE(all);
  EXPECT_EQ(all->Count(), 23);
  // The other way round: the path names no group, and the option alone narrows the list to the
  // five goods of one group.
  auto light = List(ProductFolder(library), Option(GroupPath(library, "G-LIGHT"), 25));
  ASSERT_TRUE(light);
  EXPECT_EQ(IdsOf(light), (std::vector<std::string>{"P1003", "P1009", "P1013", "P1018", "P1021"}));
}

TEST_F(ProductPagingTest, FailingDetailsShortenThePageAFailingListGivesNone) {
  const IResPath folder = ProductFolder(LibraryPath());
  // Details that fail for one product cost only that entry: the list still succeeds with 23 - 1 =
  // 22 goods.
  FStandin.Server().FailProductDetails("P1002", "E0000019");
  auto page = List(folder, Option(nullptr, 25));
  ASSERT_TRUE(page);
  const std::vector<std::string> ids = IdsOf(page);
  EXPECT_EQ(ids.size(), 22u);
  EXPECT_EQ(std::count(ids.begin(), ids.end(), "P1002"), 0);

  // Here the list request itself fails, so there is nothing to show: no visitor comes back, and
  // the server's error code arrives as ecCustom.
  FStandin.Server().FailNext("product!getProductList.action", 1,
                             standin::TFault::ErrorCode("E0000003"));
  Ref<vostra::IError> error;
  EXPECT_FALSE(List(folder, Option(nullptr, 0), &error));
  ASSERT_TRUE(error);
  EXPECT_EQ(CodeOf(error), vostra::ecCustom);
}

TEST_F(ProductPagingTest, AStoreListsItsTwoGroupsWithoutARequestTheLibraryItsOwn) {
  auto storeGroups = biz::BizResourceManager()->List(GroupFolder(StorePath("S-2001")),
                                                     biz::ResType_ProductGroup, nullptr);
  ASSERT_TRUE(storeGroups);
  // Asserted, because the moves below need an entry to stand on.
  ASSERT_EQ(storeGroups->Count(), 2);
  storeGroups->Move(0);
  EXPECT_EQ(storeGroups->Current()->Last()->Id(),
            biz::TResPathUtils::Biz_ProductGroupId_HasDeployed());
  auto hasDeployed = biz::BizProductManager()->GetProductGroup(storeGroups->Current());
  ASSERT_TRUE(hasDeployed);
  EXPECT_EQ(hasDeployed->OProductGroup()->Name, biz::kTextProductGroupHasDeployedName);

  auto libraryGroups = biz::BizResourceManager()->List(GroupFolder(LibraryPath()),
                                                       biz::ResType_ProductGroup, nullptr);
  ASSERT_TRUE(libraryGroups);
  EXPECT_EQ(libraryGroups->Count(), 2);
  // Groups are not paged: the total stays 0 although two groups are listed, so it can't be used to
  // tell whether a group list is empty.
  EXPECT_EQ(libraryGroups->TotalPage(), 0);
  EXPECT_FALSE(libraryGroups->HasMore());
  libraryGroups->Move(1);
  auto light = biz::BizProductManager()->GetProductGroup(libraryGroups->Current());
  ASSERT_TRUE(light);
  EXPECT_EQ(light->OProductGroup()->Name, "照明灯具");
}

}  // namespace
