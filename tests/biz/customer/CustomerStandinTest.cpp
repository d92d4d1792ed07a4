// The customer manager against the in-process stand-in with the demo seed.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "biz/BusinessManager.h"
#include "biz/customer/CustomerManager.h"
#include "biz/customer/ListCustomerOption.h"
#include "biz/typ/ResType.h"
#include "biz/utils/ResPathUtils.h"
#include "framework/manager/ResourceManager.h"
#include "tests/biz/customer/CustomerFixture.h"
#include "tests/support/biz/BizRoot.h"
#include "tests/support/biz/LoginAccount.h"
#include "tests/support/standin/StandinServer.h"

namespace {

using namespace customer_test;
using biz::ResType_Customer;
using biz::ResType_CustomerGroup;
using biz::TCustomerManager;
using orvane::test::StandinServer;
using vostra::IResPath;
using vostra::MakeRef;
using vostra::Ref;

// Runs the manager against a server that keeps state, so the effect of a save, move or delete is
// seen by listing again. The helpers return maps keyed by id, which makes the comparisons
// independent of the listing order.
class CustomerStandinTest : public ::testing::Test {
 protected:
  // The account is saved directly with a token for the demo user; no login request is made.
  CustomerStandinTest()
      : FRoot(orvane::test::BizRoot::Servers{FStandin.BusinessUrl(), FStandin.FileUrl(),
                                             FStandin.RootUrl()}),
        FAccount(orvane::test::SaveLoginAccount(StandinServer::DemoUserId,
                                                StandinServer::Token(StandinServer::DemoPassword))),
        FManager(biz::BizCustomerManager()) {}

  IResPath Group(const std::string& aId) const {
    return FManager->CustomerFolderPath(FAccount)->Append(
        MakeRef<vostra::TResId>(ResType_CustomerGroup, aId));
  }
  // Group titles by id.
  std::map<std::string, std::string> Groups() {
    // Lists again on each call, so the titles and counts are those the server gives now.
    std::map<std::string, std::string> titles;
    for (const IResPath& path : Items(biz::BizResourceManager()->List(
             FManager->CustomerFolderPath(FAccount), ResType_CustomerGroup, nullptr)))
      titles[path->Last()->Id()] = biz::BizResourceManager()->LastTitle(path);
    return titles;
  }
  // Customer names by id, as listed in the group.
  std::map<std::string, std::string> Customers(const std::string& aGroupId,
                                               const std::string& aSearch = {}) {
    // Without a search text the option stays null, so the plain listing is tested too.
    Ref<vostra::IListOption> option;
    if (!aSearch.empty()) option = MakeRef<biz::TListCustomerOption>(aSearch);
    std::map<std::string, std::string> names;
    // The listing has just filled the cache that GetCustomer reads. The result is used without a
    // null check, which holds only for lists short enough to stay cached in full.
    for (const IResPath& path :
         Items(biz::BizResourceManager()->List(Group(aGroupId), ResType_Customer, option)))
      names[path->Last()->Id()] = FManager->GetCustomer(path)->OCustomer()->Name;
    return names;
  }
  IResPath CustomerPath(const std::string& aGroupId, const std::string& aId) const {
    return Group(aGroupId)->Append(MakeRef<vostra::TResId>(ResType_Customer, aId));
  }

  // The order of these members matters: the root needs the server's addresses, and the account and
  // manager need the root. Destruction runs in reverse, so the server outlives the root that talks
  // to it.
  StandinServer FStandin;
  orvane::test::BizRoot FRoot;
  IResPath FAccount;
  TCustomerManager* FManager;
};

TEST_F(CustomerStandinTest, TheDemoContactsAreListedByGroup) {
  const std::string all = biz::TResPathUtils::Biz_CustomerGroupId_All();
  const std::string none = biz::TResPathUtils::Biz_CustomerGroupId_None();
  // The three separate groups add up to the total: 3 + 5 + 4 = 12.
  EXPECT_EQ(Groups(), (std::map<std::string, std::string>{
                          {all, "全部联系人 (12)"},
                          {none, "未分组 (3)"},
                          {"CG-KEY", "重要客户 (5)"},
                          {"CG-NEW", "潜在客户 (4)"},
                      }));
  EXPECT_EQ(Customers(all).size(), 12u);
  EXPECT_EQ(Customers(none),
            (std::map<std::string, std::string>{
                {"C3010", "李明"}, {"C3011", "Sarah Johnson"}, {"C3012", "Tom Wilson"}}));
  // No request is made here: C3001 was cached by the all-contacts listing above, and it is found
  // through its own group's path because the lookup goes by id.
  auto anna = FManager->GetCustomer(CustomerPath("CG-KEY", "C3001"));
  ASSERT_TRUE(anna);
  EXPECT_EQ(anna->OCustomer()->Email, "anna.schmidt@example.de");
  EXPECT_EQ(anna->OCustomer()->Lang, 4);
}

TEST_F(CustomerStandinTest, ACustomerIsAddedMovedFoundAndDeleted) {
  const std::string all = biz::TResPathUtils::Biz_CustomerGroupId_All();
  const std::string none = biz::TResPathUtils::Biz_CustomerGroupId_None();
  auto zoe = TCustomerManager::CreateCustomer();
  zoe->OCustomer()->Name = "Zoe Quist";
  zoe->OCustomer()->Email = "zoe@example.org";
  zoe->OCustomer()->Company = "Quist Optics";
  zoe->OCustomer()->Lang = 2;
  Ref<vostra::IError> error;
  ASSERT_TRUE(FManager->SaveCustomer(Group("CG-NEW"), zoe, &error));

  // Saving returns only success, so the new id has to be found by a search. The lower-case text
  // finds "Quist", so case does not count.
  auto added = Customers("CG-NEW", "quist");
  ASSERT_EQ(added.size(), 1u);
  const std::string id = added.begin()->first;
  EXPECT_EQ(added.begin()->second, "Zoe Quist");
  // The four seeded contacts of this group and the new one.
  EXPECT_EQ(Customers("CG-NEW").size(), 5u);

  ASSERT_TRUE(
      FManager->MoveCustomerToGroup(Paths({CustomerPath("CG-NEW", id)}), Group(none), &error));
  EXPECT_EQ(Customers(none).count(id), 1u);
  EXPECT_EQ(Customers("CG-NEW").count(id), 0u);
  // Saved again from the all-contacts list, it stays where it is.
  zoe->OCustomer()->Remark = "met at the fair";
  // This path sends the all-contacts group's id with the save, and the server must not take that
  // as a move.
  ASSERT_TRUE(FManager->SaveCustomer(CustomerPath(all, id), zoe, &error));
  EXPECT_EQ(Customers(none).count(id), 1u);
  EXPECT_EQ(FManager->GetCustomer(CustomerPath(none, id))->OCustomer()->Remark, "met at the fair");

  // This text occurs only in the email, so the search covers more than names.
  EXPECT_EQ(Customers(all, "zoe@example").size(), 1u);
  ASSERT_TRUE(FManager->DeleteCustomer(Paths({CustomerPath(all, id)}), &error));
  // Checked before the next listing, so the null comes from the delete dropping the cached entry.
  EXPECT_FALSE(FManager->GetCustomer(CustomerPath(all, id)));
  EXPECT_TRUE(Customers(all, "zoe").empty());
  EXPECT_EQ(Customers(all).size(), 12u);
}

TEST_F(CustomerStandinTest, AGroupIsMadeRenamedAndDeleted) {
  auto group = TCustomerManager::CreateCustomerGroup();
  group->OCustomerGroup()->Name = "展会";
  Ref<vostra::IError> error;
  ASSERT_TRUE(FManager->SaveCustomerGroup(FManager->CustomerFolderPath(FAccount), group, &error));
  // The new group's id is found by its title, where a group without contacts shows "(0)".
  std::string id;
  for (const auto& [groupId, title] : Groups())
    if (title == "展会 (0)") id = groupId;
  // Stops the test here, because the steps below build their paths from this id.
  ASSERT_FALSE(id.empty());

  group->OCustomerGroup()->Name = "展会客户";
  ASSERT_TRUE(FManager->SaveCustomerGroup(Group(id), group, &error));
  // A missing id would give an empty title from the map and fail the comparison.
  EXPECT_EQ(Groups()[id], "展会客户 (0)");
  ASSERT_TRUE(FManager->DeleteCustomerGroups(Paths({Group(id)}), &error));
  EXPECT_EQ(Groups().count(id), 0u);
  EXPECT_FALSE(FManager->GetCustomerGroup(Group(id)));
}

}  // namespace
