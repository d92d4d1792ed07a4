// Refused actions: the error codes the screens know, and nothing changed.

#include <gtest/gtest.h>

#include "framework/server/HttpClient.h"
#include "tests/standin/StandinTestSupport.h"

namespace orvane::test {
namespace {

struct Refusal {
  const char* What;
  const char* Action;
  vostra::TFormParams Params;
  const char* Code;
};

TEST(Refusals, AnswerTheCodesTheScreensKnow) {
  StandinServer standin;
  StandinClient client(standin.BusinessUrl());
  client.Ok("quellinSeverAction!checkInvitationCode.action",
            {"code", "ORVANE-2024-A", "phone", "13800000002"});
  const std::string token = DemoToken();
  const std::string wrong = StandinServer::Token("wrong-password");
  const Refusal refusals[] = {
      {"wrong token",
       "quellinSeverAction!login.action",
       {"username", "demo", "password", wrong},
       "E0000005"},
      {"unknown user at login",
       "quellinSeverAction!login.action",
       {"username", "nobody", "password", token},
       "E0000005"},
      {"token that is no token",
       "quellinSeverAction!login.action",
       {"username", "demo", "password", "demo1234"},
       "E0000005"},
      {"wrong token for the user's data",
       "quellinSeverAction!getUserInfo.action",
       {"userId", kDemoId, "password", wrong},
       "E0000005"},
      {"wrong old password",
       "quellinSeverAction!changePassword.action",
       {"userId", kDemoId, "password", wrong, "newpassword", token},
       "E0000005"},
      {"unknown user",
       "quellinSeverAction!getUserInfo.action",
       {"userId", "99999", "password", token},
       "E0000003"},
      {"unknown account", "platform!getPlatformList.action", {"accountId", "99999"}, "E0000003"},
      {"duplicate product group",
       "product!addGroup.action",
       {"userId", kDemoId, "groupId", "", "groupName", "数码精选"},
       "E0000014"},
      {"duplicate contact group",
       "contacts!addGroup.action",
       {"accountId", kDemoId, "groupId", "", "name", "重要客户"},
       "E0000014"},
      {"unknown store",
       "platform!getPlatformInfo.action",
       {"accountId", kDemoId, "platformId", "S-9999"},
       "E0000017"},
      {"unknown store of a listing",
       "product!getProductList.action",
       {"accountId", kDemoId, "platformId", "S-9999", "status", "", "groupId", "", "currentPage",
        "1", "search", "", "pageSize", "10"},
       "E0000017"},
      {"unknown product",
       "product!getProductInfo.action",
       {"accountId", kDemoId, "platformId", kLibrary, "productId", "P9999"},
       "E0000013"},
      {"unknown product group",
       "product!setProductGroup.action",
       {"userId", kDemoId, "groupId", "G-NONE", "productIds", "P1001"},
       "E0000015"},
      {"productJson that is an array",
       "product!addProductInfo.action",
       {"accountId", kDemoId, "platformId", kLibrary, "productJson", "[1,2]"},
       "E0000002"},
      {"productJson that is no JSON",
       "product!addProductInfo.action",
       {"accountId", kDemoId, "platformId", kLibrary, "productJson", "{\"productName\":"},
       "E0000002"},
      {"page 0",
       "product!getProductList.action",
       {"accountId", kDemoId, "platformId", kLibrary, "status", "", "groupId", "", "currentPage",
        "0", "search", "", "pageSize", "10"},
       "E0000002"},
      {"second use of an invitation code",
       "quellinSeverAction!checkInvitationCode.action",
       {"code", "ORVANE-2024-A", "phone", "13800000002"},
       "E0000020"},
      {"unknown invitation code",
       "quellinSeverAction!checkInvitationCode.action",
       {"code", "NOPE", "phone", "13800000002"},
       "E0000020"},
      {"duplicate contact e-mail",
       "contacts!addContactInfo.action",
       {"accountId", kDemoId,  "groupId",    "",      "contactId",
        "",          "name",   "Copy",       "email", "ANNA.SCHMIDT@example.de",
        "company",   "",       "industryId", "",      "targetLangId",
        "2",         "remark", "",           "image", ""},
       "E0000006"},
      {"unknown contact",
       "contacts!getContactInfo.action",
       {"accountId", kDemoId, "contactId", "C9999"},
       "E0000004"},
      {"moving contacts into all contacts",
       "contacts!setContactGroup.action",
       {"accountId", kDemoId, "groupId", "all", "contactsIds", "C3001"},
       "E0000002"},
      {"the product library as a store",
       "product!keyToRelease.action",
       {"userId", kDemoId, "productId", "P1001", "platformId", kLibrary},
       "E0000002"},
      {"an assistant group that does not exist",
       "desktopMessage!getUserMessageList.action",
       {"userId", kDemoId, "type", "7"},
       "E0000002"},
  };
  for (const Refusal& r : refusals) EXPECT_EQ(client.Refused(r.Action, r.Params), r.Code) << r.What;
}

TEST(Refusals, TakeBackWhatTheActionDidBeforeItFailed) {
  StandinServer standin;
  StandinClient client(standin.BusinessUrl());
  EXPECT_EQ(
      client.Refused("product!deleteProductInfo.action",
                     {"accountId", kDemoId, "platformId", kLibrary, "productId", "P1001,P9999"}),
      "E0000013");
  client.Ok("product!getProductInfo.action",
            {"accountId", kDemoId, "platformId", kLibrary, "productId", "P1001"});
  EXPECT_EQ(
      client.Refused("contacts!setContactGroup.action",
                     {"accountId", kDemoId, "groupId", "CG-NEW", "contactsIds", "C3001,C9999"}),
      "E0000004");
  TJSONValue contact =
      client.Ok("contacts!getContactInfo.action", {"accountId", kDemoId, "contactId", "C3001"});
  EXPECT_EQ(contact["data"]["groupId"], "CG-KEY");
}

TEST(Refusals, UnknownActionsAndFoldersAnswer404) {
  StandinServer standin;
  vostra::THttpClient http;
  EXPECT_EQ(http.Post(standin.BusinessUrl() + "product!noSuchThing.action", "a=1",
                      "application/x-www-form-urlencoded")
                .Status,
            404);
  EXPECT_EQ(http.Get(standin.BusinessUrl() + "quellinSeverAction!login.action").Status, 404);
  EXPECT_EQ(http.Get(standin.UpdateUrl() + "Update/other.json").Status, 404);
  // The web site answers every other page.
  vostra::THttpResponse page = http.Get(standin.RootUrl() + "kendrimax/index.htm");
  EXPECT_EQ(page.Status, 200);
  EXPECT_NE(page.Body.find("<html"), std::string::npos);
}

TEST(Faults, ScriptedThroughTheLibraryOnly) {
  StandinServer standin;
  StandinClient client(standin.BusinessUrl());
  const vostra::TFormParams list = {"accountId", kDemoId,   "platformId", kLibrary,      "status",
                                    "",          "groupId", "",           "currentPage", "1",
                                    "search",    "",        "pageSize",   "10"};
  const std::string url = standin.BusinessUrl() + "product!getProductList.action";

  standin.Server().FailNext("product!getProductList.action", 2, standin::TFault::HttpStatus(503));
  vostra::THttpClient http;
  auto status = [&] {
    return http.Post(url, vostra::FormBody(list), "application/x-www-form-urlencoded").Status;
  };
  EXPECT_EQ(status(), 503);
  EXPECT_EQ(status(), 503);
  EXPECT_EQ(status(), 200);

  // The client's retries get past a failed attempt.
  standin.Server().FailNext("product!getProductList.action", 1, standin::TFault::HttpStatus(500));
  client.Ok("product!getProductList.action", list);

  standin.Server().FailNext("product!getProductList.action", 1,
                            standin::TFault::ErrorCode("E0000018"));
  EXPECT_EQ(client.Refused("product!getProductList.action", list), "E0000018");

  standin.Server().FailNext("product!getProductList.action", 1, standin::TFault::Html());
  vostra::Ref<vostra::IError> error;
  EXPECT_FALSE(client.Access().JsonHttpQuery("product!getProductList.action", list, 20, &error));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->OError()->Code(), vostra::ecHttpFormatError);

  standin.Server().FailProductDetails("P1002", "E0000019");
  EXPECT_EQ(client.Refused("product!getProductInfo.action",
                           {"accountId", kDemoId, "platformId", kLibrary, "productId", "P1002"}),
            "E0000019");
  client.Ok("product!getProductInfo.action",
            {"accountId", kDemoId, "platformId", kLibrary, "productId", "P1001"});
  standin.Server().ClearFaults();
  client.Ok("product!getProductInfo.action",
            {"accountId", kDemoId, "platformId", kLibrary, "productId", "P1002"});

  EXPECT_THROW(
      standin.Server().FailNext("product!noSuchThing.action", 1, standin::TFault::HttpStatus(500)),
      standin::EStandinError);
}

}  // namespace
}  // namespace orvane::test
