// The client half of the wire contract: what each call puts on the wire.

#include <functional>

#include "biz/Texts.h"
#include "biz/utils/ResPathUtils.h"
#include "framework/platform/Paths.h"
#include "framework/server/FormEncoder.h"
#include "framework/util/UserFiles.h"
#include "tests/biz/server/ServerFixture.h"
#include "tests/support/Raised.h"
#include "tests/support/TestEnv.h"

using namespace biz;
using namespace server_test;
using vostra::MakeRef;
using vostra::Ref;

namespace {

// The platform whose product groups are asked from the server. For another one, such as "store-1"
// in CallsThatSendNothing, GetGroups answers without a request.
const std::string kLibrary = "DEFAULT_PLATFORM_001";

// An account with its sent fields filled. The values all differ, so two swapped fields would show,
// and many hold "+", "&", "=", spaces or Chinese characters, which a form body has to encode.
Ref<IRealAccount> FullAccount() {
  auto a = MakeRef<TRealAccount>();
  a->Account = "李明+shop&co";
  // Goes out as "2" in both regtype and regtypeCompany.
  a->AccountNameType = TRealAccount::antEmail;
  a->Password = "TOKEN+/=";
  a->Profile_Nickname = "小李";
  a->Profile_ChineseName = "李明";
  a->Profile_Sex = "男";
  a->Profile_Email = "li@example.com";
  a->Profile_ImageURL = "http://files.example/a b.png";
  a->Profile_Address = "杭州 & 上海";
  a->Company_Iinkman = "王+芳";
  a->Company_Department = "外贸部";
  a->Company_FixedTelephone = "0571-1234";
  a->Company_Mobile = "+86 138";
  a->Company_ContactEmail = "sales@example.com";
  a->Company_Name = "明 & 芳 Trading";
  a->Company_Province = "浙江";
  a->Company_City = "杭州";
  a->Company_Addreess = "文一路 1 号";
  a->Company_PurchasePurpose = "resale";
  a->Company_Number = "50";
  a->Company_Industry = "服装";
  a->Company_Nature = "private";
  // Never sent: the server keeps them itself.
  a->Company_ImageURL = "company.png";
  a->Company_ShortName = "MF";
  return a;
}

// The 29 fields of a user as the server stores it, for FullAccount.
TFields FullAccountFields(const std::string& aId, const std::string& aRegisterType) {
  // A list of pairs and not a map, because order and repeats count: "password" appears twice, and
  // "username" and "userName" are two fields that differ only in case. The callers pass "2" as
  // register type when SaveAccount's flag is true and "1" when it is false.
  return {
      {"userId", aId},
      {"registerType", aRegisterType},
      {"username", "李明+shop&co"},
      {"password", "TOKEN+/="},
      {"regtype", "2"},
      {"usernameCompany", "李明+shop&co"},
      {"passwordCompany", "TOKEN+/="},
      {"regtypeCompany", "2"},
      {"linkman", "王+芳"},
      {"department", "外贸部"},
      {"fixedTelephone", "0571-1234"},
      {"mobile", "+86 138"},
      {"contactEmail", "sales@example.com"},
      {"companyName", "明 & 芳 Trading"},
      {"province", "浙江"},
      {"city", "杭州"},
      {"companyAddreess", "文一路 1 号"},
      {"purchasePurpose", "resale"},
      {"companyNumber", "50"},
      {"companyIndustry", "服装"},
      {"natureCompany", "private"},
      {"userName", "李明+shop&co"},
      {"password", "TOKEN+/="},
      {"nickname", "小李"},
      {"chineseName", "李明"},
      {"sex", "男"},
      {"email", "li@example.com"},
      {"imageURL", "http://files.example/a b.png"},
      {"address", "杭州 & 上海"},
  };
}

// Adds nothing to the base and only gives these tests a suite name of their own.
class WireContractTest : public ServerInterfaceTest {};

}  // namespace

// One row per action: the call to make and the exact fields it must post. The rows look only at
// the request, so the calls' return values are ignored. A new client call belongs here as a new
// row, with its fields in the order in which they are sent.
TEST_F(WireContractTest, EveryActionPostsItsFieldsInOrder) {
  auto login = MakeRef<TRealAccount>();
  login->Account = "demo";
  login->Password = "TOK";
  auto product = MakeRef<TProduct>();
  // Together with the rule for "name" below, this one property makes the productJson
  // {"name":"Shoe"} expected in the addProductInfo row.
  product->Propertys.AddOrSetValue("name", "Shoe");
  auto rule = MakeRef<TProductRule>();
  auto nameRule = MakeRef<TProductStringPropertyRule>();
  // The rule's id must equal the property's key, as it is what ties the two together.
  nameRule->Id = "name";
  rule->AddProductPropertyRule(nameRule);
  auto productGroup = MakeRef<TProductGroup>();
  productGroup->Name = "新品";
  auto customerGroup = MakeRef<TCustomerGroup>();
  customerGroup->Name = "老客户";
  auto customer = MakeRef<TCustomer>();
  customer->Name = "Anna";
  customer->Email = "anna@example.com";
  customer->Company = "Anna GmbH";
  customer->IndustryId = "i7";
  // A number here, but sent as the text "12" in targetLangId.
  customer->Lang = 12;
  customer->Remark = "met at fair";
  customer->ImageUrl = "http://img/anna.png";
  // Set on purpose although no field is expected for it: if it were sent, the comparison of the
  // addContactInfo row would fail.
  customer->Tel = "never sent";
  // These variables only receive output. The lambdas hold them by reference, so they must outlive
  // the rows.
  std::string accountId;
  int page = 0;
  int pages = 0;

  // Call is a closure, which lets calls with quite different parameters share one table.
  struct Row {
    std::string Action;
    std::function<void()> Call;
    TFields Fields;
  };
  const Row rows[] = {
      {"quellinSeverAction!login.action",
       [&] { FAccount.VerifyRealAccount(login, accountId); },
       {{"username", "demo"}, {"password", "TOK"}}},
      {"quellinSeverAction!getUserInfo.action",
       [&] { FAccount.GetAccountById("u1", "TOK"); },
       {{"userId", "u1"}, {"password", "TOK"}}},
      {"quellinSeverAction!addUser.action",
       [&] { FAccount.SaveAccount("u1", true, FullAccount()); }, FullAccountFields("u1", "2")},
      {"quellinSeverAction!changePassword.action",
       [&] { FAccount.ChangeAccountPassword("u1", "OLD", "NEW"); },
       {{"userId", "u1"}, {"password", "OLD"}, {"newpassword", "NEW"}}},
      {"quellinSeverAction!updateUserRole.action",
       [&] { FAccount.AccountAddFenxiaoRule("u1"); },
       {{"userId", "u1"}, {"role", "2"}}},
      {"platform!getPlatformList.action",
       [&] { FPlatform.GetPlatforms("u1", nullptr, [](auto&, auto&) {}); },
       {{"accountId", "u1"}}},
      {"platform!getPlatformInfo.action",
       [&] { FPlatform.GetPlatform("u1", "p1"); },
       {{"accountId", "u1"}, {"platformId", "p1"}}},
      {"platform!getPlatformReport.action",
       [&] { FPlatform.GetPlatformPeports("u1", "p1"); },
       {{"accountId", "u1"}, {"platformId", "p1"}}},
      {"quellinSeverAction!getPlatformRumTimeData.action",
       [&] { FPlatform.GetPlatformOperationalData("u1", "p1"); },
       {{"accountId", "u1"}, {"platformId", "p1"}}},
      {"quellinSeverAction!getPlatformInfo.action",
       [&] { FPlatform.GetSupportRealPlatformNumberInfo(); },
       {}},
      {"desktopConfig!getConfig.action", [&] { FConfig.GetCommonUrl(); }, {}},
      {"industry!getIndustryList.action",
       [&] { FConfig.GetIndustrys(nullptr, [](auto&, auto&) {}); },
       {}},
      {"quellinSeverAction!checkInvitationCode.action",
       [&] { FConfig.ChkInviteCode("C0DE", "13800000000"); },
       {{"code", "C0DE"}, {"phone", "13800000000"}}},
      {"quellinSeverAction!checkPhone.action",
       [&] { FConfig.GetInviteCode("13800000000"); },
       {{"phone", "13800000000"}}},
      {"product!getProductList.action",
       [&] {
         // The caller's page index counts from 0 and the wire's from 1, so 2 is sent as
         // currentPage "3". The page size goes out unchanged, and the status is sent even though
         // it is empty.
         FProduct.GetProducts("u1", kLibrary, "g1", "red shoes", 2, 10, page, pages, nullptr,
                              [](auto&, auto&) {});
       },
       {{"accountId", "u1"},
        {"platformId", kLibrary},
        {"status", ""},
        {"groupId", "g1"},
        {"currentPage", "3"},
        {"search", "red shoes"},
        {"pageSize", "10"}}},
      {"product!getProductInfo.action",
       [&] { FProduct.GetProduct("u1", "p1", "x1"); },
       {{"accountId", "u1"}, {"platformId", "p1"}, {"productId", "x1"}}},
      {"product!addProductInfo.action",
       [&] { FProduct.SaveProduct("u1", "p1", "x1", product, rule); },
       {{"accountId", "u1"}, {"platformId", "p1"}, {"productJson", R"({"name":"Shoe"})"}}},
      {"product!deleteProductInfo.action",
       [&] {
         // Several ids travel in one field, joined by commas without spaces: {"a", "b"} becomes
         // "a,b". The field is called productId here but productIds in the status and group calls.
         FProduct.DeleteProducts("u1", "p1", {"a", "b"});
       },
       {{"accountId", "u1"}, {"platformId", "p1"}, {"productId", "a,b"}}},
      {"product!getProductCount.action",
       [&] { FProduct.GetProductTotalNumber("u1", "p1"); },
       {{"accountId", "u1"}, {"platformId", "p1"}}},
      {"product!keyToRelease.action",
       [&] { FProduct.PlatformAddProduct("u1", "x1", "p1"); },
       {{"userId", "u1"}, {"productId", "x1"}, {"platformId", "p1"}}},
      {"product!updateProductInfo.action",
       [&] {
         // The parameters and the fields differ in order: the platform comes last but one in the
         // call and second on the wire. The flag true is sent as status "6".
         FProduct.ProductPutawayOpertion("u1", {"a", "b"}, "p1", true);
       },
       {{"accountId", "u1"}, {"platformId", "p1"}, {"productIds", "a,b"}, {"status", "6"}}},
      {"product!getGroupList.action",
       [&] { FProduct.GetGroups("u1", kLibrary, nullptr, [](auto&, auto&) {}); },
       {{"userId", "u1"}}},
      {"product!addGroup.action",
       [&] { FProduct.SaveGroup("u1", "g1", productGroup); },
       {{"userId", "u1"}, {"groupId", "g1"}, {"groupName", "新品"}}},
      {"product!deleteGroup.action",
       [&] {
         // This action names the user accountId, while listing, adding and assigning product
         // groups name it userId. The field names follow each action and can't be made uniform on
         // the client side alone.
         FProduct.DeleteGroups("u1", {"g1", "g2"});
       },
       {{"accountId", "u1"}, {"groupIds", "g1,g2"}}},
      {"product!setProductGroup.action",
       [&] { FProduct.SetupProductGroup("u1", TResPathUtils::Biz_ProductGroupId_None(), {"a"}); },
       {{"userId", "u1"}, {"groupId", ""}, {"productIds", "a"}}},
      {"contacts!getGroupList.action",
       [&] { FCustomer.GetGroups("u1", nullptr, [](auto&, auto&) {}); },
       {{"accountId", "u1"}}},
      {"contacts!addGroup.action",
       [&] { FCustomer.SaveGroup("u1", "g3", customerGroup); },
       {{"accountId", "u1"}, {"groupId", "g3"}, {"name", "老客户"}}},
      {"contacts!deleteGroup.action",
       [&] {
         // Takes no account at all, so the group ids are the only field.
         FCustomer.DeleteGroups({"g3", "g4"});
       },
       {{"groupIds", "g3,g4"}}},
      {"contacts!getContactList.action",
       [&] {
         // The built-in group of all customers is sent as "all". The product side differs: its
         // built-in "none" group goes out as an empty groupId in the setProductGroup row.
         FCustomer.GetCustomers("u1", TResPathUtils::Biz_CustomerGroupId_All(), "li", nullptr,
                                [](auto&, auto&) {});
       },
       {{"accountId", "u1"}, {"groupId", "all"}, {"searchText", "li"}}},
      {"contacts!getContactInfo.action",
       [&] { FCustomer.GetCustomer("u1", "c1"); },
       {{"accountId", "u1"}, {"contactId", "c1"}}},
      {"contacts!addContactInfo.action",
       [&] { FCustomer.SaveCustomer("u1", "g3", "c1", customer); },
       {{"accountId", "u1"},
        {"groupId", "g3"},
        {"contactId", "c1"},
        {"name", "Anna"},
        {"email", "anna@example.com"},
        {"company", "Anna GmbH"},
        {"industryId", "i7"},
        {"targetLangId", "12"},
        {"remark", "met at fair"},
        {"image", "http://img/anna.png"}}},
      {"contacts!deleteContact.action",
       [&] {
         // The field is spelled contactsIds, unlike the contactId of the calls for a single
         // contact.
         FCustomer.DeleteCustomer("u1", {"c1", "c2"});
       },
       {{"accountId", "u1"}, {"contactsIds", "c1,c2"}}},
      {"contacts!setContactGroup.action",
       [&] {
         // Only a real group is accepted as the target. The built-in group of all customers is
         // turned down before a request is made, as CallsThatSendNothing shows.
         FCustomer.MoveCustomerToGroup("u1", "g3", {"c1", "c2"});
       },
       {{"accountId", "u1"}, {"groupId", "g3"}, {"contactsIds", "c1,c2"}}},
      {"product!getProductStateInfo.action",
       [&] { FAssistant.GetAccountProductStateInfo("u1"); },
       {{"accountId", "u1"}}},
      {"desktopMessage!getUserMessageList.action",
       [&] { FAssistant.GetAssistantMessages("u1", "7", nullptr, [](auto&, auto&) {}); },
       {{"userId", "u1"}, {"type", "7"}}},
      {"hsCode!getConfig.action",
       [&] { FAssistant.GetCustomsCodeConfig("u1"); },
       {{"accountId", "u1"}}},
      {"hsCode!getCodeInterface.action",
       [&] { FAssistant.GetCustomsCodeInfos("6109100010", "2016", true, 1, 20); },
       {{"hs", "6109100010"}, {"year", "2016"}, {"ie", "1"}, {"pagenum", "1"}, {"pagesize", "20"}}},
      {"hsCode!getCodeByKey.action",
       [&] { FAssistant.GetCustomsProductClassInfos("u1", "棉 T恤", 2, 15); },
       {{"accountId", "u1"}, {"key", "棉 T恤"}, {"pagenum", "2"}, {"pagesize", "15"}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Action);
    // Grants success but carries no data, which is enough because only the request is examined.
    Reply(row.Action, R"({"result":true})");
    row.Call();
    auto requests = FServer.Requests(Path(row.Action));
    // The server keeps its requests for the whole test, so this holds only while each action has a
    // single row. It is an ASSERT because front() needs an element.
    ASSERT_EQ(requests.size(), 1u);
    const auto& request = requests.front();
    EXPECT_EQ(request.Method, "POST");
    EXPECT_EQ(request.Header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(request.Header("Cache-Control"), "no-cache");
    // Compares names, values, order and number of fields at once, so one extra field fails the row
    // too.
    EXPECT_EQ(request.Form, row.Fields);
  }
  // One request per call: nothing went to another address.
  EXPECT_EQ(FServer.Requests().size(), std::size(rows));
}

// The table above compares decoded fields. This test compares the raw body, where a wrong encoding
// would show.
TEST_F(WireContractTest, AUserIsSentByteForByteWithThePasswordTwice) {
  Reply("quellinSeverAction!addUser.action", R"({"result":true,"accountId":"u9"})");
  // An empty id with the flag false saves a new user, and the result is the accountId from the
  // reply.
  EXPECT_EQ(FAccount.SaveAccount("", false, FullAccount()), "u9");
  auto requests = FServer.Requests(Path("quellinSeverAction!addUser.action"));
  ASSERT_EQ(requests.size(), 1u);
  vostra::TFormParams params;
  // Flattens the pairs into the alternating list of names and values that FormBody takes.
  for (const auto& [name, value] : FullAccountFields("", "1")) {
    params.push_back(name);
    params.push_back(value);
  }
  // 29 fields with a name and a value each. A pair dropped from the expected list would show here.
  EXPECT_EQ(params.size(), 58u);
  // Names as they stand, values encoded: "+" and "&" must not survive as such.
  EXPECT_EQ(requests.front().Body, vostra::FormBody(params));
  // Written out by hand, so the check doesn't rest on FormBody alone: "+" becomes %2B and "&"
  // becomes %26. The "&" at both ends make sure that the whole field is matched.
  EXPECT_NE(requests.front().Body.find("&username=%E6%9D%8E%E6%98%8E%2Bshop%26co&"),
            std::string::npos);
  // Spaces are sent as "+", which is why a real "+" has to be encoded.
  EXPECT_NE(requests.front().Body.find("&companyName=%E6%98%8E+%26+%E8%8A%B3+Trading&"),
            std::string::npos);
}

// Saves one account for each kind of user name and looks at the two fields that carry its code.
TEST_F(WireContractTest, TheKindOfUserNameGivesTheRegistrationCodes) {
  const std::pair<TRealAccount::TAccountNameType, const char*> cases[] = {
      {TRealAccount::antMobile, "1"},
      {TRealAccount::antEmail, "2"},
      {TRealAccount::antUsername, "3"},
  };
  FServer.OnCall(Path("quellinSeverAction!addUser.action"), [](const orvane::test::FakeRequest&) {
    return orvane::test::FakeReply::Json(R"({"result":true,"accountId":"u1"})");
  });
  for (const auto& [type, code] : cases) {
    // Only the kind is set. The 29 fields expected below show that empty values are sent and not
    // left out.
    auto account = MakeRef<TRealAccount>();
    account->AccountNameType = type;
    FAccount.SaveAccount("u1", true, account);
    // The requests pile up over the loop, so the newest one is taken from the back.
    auto fields = FServer.Requests(Path("quellinSeverAction!addUser.action")).back().Form;
    // Guards the fixed indexes below, which would otherwise read past a shorter list.
    ASSERT_EQ(fields.size(), 29u);
    // Counted from 0 in the field order: userId, registerType, username, password, regtype. Three
    // places further on, index 7 is regtypeCompany. A field added before them moves both indexes.
    EXPECT_EQ(fields[4], (std::pair<std::string, std::string>{"regtype", code}));
    EXPECT_EQ(fields[7], (std::pair<std::string, std::string>{"regtypeCompany", code}));
  }
}

// Covers three kinds of call that end on the client: one answered from fixed data, one refused for
// its argument and two that raise. The last line checks them all together.
TEST_F(WireContractTest, CallsThatSendNothing) {
  std::vector<std::string> groups;
  vostra::Ref<vostra::IError> error;
  // A platform other than the library has two fixed groups, "has deployed" and "to be deployed".
  // They come in this order, and their count is 0 because no server was asked.
  EXPECT_TRUE(FProduct.GetGroups("u1", "store-1", &error, [&](auto& aId, auto& aGroup) {
    groups.push_back(aId + "=" + aGroup->OProductGroup()->Name + "/" +
                     std::to_string(aGroup->OProductGroup()->Count));
  }));
  EXPECT_EQ(groups, (std::vector<std::string>{
                        TResPathUtils::Biz_ProductGroupId_HasDeployed() + "=" +
                            kTextProductGroupHasDeployedName + "/0",
                        TResPathUtils::Biz_ProductGroupId_ToBeDeployed() + "=" +
                            kTextProductGroupToBeDeployedName + "/0",
                    }));
  // Nobody can be moved into the group that holds everyone. This failure comes back as false with
  // an error in the handle.
  EXPECT_FALSE(FCustomer.MoveCustomerToGroup("u1", TResPathUtils::Biz_CustomerGroupId_All(), {"c1"},
                                             &error));
  EXPECT_EQ(CodeOf(error), vostra::ecParamError);
  using orvane::test::RaisedText;
  // Saving and deleting a platform raise instead of filling an error handle, so a caller has to be
  // ready to catch.
  EXPECT_EQ(RaisedText([&] { FPlatform.SavePlatform("u1", "p1", MakeRef<TPlatform>()); }),
            kTextServerNotSupported);
  EXPECT_EQ(RaisedText([&] { FPlatform.DeletePlatform("u1", "p1"); }), kTextServerNotSupported);
  // Looks at every path of the fake server, not just the actions named above.
  EXPECT_TRUE(FServer.Requests().empty());
}

TEST_F(WireContractTest, AnUploadIsOneMultipartFileNamedByItsExtension) {
  orvane::test::TempDir dir;
  // A name with Chinese characters and a space, to show that nothing of it but the extension
  // reaches the server.
  const auto file = dir / "照片 1.png";
  // The explicit length is needed because of the zero byte after the 8 bytes of signature.
  // Together with the 0xff byte it shows that the content is sent as raw bytes and not as text.
  const std::string bytes("\x89PNG\r\n\x1a\n\0\xff rest", 16);
  orvane::test::WriteFile(file, bytes);
  const std::string name = vostra::platform::PathToUtf8(file);
  ASSERT_TRUE(vostra::TUserFiles::Add(name));
  // The full path is written out because Path would put "/Parvex/" in front, and the file
  // interface works under "/files/".
  FServer.On("/files/fileAction!uploadFile.action",
             orvane::test::FakeReply::Json(R"({"result":true,"fileID":"F-1"})"));

  // The result is the fileID from the reply, passed on unchanged.
  EXPECT_EQ(FFile.UploadFile(name), "F-1");
  auto requests = FServer.Requests("/files/fileAction!uploadFile.action");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests.front().Method, "POST");
  EXPECT_EQ(requests.front().Header("Cache-Control"), "no-cache");
  // Exactly one part: no other form fields travel with the file. The ASSERT also protects front()
  // below.
  ASSERT_EQ(requests.front().Parts.size(), 1u);
  const auto& part = requests.front().Parts.front();
  EXPECT_EQ(part.Name, "file");
  // The stem is always "aaa", so the original name isn't passed on. Only ".png" is kept from it.
  EXPECT_EQ(part.FileName, "aaa.png");
  EXPECT_EQ(part.Content, bytes);
}
