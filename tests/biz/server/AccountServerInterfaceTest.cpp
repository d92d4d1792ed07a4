/*
 * Checks how the account calls turn server replies into account entities, ids, booleans and
 * errors. A test first sets the reply for an action with Reply and then calls FAccount, because
 * the call is answered from what was set last. Get joins both steps for the tests that read a
 * user. Errors are judged in two ways: CodeOf gives the general code, such as a format error, and
 * ActionErrCodeOf gives the code the server itself put into a refusal.
 */
#include "tests/biz/server/ServerFixture.h"

using namespace biz;
using namespace server_test;
using vostra::MakeRef;
using vostra::Ref;

namespace {

class AccountServerInterfaceTest : public ServerInterfaceTest {
 protected:
  // The reply has to be set before GetAccountById runs, since the call reads it at once. The user
  // id and token are fixed because no test here looks at what was sent; with aError left null a
  // test judges only the returned entity.
  Ref<IRealAccount> Get(const std::string& aReply, Ref<vostra::IError>* aError = nullptr) {
    Reply("quellinSeverAction!getUserInfo.action", aReply);
    return FAccount.GetAccountById("u1", "TOK", aError);
  }
};

}  // namespace

TEST_F(AccountServerInterfaceTest, AUserIsReadFromItsThreeObjects) {
  // The three objects share key names such as email, mobile and imageURL but hold different
  // values, so a value taken from the wrong object makes a comparison below fail.
  Ref<IRealAccount> read = Get(R"({"result":true,
    "user":{"account":"","email":"li@example.com","mobile":"138"},
    "userProfile":{"nickName":"小李","chineseName":"李明","sex":"男","email":"p@example.com",
                   "imageURL":"http://f/1.png","address":"杭州","password":"never"},
    "userCompany":{"linkman":"王芳","department":"外贸部","fixedTelephone":"0571","mobile":"139",
                   "contactEmail":"c@example.com","companyName":"明芳","province":"浙江",
                   "city":"杭州","companyAddreess":"文一路","purchasePurpose":"resale",
                   "companyNumber":50,"companyIndustry":"服装","natureCompany":"private",
                   "companyShortName":"MF","imageURL":"http://f/2.png"}})");
  ASSERT_TRUE(read);
  const TRealAccount& a = *read->ORealAccount();
  // The empty account is passed over, and the email of "user" comes next, before its mobile 138.
  EXPECT_EQ(a.Account, "li@example.com");
  EXPECT_EQ(a.AccountNameType, TRealAccount::antEmail);
  EXPECT_EQ(a.Profile_Nickname, "小李");
  EXPECT_EQ(a.Profile_ChineseName, "李明");
  EXPECT_EQ(a.Profile_Sex, "男");
  EXPECT_EQ(a.Profile_Email, "p@example.com");
  EXPECT_EQ(a.Profile_ImageURL, "http://f/1.png");
  EXPECT_EQ(a.Profile_Address, "杭州");
  EXPECT_EQ(a.Company_Iinkman, "王芳");
  EXPECT_EQ(a.Company_Department, "外贸部");
  EXPECT_EQ(a.Company_FixedTelephone, "0571");
  EXPECT_EQ(a.Company_Mobile, "139");
  EXPECT_EQ(a.Company_ContactEmail, "c@example.com");
  EXPECT_EQ(a.Company_Name, "明芳");
  EXPECT_EQ(a.Company_Province, "浙江");
  EXPECT_EQ(a.Company_City, "杭州");
  EXPECT_EQ(a.Company_Addreess, "文一路");
  EXPECT_EQ(a.Company_PurchasePurpose, "resale");
  // The reply has the number 50; the entity keeps it as text.
  EXPECT_EQ(a.Company_Number, "50");
  EXPECT_EQ(a.Company_Industry, "服装");
  EXPECT_EQ(a.Company_Nature, "private");
  // The server never fills these.
  EXPECT_EQ(a.Password, "");
  // The reply does hold companyShortName and a second imageURL in userCompany, so the empty fields
  // show that these members are not read.
  EXPECT_EQ(a.Company_ShortName, "");
  EXPECT_EQ(a.Company_ImageURL, "");
}

TEST_F(AccountServerInterfaceTest, TheFirstNameGivenSaysWhatKindItIs) {
  // The order is account, email, mobile, and the type follows the member that gave the name. A
  // mobile sent as a number keeps all its digits, though 13800000000 does not fit in 32 bits. With
  // no name at all the result is still an account, with an empty name and the username type.
  const struct {
    const char* User;
    const char* Account;
    TRealAccount::TAccountNameType Type;
  } cases[] = {
      {R"({"account":"li","email":"e@x","mobile":"138"})", "li", TRealAccount::antUsername},
      {R"({"email":"e@x","mobile":"138"})", "e@x", TRealAccount::antEmail},
      {R"({"mobile":"138"})", "138", TRealAccount::antMobile},
      {R"({"mobile":13800000000})", "13800000000", TRealAccount::antMobile},
      {R"({})", "", TRealAccount::antUsername},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.User);
    // The other two objects are sent empty but present, because leaving one out would fail the
    // whole read.
    Ref<IRealAccount> read = Get(std::string(R"({"result":true,"user":)") + c.User +
                                 R"(,"userProfile":{},"userCompany":{}})");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->ORealAccount()->Account, c.Account);
    EXPECT_EQ(read->ORealAccount()->AccountNameType, c.Type);
  }
}

TEST_F(AccountServerInterfaceTest, AMissingPartIsAFormatErrorNotAnException) {
  // The last reply holds userProfile as a text with JSON in it; that does not count as an object.
  for (const char* reply : {
           R"({"result":true,"userProfile":{},"userCompany":{}})",
           R"({"result":true,"user":{},"userCompany":{}})",
           R"({"result":true,"user":{},"userProfile":{}})",
           R"({"result":true,"user":{},"userProfile":"{}","userCompany":{}})",
       }) {
    SCOPED_TRACE(reply);
    // Declared inside the loop, so a code left by one reply cannot satisfy the check for the next.
    Ref<vostra::IError> error;
    EXPECT_FALSE(Get(reply, &error));
    EXPECT_EQ(CodeOf(error), vostra::ecHttpFormatError);
  }
}

TEST_F(AccountServerInterfaceTest, SavingGivesTheUsersIdAndAnEmptyOneIsMalformed) {
  auto account = MakeRef<TRealAccount>();
  Reply("quellinSeverAction!addUser.action", R"({"result":true,"accountId":"u5"})");
  Ref<vostra::IError> error;
  EXPECT_EQ(FAccount.SaveAccount("", true, account, &error), "u5");
  EXPECT_FALSE(error);

  // A reply that reports success but has an empty id returns the same "" as a refusal; only the
  // error tells the two apart.
  Reply("quellinSeverAction!addUser.action", R"({"result":true,"accountId":""})");
  EXPECT_EQ(FAccount.SaveAccount("", true, account, &error), "");
  EXPECT_EQ(CodeOf(error), vostra::ecHttpFormatError);

  // The id in a refused reply is not used. The code comes under errorCode here and under errCode
  // in the test below, and both are read. The error still holds the format error from before, so
  // the call must replace it.
  Reply("quellinSeverAction!addUser.action",
        R"({"result":false,"errorCode":"E0000013","accountId":"u5"})");
  EXPECT_EQ(FAccount.SaveAccount("u5", true, account, &error), "");
  EXPECT_EQ(ActionErrCodeOf(error), "E0000013");
}

TEST_F(AccountServerInterfaceTest, BooleanCallsAreTrueExactlyOnSuccess) {
  Reply("quellinSeverAction!changePassword.action", R"({"result":true})");
  Reply("quellinSeverAction!updateUserRole.action", R"({"result":false,"errCode":"E0000020"})");
  EXPECT_TRUE(FAccount.ChangeAccountPassword("u1", "a", "b"));
  Ref<vostra::IError> error;
  EXPECT_FALSE(FAccount.AccountAddFenxiaoRule("u1", &error));
  EXPECT_EQ(ActionErrCodeOf(error), "E0000020");
}
