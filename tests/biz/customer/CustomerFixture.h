/*
 * Gives the customer tests a business layer that talks to a fake HTTP server and has a login
 * account, plus helpers for replies, paths and listings. A test sets the reply of an action, lists
 * a path or calls the manager, and then checks the items, the fields of the last request or the
 * error code. The members depend on one another and are built in the order server, root, account,
 * manager.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "biz/BusinessManager.h"
#include "biz/customer/CustomerManager.h"
#include "biz/typ/ResType.h"
#include "biz/utils/ResPathUtils.h"
#include "framework/manager/ResourceManager.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/biz/BizRoot.h"
#include "tests/support/biz/LoginAccount.h"

namespace customer_test {

using TFields = std::vector<std::pair<std::string, std::string>>;

// A null reference gives 0, so a test can compare "no error" like a code.
inline std::uint32_t CodeOf(const vostra::Ref<vostra::IError>& aError) {
  return aError ? aError->OError()->Code() : 0;
}

inline vostra::IListResPath Paths(std::initializer_list<vostra::IResPath> aPaths) {
  auto list = vostra::MakeListResPath(static_cast<int>(aPaths.size()));
  // Order and duplicates are kept as given.
  for (const auto& path : aPaths) list->Obj().push_back(path);
  return list;
}

// The paths of a visitor's items, in order.
inline std::vector<vostra::IResPath> Items(const vostra::Ref<vostra::IResVisitor>& aVisitor) {
  std::vector<vostra::IResPath> items;
  // A null visitor gives an empty vector, the same as a listing without entries, so a test that
  // cares must check the visitor or the error as well.
  for (int i = 0; aVisitor && i < aVisitor->Count(); ++i) {
    aVisitor->Move(i);
    items.push_back(aVisitor->Current());
  }
  return items;
}

// A contact of a list reply.
inline std::string ContactJson(const std::string& aId, const std::string& aName) {
  return R"({"contactId":")" + aId + R"(","name":")" + aName + R"(","email":")" + aId +
         R"(@example.com","company":"Co )" + aId + R"(","industryId":"101","targetLangId":2,)" +
         R"("remark":"","image":""})";
}

inline std::string ListReply(const std::vector<std::string>& aItems) {
  std::string data;
  // The comma goes before each item but the first; an empty vector gives "data":[].
  for (const auto& item : aItems) data += (data.empty() ? "" : ",") + item;
  return R"({"result":true,"data":[)" + data + "]}";
}

inline constexpr const char* kOk = R"({"result":true})";
inline constexpr const char* kRefused = R"({"result":false,"errCode":"E0000002"})";
// The platform user behind the login account of these tests.
inline constexpr const char* kRealId = "U1";

// The business root against a fake business server, with the login
// account "1" naming the platform user kRealId.
class CustomerTest : public ::testing::Test {
 protected:
  // Only the first two addresses lead to the fake server; the third is left empty. The account is
  // saved here in the initialiser list, which works because FRoot is already built by then.
  CustomerTest()
      : FRoot(orvane::test::BizRoot::Servers{FServer.BaseUrl() + "/", FServer.BaseUrl() + "/", ""}),
        FAccount(orvane::test::SaveLoginAccount(kRealId)),
        FManager(biz::BizCustomerManager()) {}

  vostra::IResPath Folder() const { return FManager->CustomerFolderPath(FAccount); }
  vostra::IResPath Group(const std::string& aId) const {
    return Folder()->Append(vostra::MakeRef<vostra::TResId>(biz::ResType_CustomerGroup, aId));
  }
  // The group is part of the path, so one customer has a different path in each group it is listed
  // under.
  vostra::IResPath Customer(const std::string& aGroupId, const std::string& aId) const {
    return Group(aGroupId)->Append(vostra::MakeRef<vostra::TResId>(biz::ResType_Customer, aId));
  }
  static const std::string& All() { return biz::TResPathUtils::Biz_CustomerGroupId_All(); }
  static const std::string& None() { return biz::TResPathUtils::Biz_CustomerGroupId_None(); }

  // Adds the leading slash, so tests name an action without it.
  static std::string Path(const std::string& aAction) { return "/" + aAction; }
  void Reply(const std::string& aAction, std::string aJson) {
    FServer.On(Path(aAction), orvane::test::FakeReply::Json(std::move(aJson)));
  }
  // The fields of the last request to the action.
  TFields LastFields(const std::string& aAction) const {
    auto requests = FServer.Requests(Path(aAction));
    // An action that was not requested gives no fields, just like a request that carried none;
    // Count tells the two apart.
    return requests.empty() ? TFields{} : requests.back().Form;
  }
  std::size_t Count(const std::string& aAction) const { return FServer.Count(Path(aAction)); }

  // The error comes before the option here, the reverse of the resource manager's List, so a test
  // can ask for the error without naming an option.
  vostra::Ref<vostra::IResVisitor> List(const vostra::IResPath& aPath,
                                        const vostra::Ref<vostra::IResType>& aType,
                                        vostra::Ref<vostra::IError>* aError = nullptr,
                                        const vostra::Ref<vostra::IListOption>& aOption = nullptr) {
    return biz::BizResourceManager()->List(aPath, aType, aOption, aError);
  }
  // Lists a group whose reply holds these contacts.
  void ListContacts(const std::string& aGroupId, const std::vector<std::string>& aContacts) {
    Reply("contacts!getContactList.action", ListReply(aContacts));
    // A failed ASSERT leaves only this helper, and the calling test runs on.
    ASSERT_TRUE(List(Group(aGroupId), biz::ResType_Customer));
  }

  // Keep this order: the constructor reads FServer's address for FRoot, and saving the account
  // needs the root.
  orvane::test::FakeHttpServer FServer;
  orvane::test::BizRoot FRoot;
  vostra::IResPath FAccount;
  biz::TCustomerManager* FManager;
};

}  // namespace customer_test
