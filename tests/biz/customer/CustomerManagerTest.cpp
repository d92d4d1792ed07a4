/*
 * Drives the customer manager through listing, saving, moving and deleting customers and groups,
 * with scripted replies in place of the business server. A test usually sets the reply for an
 * action, makes the call, then compares the form fields of the last request with the expected
 * ones. What GetCustomer and GetCustomerGroup return afterwards shows the state of the caches, so
 * tests that look at cached entries list them first. Refused calls are checked by their error code
 * and by the requests the server saw, since a bad argument has to be caught before anything is
 * sent. The last test lists and reads from several threads at once.
 */
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "biz/Texts.h"
#include "biz/customer/ListCustomerOption.h"
#include "tests/biz/customer/CustomerFixture.h"

namespace {

using namespace customer_test;
using biz::ICustomer;
using biz::ICustomerGroup;
using biz::ResType_Customer;
using biz::ResType_CustomerFolder;
using biz::ResType_CustomerGroup;
using biz::TCustomerManager;
using orvane::test::FakeReply;
using vostra::IError;
using vostra::IResPath;
using vostra::MakeRef;
using vostra::Ref;
using vostra::TResPath;

constexpr const char* kGroups = "contacts!getGroupList.action";
constexpr const char* kContacts = "contacts!getContactList.action";
constexpr const char* kSave = "contacts!addContactInfo.action";
constexpr const char* kSaveGroup = "contacts!addGroup.action";
constexpr const char* kDelete = "contacts!deleteContact.action";
constexpr const char* kDeleteGroups = "contacts!deleteGroup.action";
constexpr const char* kMove = "contacts!setContactGroup.action";

// Sets a name and an email only. The save test relies on the other fields keeping their defaults:
// it expects empty company, industryId, remark and image, and 9997 as targetLangId.
Ref<ICustomer> NewCustomer(const std::string& aName) {
  auto customer = TCustomerManager::CreateCustomer();
  customer->OCustomer()->Name = aName;
  customer->OCustomer()->Email = "new@example.com";
  return customer;
}

// Turns a null into "(nil)", so a missing cache entry fails a comparison with readable text
// instead of being dereferenced.
std::string NameOf(const Ref<ICustomer>& aCustomer) {
  return aCustomer ? aCustomer->OCustomer()->Name : "(nil)";
}

std::string GroupNameOf(const Ref<ICustomerGroup>& aGroup) {
  return aGroup ? aGroup->OCustomerGroup()->Name : "(nil)";
}

TEST_F(CustomerTest, TheFolderHangsUnderAnAccountAndListsOnlyUnderItsPaths) {
  const IResPath folder = Folder();
  ASSERT_TRUE(folder);
  EXPECT_TRUE(biz::TResPathUtils::IsCustomerFolderPath(folder));
  EXPECT_TRUE(TResPath::Equal(folder->Parent(), FAccount));
  // The folder path is built from an account path only; a folder or a null gives null.
  EXPECT_FALSE(FManager->CustomerFolderPath(folder));
  EXPECT_FALSE(FManager->CustomerFolderPath(nullptr));

  auto folders = List(FAccount, ResType_CustomerFolder);
  ASSERT_EQ(Items(folders).size(), 1u);
  EXPECT_TRUE(TResPath::Equal(Items(folders)[0], folder));
  EXPECT_EQ(biz::BizResourceManager()->LastTitle(folder), biz::kTextCustomerFolderTitle);

  // Under a path of another shape there is nothing to list, and nothing is asked.
  Ref<IError> error;
  EXPECT_FALSE(List(FAccount, ResType_CustomerGroup, &error));
  EXPECT_FALSE(List(folder, ResType_Customer, &error));
  // A null list without an error means there are no such children here. A failed request gives
  // null and an error, as the group list test shows.
  EXPECT_FALSE(error);
  // Asked directly, the list steps refuse the shape.
  EXPECT_FALSE(FManager->ListCustomerGroups(Group("G1"), &error));
  EXPECT_EQ(CodeOf(error), vostra::ecParamError);
  // Cleared so that the next code checked can only come from ListCustomers.
  error = nullptr;
  EXPECT_FALSE(FManager->ListCustomers(folder, "", &error));
  EXPECT_EQ(CodeOf(error), vostra::ecParamError);
  // This covers the whole test, so the folder and its listing are also made without asking the
  // server.
  EXPECT_TRUE(FServer.Requests().empty());
}

TEST_F(CustomerTest, GroupListGivesTheBuiltInsFirstAndAFailureKeepsTheCachedGroups) {
  // Three entries come in and three paths come out, but they are not the same three. G1 is listed
  // as it is, "all" only lends its count of 12 to the built-in group, and the entry with an empty
  // id is dropped. The built-in groups then come first whatever the order of the reply.
  Reply(kGroups, R"({"result":true,"data":[
      {"groupId":"G1","name":"重要客户","contactsCount":4},
      {"groupId":"all","contactsCount":12},
      {"groupId":"","name":"no id","contactsCount":1}]})");
  auto groups = List(Folder(), ResType_CustomerGroup);
  ASSERT_TRUE(groups);
  EXPECT_EQ(LastFields(kGroups), (TFields{{"accountId", kRealId}}));
  const auto items = Items(groups);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_TRUE(TResPath::Equal(items[0], Group(All())));
  EXPECT_TRUE(TResPath::Equal(items[1], Group(None())));
  EXPECT_TRUE(TResPath::Equal(items[2], Group("G1")));
  // The server counted all contacts but not the ungrouped ones.
  auto* resources = biz::BizResourceManager();
  EXPECT_EQ(resources->LastTitle(items[0]), std::string(biz::kTextCustomerGroupAllName) + " (12)");
  EXPECT_EQ(resources->LastTitle(items[1]), biz::kTextCustomerGroupNoneName);
  EXPECT_EQ(resources->LastTitle(items[2]), "重要客户 (4)");
  // An unknown count is not zero: the title has no number at all, while an empty group would be
  // shown with "(0)".
  EXPECT_EQ(FManager->GetCustomerGroup(Group(None()))->OCustomerGroup()->Count,
            biz::TCustomerGroup::kCountUnknown);

  // Three ways to fail: an HTTP error, a successful result without data, and a refusal by the
  // server. Each gives no list and an error, and G1 from the first listing has to survive all of
  // them, so the cache may be replaced only once a reply has proved usable.
  for (FakeReply failure : {FakeReply::Text(500, "down"), FakeReply::Json(R"({"result":true})"),
                            FakeReply::Json(kRefused)}) {
    FServer.On(Path(kGroups), failure);
    Ref<IError> error;
    EXPECT_FALSE(List(Folder(), ResType_CustomerGroup, &error)) << failure.Body;
    EXPECT_TRUE(error) << failure.Body;
    EXPECT_EQ(GroupNameOf(FManager->GetCustomerGroup(Group("G1"))), "重要客户") << failure.Body;
  }
}

TEST_F(CustomerTest, AGroupOf600ListsEveryPathAndKeepsTheLast500) {
  std::vector<std::string> contacts;
  for (int i = 0; i < 600; ++i)
    contacts.push_back(ContactJson("C" + std::to_string(i), "Name " + std::to_string(i)));
  // The ids run from C0 to C599 in the order of the reply, which the checks of the first, last and
  // dropped entries depend on.
  Reply(kContacts, ListReply(contacts));

  auto option = MakeRef<biz::TListCustomerOption>("Name");
  auto customers = List(Group("G1"), ResType_Customer, nullptr, option);
  ASSERT_TRUE(customers);
  EXPECT_EQ(LastFields(kContacts),
            (TFields{{"accountId", kRealId}, {"groupId", "G1"}, {"searchText", "Name"}}));
  EXPECT_FALSE(customers->HasMore());
  const auto items = Items(customers);
  ASSERT_EQ(items.size(), 600u);
  EXPECT_TRUE(TResPath::Equal(items[0], Customer("G1", "C0")));
  EXPECT_TRUE(TResPath::Equal(items[599], Customer("G1", "C599")));

  // The cache keeps 500 customers and drops the earliest: 600 - 500 = 100, so C0 to C99 are gone
  // and C100 is the first one left. A listed path can therefore have no cached customer, and
  // callers must expect a null here.
  EXPECT_FALSE(FManager->GetCustomer(Customer("G1", "C0")));
  EXPECT_FALSE(FManager->GetCustomer(Customer("G1", "C99")));
  auto copy = FManager->GetCustomer(Customer("G1", "C100"));
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->OCustomer()->Name, "Name 100");
  EXPECT_EQ(copy->OCustomer()->Email, "C100@example.com");
  EXPECT_EQ(copy->OCustomer()->Lang, 2);
  // GetCustomer hands out a copy, so a change made to it does not reach the cache.
  copy->OCustomer()->Name = "changed";
  EXPECT_EQ(NameOf(FManager->GetCustomer(Customer("G1", "C100"))), "Name 100");
  EXPECT_EQ(biz::BizResourceManager()->LastTitle(Customer("G1", "C599")), "Name 599");
  // A path of another shape reads nothing, even with a cached id.
  EXPECT_FALSE(FManager->GetCustomer(Group("C100")));

  // Without a customer option nothing is searched for.
  List(Group("G1"), ResType_Customer);
  // The searchText field is still sent, only empty.
  EXPECT_EQ(LastFields(kContacts),
            (TFields{{"accountId", kRealId}, {"groupId", "G1"}, {"searchText", ""}}));
}

TEST_F(CustomerTest, SaveCustomerSendsTheGroupOfItsPath) {
  // GroupId and ContactId are the form values expected for a save to Path. An empty ContactId
  // makes a new customer.
  struct Case {
    IResPath Path;
    std::string GroupId;
    std::string ContactId;
  };
  // The last part of the path decides. A group path adds a customer, and both built-in groups are
  // then sent as an empty groupId. A customer path changes that customer and sends the group id as
  // it stands, so C2 under the all-contacts group sends that group's id, not an empty one.
  const Case cases[] = {
      {Group(All()), "", ""},
      {Group(None()), "", ""},
      {Group("G1"), "G1", ""},
      {Customer("G1", "C1"), "G1", "C1"},
      // Listed under a built-in group, an existing customer names it.
      {Customer(All(), "C2"), All(), "C2"},
  };
  Reply(kSave, kOk);
  for (const Case& c : cases) {
    Ref<IError> error;
    EXPECT_TRUE(FManager->SaveCustomer(c.Path, NewCustomer("Zoe"), &error)) << c.Path->ToString();
    // The full set of fields is compared, so a field that is added, lost or renamed shows up here.
    EXPECT_EQ(LastFields(kSave), (TFields{{"accountId", kRealId},
                                          {"groupId", c.GroupId},
                                          {"contactId", c.ContactId},
                                          {"name", "Zoe"},
                                          {"email", "new@example.com"},
                                          {"company", ""},
                                          {"industryId", ""},
                                          {"targetLangId", "9997"},
                                          {"remark", ""},
                                          {"image", ""}}))
        << c.Path->ToString();
  }
  // Taken after the loop, so the two refusals below must leave it unchanged.
  const std::size_t sent = Count(kSave);
  Ref<IError> error;
  EXPECT_FALSE(FManager->SaveCustomer(Folder(), NewCustomer("Zoe"), &error));
  EXPECT_EQ(CodeOf(error), vostra::ecParamError);
  // Called without an error argument, which callers may leave out.
  EXPECT_FALSE(FManager->SaveCustomer(Customer("G1", "C1"), nullptr));
  EXPECT_EQ(Count(kSave), sent);
}

TEST_F(CustomerTest, ASavedCustomerReplacesItsCachedCopyOnlyAfterSuccess) {
  // C1 has to be listed first, so that there is a cached "Old" to be replaced.
  ListContacts("G1", {ContactJson("C1", "Old")});
  Reply(kSave, kOk);
  EXPECT_TRUE(FManager->SaveCustomer(Customer("G1", "C1"), NewCustomer("New")));
  EXPECT_EQ(NameOf(FManager->GetCustomer(Customer("G1", "C1"))), "New");

  // The cache follows the server's answer: with a refusal it still holds "New" from the save
  // before, not "Newer".
  Reply(kSave, kRefused);
  Ref<IError> error;
  EXPECT_FALSE(FManager->SaveCustomer(Customer("G1", "C1"), NewCustomer("Newer"), &error));
  EXPECT_TRUE(error);
  EXPECT_EQ(NameOf(FManager->GetCustomer(Customer("G1", "C1"))), "New");
}

TEST_F(CustomerTest, SaveCustomerGroupRenamesOrMakesAGroup) {
  Reply(kGroups, R"({"result":true,"data":[{"groupId":"G1","name":"Old","contactsCount":0}]})");
  // Fills the cache with the name "Old", which the rename has to replace without another listing.
  ASSERT_TRUE(List(Folder(), ResType_CustomerGroup));
  Reply(kSaveGroup, kOk);
  auto group = TCustomerManager::CreateCustomerGroup();
  group->OCustomerGroup()->Name = "New";

  // A group path renames: the id comes from the path, not from the group object.
  EXPECT_TRUE(FManager->SaveCustomerGroup(Group("G1"), group));
  EXPECT_EQ(LastFields(kSaveGroup),
            (TFields{{"accountId", kRealId}, {"groupId", "G1"}, {"name", "New"}}));
  EXPECT_EQ(GroupNameOf(FManager->GetCustomerGroup(Group("G1"))), "New");

  // The folder path makes a new group, sent with an empty groupId. The same object serves for both
  // calls because it carries no id that counts.
  EXPECT_TRUE(FManager->SaveCustomerGroup(Folder(), group));
  EXPECT_EQ(LastFields(kSaveGroup),
            (TFields{{"accountId", kRealId}, {"groupId", ""}, {"name", "New"}}));

  Ref<IError> error;
  EXPECT_FALSE(FManager->SaveCustomerGroup(Customer("G1", "C1"), group, &error));
  EXPECT_EQ(CodeOf(error), vostra::ecParamError);
  // One rename and one new group; the refused customer path sent nothing.
  EXPECT_EQ(Count(kSaveGroup), 2u);
}

TEST_F(CustomerTest, DeletesAndMovesRefuseWrongShapesAndSendNothingForNoPaths) {
  // Result is the expected return value and also settles the error: true goes with no error, false
  // with ecParamError.
  struct Case {
    const char* Name;
    std::function<bool(Ref<IError>*)> Call;
    bool Result;
  };
  const IResPath c1 = Customer("G1", "C1");
  const IResPath c2 = Customer("G1", "C2");
  // One path of the wrong shape refuses the whole list, even when valid ones come before it. An
  // empty or null list is a success with nothing to do, while a null path inside a list is an
  // error. The empty list is looked at before the target: moving nothing to the folder succeeds,
  // though moving c1 there is refused.
  const Case cases[] = {
      {"delete a group among customers",
       [&](auto e) {
         return FManager->DeleteCustomer(Paths({c1, Group("G1"), c2}), e);
       },
       false},
      {"delete a customer among groups",
       [&](auto e) {
         return FManager->DeleteCustomerGroups(Paths({Group("G1"), c1}), e);
       },
       false},
      {"delete a nil path",
       [&](auto e) {
         return FManager->DeleteCustomer(Paths({c1, nullptr}), e);
       },
       false},
      {"delete no customers", [&](auto e) { return FManager->DeleteCustomer(Paths({}), e); }, true},
      {"delete a nil list", [&](auto e) { return FManager->DeleteCustomer(nullptr, e); }, true},
      {"delete no groups", [&](auto e) { return FManager->DeleteCustomerGroups(Paths({}), e); },
       true},
      {"move nothing to no group",
       [&](auto e) { return FManager->MoveCustomerToGroup(Paths({}), Folder(), e); }, true},
      {"move to all contacts",
       [&](auto e) { return FManager->MoveCustomerToGroup(Paths({c1}), Group(All()), e); }, false},
      {"move to a folder",
       [&](auto e) { return FManager->MoveCustomerToGroup(Paths({c1}), Folder(), e); }, false},
      {"move a group",
       [&](auto e) {
         // G3 is a valid target; it is the group G2 among the customers that gets this refused.
         return FManager->MoveCustomerToGroup(Paths({c1, Group("G2")}), Group("G3"), e);
       },
       false},
  };
  for (const Case& c : cases) {
    Ref<IError> error;
    EXPECT_EQ(c.Call(&error), c.Result) << c.Name;
    EXPECT_EQ(CodeOf(error), c.Result ? 0u : vostra::ecParamError) << c.Name;
  }
  // Neither the refusals nor the empty successes sent anything.
  EXPECT_TRUE(FServer.Requests().empty());
}

TEST_F(CustomerTest, DeletesSendTheIdsAndDropThemFromTheCachesAfterSuccessOnly) {
  Reply(kGroups, R"({"result":true,"data":[{"groupId":"G1","name":"a","contactsCount":3},
                                            {"groupId":"G2","name":"b","contactsCount":0}]})");
  ASSERT_TRUE(List(Folder(), ResType_CustomerGroup));
  ListContacts("G1",
               {ContactJson("C1", "one"), ContactJson("C2", "two"), ContactJson("C3", "three")});

  // A refused delete must leave the cached customer readable, so entries are dropped only after
  // the server agrees.
  Reply(kDelete, kRefused);
  EXPECT_FALSE(FManager->DeleteCustomer(Paths({Customer("G1", "C1")})));
  EXPECT_EQ(NameOf(FManager->GetCustomer(Customer("G1", "C1"))), "one");

  Reply(kDelete, kOk);
  // C3 was listed under G1 but is deleted through the all-contacts group. Its G1 path finds
  // nothing afterwards either, because the cache goes by customer id and not by the group in the
  // path.
  EXPECT_TRUE(FManager->DeleteCustomer(Paths({Customer("G1", "C1"), Customer(All(), "C3")})));
  EXPECT_EQ(LastFields(kDelete), (TFields{{"accountId", kRealId}, {"contactsIds", "C1,C3"}}));
  EXPECT_FALSE(FManager->GetCustomer(Customer("G1", "C1")));
  EXPECT_FALSE(FManager->GetCustomer(Customer("G1", "C3")));
  EXPECT_EQ(NameOf(FManager->GetCustomer(Customer("G1", "C2"))), "two");

  Reply(kDeleteGroups, kOk);
  EXPECT_TRUE(FManager->DeleteCustomerGroups(Paths({Group("G2")})));
  // Deleting groups sends no accountId, unlike the other requests checked here.
  EXPECT_EQ(LastFields(kDeleteGroups), (TFields{{"groupIds", "G2"}}));
  EXPECT_FALSE(FManager->GetCustomerGroup(Group("G2")));
  EXPECT_EQ(GroupNameOf(FManager->GetCustomerGroup(Group("G1"))), "a");
}

TEST_F(CustomerTest, AMoveSendsTheTargetAndLeavesTheCaches) {
  ListContacts("G1", {ContactJson("C1", "one"), ContactJson("C2", "two")});
  Reply(kMove, kOk);
  const auto moved = Paths({Customer("G1", "C1"), Customer("G1", "C2")});

  EXPECT_TRUE(FManager->MoveCustomerToGroup(moved, Group("G2")));
  EXPECT_EQ(LastFields(kMove),
            (TFields{{"accountId", kRealId}, {"groupId", "G2"}, {"contactsIds", "C1,C2"}}));
  // The built-in group for ungrouped contacts is a valid target and is sent as an empty groupId,
  // while the all-contacts group is refused as a target.
  EXPECT_TRUE(FManager->MoveCustomerToGroup(moved, Group(None())));
  EXPECT_EQ(LastFields(kMove),
            (TFields{{"accountId", kRealId}, {"groupId", ""}, {"contactsIds", "C1,C2"}}));
  // Still found under the group they were listed in, until the next list.
  EXPECT_EQ(NameOf(FManager->GetCustomer(Customer("G1", "C1"))), "one");
  EXPECT_EQ(NameOf(FManager->GetCustomer(Customer("G1", "C2"))), "two");
}

// Four threads list their own groups and read what they listed while the
// others do the same.
TEST_F(CustomerTest, ListsAndReadsFromFourThreadsAtOnce) {
  constexpr int kThreads = 4;
  // Four groups of 100 make 400 customers, below the 500 the cache keeps. With a larger total, one
  // thread's listing could push out customers another is about to read, and the test would fail
  // without a fault in the locking.
  constexpr int kPerGroup = 100;
  // Builds its reply from the request alone and shares no state, so requests may overlap. Each
  // customer is named after its group, which lets a reader notice an entry that belongs to another
  // thread's list.
  FServer.OnCall(Path(kContacts), [](const orvane::test::FakeRequest& aRequest) {
    std::string group;
    for (const auto& [name, value] : aRequest.Form)
      if (name == "groupId") group = value;
    std::vector<std::string> contacts;
    for (int i = 0; i < kPerGroup; ++i)
      contacts.push_back(ContactJson(group + "-" + std::to_string(i), group));
    return FakeReply::Json(ListReply(contacts));
  });
  // Each thread writes only to its own slot, so no lock is needed.
  std::vector<std::string> failures[kThreads];
  {
    // The jthreads join when this vector is destroyed at the end of the block, so the failures are
    // read only after every thread has finished.
    std::vector<std::jthread> threads;
    for (int t = 0; t < kThreads; ++t) {
      // The number t is copied because the loop variable goes on changing while the thread runs.
      threads.emplace_back([&, t] {
        const std::string group = "G" + std::to_string(t);
        // Later rounds list the same ids again, replacing cached entries while the other threads
        // read theirs.
        for (int round = 0; round < 3; ++round) {
          auto customers = List(Group(group), ResType_Customer);
          if (Items(customers).size() != kPerGroup) failures[t].push_back("list");
          for (const IResPath& path : Items(customers))
            if (NameOf(FManager->GetCustomer(path)) != group)
              failures[t].push_back(path->ToString());
        }
      });
    }
  }
  // The message after << is evaluated only when the check fails, so front() is never called on an
  // empty vector.
  for (const auto& failed : failures) EXPECT_TRUE(failed.empty()) << failed.front();
}

}  // namespace
