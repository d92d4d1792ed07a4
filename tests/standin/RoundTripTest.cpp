// What a client writes, the stand-in answers back.

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/standin/StandinTestSupport.h"

namespace orvane::test {
namespace {

using vostra::TJsonObj;

class RoundTrip : public ::testing::Test {
 protected:
  RoundTrip() : FClient(FStandin.BusinessUrl()) {}

  std::vector<std::string> ProductPage(const std::string& aPlatform, const std::string& aStatus,
                                       const std::string& aGroup, int aPage = 1,
                                       int aPageSize = 100, const std::string& aSearch = "") {
    TJSONValue reply = FClient.Ok("product!getProductList.action",
                                  {"accountId", kDemoId, "platformId", aPlatform, "status", aStatus,
                                   "groupId", aGroup, "currentPage", std::to_string(aPage),
                                   "search", aSearch, "pageSize", std::to_string(aPageSize)});
    return Texts(reply, "productListString");
  }
  TJSONValue Product(const std::string& aPlatform, const std::string& aId) {
    return FClient.Ok(
        "product!getProductInfo.action",
        {"accountId", kDemoId, "platformId", aPlatform, "productId", aId})["productInfoString"];
  }
  std::vector<std::string> Contacts(const std::string& aGroup, const std::string& aSearch = "") {
    return Column(FClient.Ok("contacts!getContactList.action",
                             {"accountId", kDemoId, "groupId", aGroup, "searchText", aSearch}),
                  "data", "contactId");
  }
  static bool Has(const std::vector<std::string>& aIds, const std::string& aId) {
    return std::find(aIds.begin(), aIds.end(), aId) != aIds.end();
  }

  StandinServer FStandin;
  StandinClient FClient;
};

TEST_F(RoundTrip, ProductListingPagesGroupsAndSearch) {
  // 23 goods: pages of 10 and of 5 both page.
  TJSONValue page3 =
      FClient.Ok("product!getProductList.action",
                 {"accountId", kDemoId, "platformId", kLibrary, "status", "", "groupId", "",
                  "currentPage", "3", "search", "", "pageSize", "10"});
  EXPECT_EQ(Texts(page3, "productListString").size(), 3u);
  EXPECT_EQ(page3["currentPage"], 3);
  EXPECT_EQ(page3["totalPage"], 3);
  EXPECT_EQ(ProductPage(kLibrary, "", "", 2, 5).size(), 5u);
  EXPECT_TRUE(ProductPage(kLibrary, "", "", 9, 5).empty());

  std::vector<std::string> digital = ProductPage(kLibrary, "", "G-DIGITAL");
  std::vector<std::string> lights = ProductPage(kLibrary, "", "G-LIGHT");
  std::vector<std::string> none = ProductPage(kLibrary, "", "-1");
  EXPECT_EQ(digital.size() + lights.size() + none.size(), 23u);
  EXPECT_TRUE(Has(digital, "P1001") && Has(lights, "P1003") && Has(none, "P1005"));
  // The name, ignoring case.
  EXPECT_EQ(ProductPage(kLibrary, "", "", 1, 100, "wireless MOUSE"),
            std::vector<std::string>{"P1016"});

  std::vector<std::string> listed = ProductPage("S-2001", "", "");
  std::vector<std::string> toChange = ProductPage("S-2001", "8", "");
  EXPECT_TRUE(Has(listed, "P1001") && !Has(listed, "P1010"));
  EXPECT_TRUE(Has(toChange, "P1010") && !Has(toChange, "P1001"));
}

TEST_F(RoundTrip, ProductDetailsKeepTheKindsOfTheSeed) {
  TJSONValue product = Product(kLibrary, "P1001");
  EXPECT_EQ(product["price"].dump(), "199.5");
  EXPECT_EQ(product["stock"], 120);
  EXPECT_EQ(product["productState"], 1);
  EXPECT_EQ(product["productName"], "蓝牙耳机 Pro");
  EXPECT_EQ(product["groupName"], "数码精选");
}

TEST_F(RoundTrip, ProductSavedMovedShelvedAndPublished) {
  TJSONValue saved =
      FClient.Ok("product!addProductInfo.action",
                 {"accountId", kDemoId, "platformId", kLibrary, "productJson",
                  R"({"productId":"","productName":"Desk Fan","price":"35.5","groupName":""})"});
  const std::string id = saved["productId"];
  ASSERT_FALSE(id.empty());
  EXPECT_EQ(ProductPage(kLibrary, "", "", 1, 1), std::vector<std::string>{id});
  EXPECT_EQ(Product(kLibrary, id)["productState"], 5);

  // Saved again with its id: the same product, changed.
  TJSONValue again =
      FClient.Ok("product!addProductInfo.action",
                 {"accountId", kDemoId, "platformId", kLibrary, "productJson",
                  R"({"productId":")" + id + R"(","productName":"Desk Fan XL","price":"39.9"})"});
  EXPECT_EQ(again["productId"], id);
  EXPECT_EQ(Product(kLibrary, id)["productName"], "Desk Fan XL");
  // The group by its id, as the product editor names a chosen group, or by
  // its name, as a user types it; the product keeps the group's name.
  for (const char* group : {"G-LIGHT", "数码精选"}) {
    SCOPED_TRACE(group);
    FClient.Ok("product!addProductInfo.action",
               {"accountId", kDemoId, "platformId", kLibrary, "productJson",
                R"({"productId":")" + id + R"(","groupName":")" + group + R"("})"});
  }
  EXPECT_EQ(Product(kLibrary, id)["groupName"], "数码精选");
  EXPECT_TRUE(Has(ProductPage(kLibrary, "", "G-DIGITAL"), id));
  FClient.Ok("product!addProductInfo.action",
             {"accountId", kDemoId, "platformId", kLibrary, "productJson",
              R"({"productId":")" + id + R"(","groupName":"G-LIGHT"})"});
  EXPECT_EQ(Product(kLibrary, id)["groupName"], "照明灯具");
  // A seed number stays a number when the client saves it as text.
  FClient.Ok("product!addProductInfo.action",
             {"accountId", kDemoId, "platformId", kLibrary, "productJson",
              R"({"productId":"P1002","price":"95.5"})"});
  EXPECT_EQ(Product(kLibrary, "P1002")["price"].dump(), "95.5");

  FClient.Ok("product!setProductGroup.action",
             {"userId", kDemoId, "groupId", "G-LIGHT", "productIds", id + ",P1005"});
  EXPECT_TRUE(Has(ProductPage(kLibrary, "", "G-LIGHT"), id));
  EXPECT_EQ(Product(kLibrary, "P1005")["groupName"], "照明灯具");
  FClient.Ok("product!setProductGroup.action",
             {"userId", kDemoId, "groupId", "", "productIds", id});
  EXPECT_TRUE(Has(ProductPage(kLibrary, "", "-1"), id));

  // On the shelf: the good marked not listable fails, the others change.
  TJSONValue shelved = FClient.Post("product!updateProductInfo.action",
                                    {"accountId", kDemoId, "platformId", kLibrary, "productIds",
                                     id + ",P1004,P1006", "status", "6"});
  EXPECT_EQ(shelved["result"], false);
  EXPECT_EQ(shelved["failId"], "P1004");
  EXPECT_EQ(Product(kLibrary, id)["productState"], 6);
  EXPECT_EQ(Product(kLibrary, "P1006")["productState"], 6);
  FClient.Ok("product!updateProductInfo.action", {"accountId", kDemoId, "platformId", kLibrary,
                                                  "productIds", id + ",P1004", "status", "3"});
  EXPECT_EQ(Product(kLibrary, "P1004")["productState"], 3);

  FClient.Ok("product!keyToRelease.action",
             {"userId", kDemoId, "productId", id, "platformId", "S-2002"});
  EXPECT_TRUE(Has(ProductPage("S-2002", "8", ""), id));
  EXPECT_EQ(Product("S-2002", id)["productName"], "Desk Fan XL");
  EXPECT_EQ(FClient.Refused("product!keyToRelease.action",
                            {"userId", kDemoId, "productId", id, "platformId", "S-2002"}),
            "E0000016");
  // Listed in the store, it leaves the goods to be changed.
  FClient.Ok("product!updateProductInfo.action",
             {"accountId", kDemoId, "platformId", "S-2002", "productIds", id, "status", "6"});
  EXPECT_TRUE(Has(ProductPage("S-2002", "", ""), id));
  EXPECT_FALSE(Has(ProductPage("S-2002", "8", ""), id));

  TJSONValue count =
      FClient.Ok("product!getProductCount.action", {"accountId", kDemoId, "platformId", kLibrary});
  EXPECT_EQ(count["total"], 24);
  FClient.Ok("product!deleteProductInfo.action",
             {"accountId", kDemoId, "platformId", kLibrary, "productId", id});
  EXPECT_EQ(FClient.Refused("product!getProductInfo.action",
                            {"accountId", kDemoId, "platformId", kLibrary, "productId", id}),
            "E0000013");
}

TEST_F(RoundTrip, ProductGroupsAddedRenamedAndDeleted) {
  TJSONValue added = FClient.Ok("product!addGroup.action",
                                {"userId", kDemoId, "groupId", "", "groupName", "户外用品"});
  const std::string id = added["groupId"];
  auto names = [&] {
    return Column(FClient.Ok("product!getGroupList.action", {"userId", kDemoId}), "data",
                  "groupName");
  };
  EXPECT_EQ(names(), (std::vector<std::string>{"数码精选", "照明灯具", "户外用品"}));
  FClient.Ok("product!addGroup.action",
             {"userId", kDemoId, "groupId", "G-LIGHT", "groupName", "灯具"});
  EXPECT_EQ(Product(kLibrary, "P1003")["groupName"], "灯具");
  FClient.Ok("product!deleteGroup.action", {"accountId", kDemoId, "groupIds", id + ",G-LIGHT"});
  EXPECT_EQ(names(), std::vector<std::string>{"数码精选"});
  EXPECT_TRUE(Has(ProductPage(kLibrary, "", "-1"), "P1003"));
}

TEST_F(RoundTrip, ContactAddedMovedAndDeleted) {
  TJSONValue added = FClient.Ok("contacts!addGroup.action",
                                {"accountId", kDemoId, "groupId", "", "name", "展会客户"});
  const std::string group = added["groupId"];
  TJSONValue groups = FClient.Ok("contacts!getGroupList.action", {"accountId", kDemoId});
  EXPECT_EQ(Column(groups, "data", "groupId"),
            (std::vector<std::string>{"all", "-1", "CG-KEY", "CG-NEW", group}));
  EXPECT_EQ(groups["data"][0]["contactsCount"], 12);
  EXPECT_EQ(groups["data"][1]["contactsCount"], 3);

  // A new contact saved from the list of all contacts lands in no group.
  FClient.Ok("contacts!addContactInfo.action",
             {"accountId",    kDemoId,
              "groupId",      "96801BCB-6487-4ACA-B3AE-EC4073E2363C",
              "contactId",    "",
              "name",         "Olga Novak",
              "email",        "olga@example.cz",
              "company",      "Novak s.r.o.",
              "industryId",   "101",
              "targetLangId", "2",
              "remark",       "",
              "image",        ""});
  std::vector<std::string> found = Contacts("all", "NOVAK");
  ASSERT_EQ(found.size(), 1u);
  const std::string id = found[0];
  EXPECT_TRUE(Has(Contacts(""), id));

  FClient.Ok("contacts!setContactGroup.action",
             {"accountId", kDemoId, "groupId", group, "contactsIds", id});
  EXPECT_EQ(Contacts(group), std::vector<std::string>{id});
  // Edited from the list of all contacts: it stays in its group.
  FClient.Ok("contacts!addContactInfo.action",
             {"accountId", kDemoId,        "groupId",       "all",   "contactId",
              id,          "name",         "Olga Nováková", "email", "olga@example.cz",
              "company",   "Novak s.r.o.", "industryId",    "101",   "targetLangId",
              "3",         "remark",       "VIP",           "image", ""});
  TJSONValue info =
      FClient.Ok("contacts!getContactInfo.action", {"accountId", kDemoId, "contactId", id});
  EXPECT_EQ(info["data"]["name"], "Olga Nováková");
  EXPECT_EQ(info["data"]["targetLangId"], 3);
  EXPECT_EQ(info["data"]["groupId"], group);
  // An empty group takes it out of its group.
  FClient.Ok("contacts!addContactInfo.action", {"accountId",    kDemoId,
                                                "groupId",      "",
                                                "contactId",    id,
                                                "name",         "Olga Nováková",
                                                "email",        "olga@example.cz",
                                                "company",      "",
                                                "industryId",   "",
                                                "targetLangId", "3",
                                                "remark",       "",
                                                "image",        ""});
  EXPECT_TRUE(Contacts(group).empty());

  FClient.Ok("contacts!deleteContact.action", {"accountId", kDemoId, "contactsIds", id});
  EXPECT_FALSE(Has(Contacts("all"), id));
  FClient.Ok("contacts!deleteGroup.action", {"groupIds", "CG-KEY"});
  EXPECT_TRUE(Has(Contacts(""), "C3001"));
}

TEST_F(RoundTrip, PasswordChangeAndDistributionStore) {
  const std::string oldToken = DemoToken();
  const std::string newToken = StandinServer::Token("changed-5678");
  FClient.Ok("quellinSeverAction!changePassword.action",
             {"userId", kDemoId, "password", oldToken, "newpassword", newToken});
  EXPECT_EQ(FClient.Ok("quellinSeverAction!login.action",
                       {"username", "demo", "password", newToken})["userId"],
            kDemoId);
  EXPECT_EQ(FClient.Refused("quellinSeverAction!login.action",
                            {"username", "demo", "password", oldToken}),
            "E0000005");

  FClient.Ok("quellinSeverAction!updateUserRole.action", {"userId", kDemoId, "role", "2"});
  FClient.Ok("quellinSeverAction!updateUserRole.action", {"userId", kDemoId, "role", "2"});
  std::vector<std::string> stores = Texts(
      FClient.Ok("platform!getPlatformList.action", {"accountId", kDemoId}), "platformIdList");
  ASSERT_EQ(stores.size(), 3u);
  TJSONValue info = FClient.Ok("platform!getPlatformInfo.action",
                               {"accountId", kDemoId, "platformId", stores[2]});
  EXPECT_EQ(info["platformInfo"]["type"], "9999");
}

TEST_F(RoundTrip, AssistantAndCustomsCodes) {
  for (const char* type : {"1", "2", "3", "4", "5", "6"})
    EXPECT_FALSE(Column(FClient.Ok("desktopMessage!getUserMessageList.action",
                                   {"userId", kDemoId, "type", type}),
                        "data", "msgId")
                     .empty())
        << type;
  TJSONValue page = FClient.Ok("hsCode!getCodeByKey.action", {"accountId", kDemoId, "key", "led",
                                                              "pagenum", "2", "pagesize", "2"});
  EXPECT_EQ(Column(page, "data", "code"), std::vector<std::string>{"9405110000"});
  TJSONValue none =
      FClient.Ok("hsCode!getCodeByKey.action",
                 {"accountId", kDemoId, "key", "nothing", "pagenum", "1", "pagesize", "10"});
  EXPECT_FALSE(none.contains("data"));
  TJSONValue exports =
      FClient.Ok("hsCode!getCodeInterface.action",
                 {"hs", "9405409000", "year", "2022", "ie", "0", "pagenum", "1", "pagesize", "10"});
  EXPECT_EQ(Column(exports, "data", "countryCode"), (std::vector<std::string>{"US", "DE", "JP"}));
  EXPECT_EQ(Column(exports, "data", "isimp"), (std::vector<std::string>{"0", "0", "0"}));
}

TEST_F(RoundTrip, LinksLeadToTheStandinsOwnPages) {
  TJSONValue config = FClient.Ok("desktopConfig!getConfig.action", {});
  const std::string link = config["data"]["buyPlatformUrl"];
  EXPECT_TRUE(link.starts_with(FStandin.RootUrl())) << link;
  auto page = FClient.Access().Download(link + "&userID=10001&sessionKey=2AB", 10);
  ASSERT_TRUE(page);
  EXPECT_NE(Bytes(page).find("<html"), std::string::npos);
}

// The body is decoded in order with every field kept: addUser carries
// "password" twice, and its values arrive exactly as sent.
TEST_F(RoundTrip, SignUpDecodesTheFormExactly) {
  const std::string token = StandinServer::Token("s3cret+pw");
  FClient.Ok("quellinSeverAction!checkInvitationCode.action",
             {"code", "ORVANE-2024-B", "phone", "13900000000"});
  vostra::TFormParams fields = {"userId",       "",
                                "registerType", "2",
                                "username",     "trader+1@example.com",
                                "password",     token,
                                "regtype",      "2",
                                "nickname",     "小王 & Co",
                                "chineseName",  "王小二",
                                "sex",          "1",
                                "email",        "a+b%20c@example.com",
                                "imageURL",     "",
                                "address",      "上海市 100% 路 = 1号",
                                "password",     token};
  TJSONValue created = FClient.Ok("quellinSeverAction!addUser.action", fields);
  const std::string userId = created["accountId"];
  ASSERT_FALSE(userId.empty());
  EXPECT_EQ(FClient.Ok("quellinSeverAction!login.action",
                       {"username", "trader+1@example.com", "password", token})["userId"],
            userId);
  TJSONValue info =
      FClient.Ok("quellinSeverAction!getUserInfo.action", {"userId", userId, "password", token});
  EXPECT_EQ(info["user"]["email"], "trader+1@example.com");
  EXPECT_EQ(info["userProfile"]["nickName"], "小王 & Co");
  EXPECT_EQ(info["userProfile"]["email"], "a+b%20c@example.com");
  EXPECT_EQ(info["userProfile"]["address"], "上海市 100% 路 = 1号");

  // Two different passwords in one sign-up are refused; the same ones pass.
  ASSERT_EQ(fields[4], "username");
  fields[5] = "someone.else@example.com";
  fields.back() = StandinServer::Token("other");
  EXPECT_EQ(FClient.Refused("quellinSeverAction!addUser.action", fields), "E0000002");
  fields.back() = token;
  FClient.Ok("quellinSeverAction!addUser.action", fields);
}

}  // namespace
}  // namespace orvane::test
