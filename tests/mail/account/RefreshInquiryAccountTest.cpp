/*
 * Runs RefreshInquiryAccount against a local HTTP server that plays the platform's login and user
 * queries. LogIn first goes through the business layer, saves the user there and gives the
 * account's path to the ConfigManager. The refresh then asks the platform for that user, makes the
 * mail account if it is new and sets it as the engine's account. The tests check both the finished
 * state and that a refused refresh leaves the old state in place.
 */
#include "biz/BusinessManager.h"
#include "biz/account/AccountManager.h"
#include "biz/typ/ResType.h"
#include "inquiry/Texts.h"
#include "inquiry/config/ConfigManager.h"
#include "tests/mail/account/AccountFixture.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/Raised.h"

using namespace inquiry;
using orvane::test::FakeHttpServer;
using orvane::test::FakeReply;
using orvane::test::MailRoot;
using orvane::test::RaisedText;
using vostra::Ref;
namespace fs = std::filesystem;

namespace {

class RefreshInquiryAccountTest : public ::testing::Test {
 protected:
  RefreshInquiryAccountTest()
      : FRoot({.Business =
                   orvane::test::BizRoot::Servers{FFake.BaseUrl() + "/", FFake.BaseUrl() + "/", ""},
               .StartBusiness = true}) {
    FFake.On("/quellinSeverAction!login.action",
             FakeReply::Json(R"({"result":true,"userId":"U-7"})"));
    FFake.On("/quellinSeverAction!getUserInfo.action",
             FakeReply::Json(R"({"result":true,"user":{"account":"trader01"},
               "userProfile":{"email":"li@example.com"},"userCompany":{}})"));
  }

  // The home tab's login on the business layer: verify, keep the user as account "1".
  void LogIn() {
    auto* accounts = biz::BizAccountManager();
    auto user = biz::TAccountManager::CreateRealAccount();
    user->ORealAccount()->Account = "trader01";
    user->ORealAccount()->Password = "2ABCDEF";
    std::string userId;
    ASSERT_EQ(accounts->VerifyRealAccount(user, userId), 0);
    auto login = biz::TAccountManager::CreateAccount();
    login->OAccount()->Name = "trader01";
    login->OAccount()->Password = user->ORealAccount()->Password;
    login->OAccount()->RealId = userId;
    const vostra::IResPath path = accounts->AccountFolderPath()->Append(
        vostra::MakeRef<vostra::TResId>(biz::ResType_Account, "1"));
    ASSERT_TRUE(accounts->SaveAccount(path, login));
    ConfigManager()->SetAccountPath(path);
  }

  // Must stay declared before FRoot: members are built in this order, and FRoot's initializer
  // already asks the server for its address. It is also destroyed last.
  FakeHttpServer FFake;
  MailRoot FRoot;
};

}  // namespace

TEST_F(RefreshInquiryAccountTest,
       TheLoggedInUsersMailAccountIsMadeOnceAndBecomesTheEnginesAccount) {
  LogIn();
  auto observer = vostra::MakeRef<account_test::RecordingObserver>();
  AccountManager()->RegisterObserver(observer);

  ConfigManager()->RefreshInquiryAccount();
  auto path = ConfigManager()->AccountResPath();
  ASSERT_TRUE(path);
  EXPECT_EQ(path->ToString(), "\\CloudAccount:trader01");
  ASSERT_TRUE(ConfigManager()->DefaultAccountId());
  EXPECT_EQ(ConfigManager()->DefaultAccountId()->Id(), "trader01");
  EXPECT_TRUE(AccountManager()->AccountExistsByResPath(path.get()));
  EXPECT_TRUE(fs::is_regular_file(FRoot.AccountsFolder() / "trader01" / "Account.db"));
  // The new account keeps every default, its address included.
  EXPECT_EQ(AccountManager()->GetAccount(path.get())->Email(), "");
  // The platform user was asked for with the login account's token.
  auto asked = FFake.Requests("/quellinSeverAction!getUserInfo.action");
  // One request with the id from the login and the password kept in the account shows that the
  // refresh used the saved login.
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].Form, (orvane::test::FakeHeaders{{"userId", "U-7"}, {"password", "2ABCDEF"}}));

  // The account exists by now, so a second run must neither add one nor report a change: the
  // single "changed" comes from the first run.
  ConfigManager()->RefreshInquiryAccount();
  EXPECT_EQ(observer->Events, std::vector<std::string>{"changed"})
      << "the second run makes nothing";
  EXPECT_EQ(AccountManager()->GetAccounts()->GetCount(), 1);
  AccountManager()->UnregisterObserver(observer);
}

// Covers two refusals in turn: no login at all, then a login whose user the platform doesn't
// return.
TEST_F(RefreshInquiryAccountTest, WithoutALoginOrItsPlatformUserNothingChanges) {
  auto before = ConfigManager()->AccountResPath();
  EXPECT_EQ(RaisedText([] { ConfigManager()->RefreshInquiryAccount(); }), kTextNoLoggedInAccount);

  LogIn();
  // Replaces the good answer set up by the fixture. The login query keeps its own answer, so LogIn
  // still succeeds and only the refresh fails.
  FFake.On("/quellinSeverAction!getUserInfo.action",
           FakeReply::Json(R"({"result":false,"errCode":"E0000001"})"));
  EXPECT_EQ(RaisedText([] { ConfigManager()->RefreshInquiryAccount(); }), kTextNoPlatformAccount);

  // The same pointer as at the start shows that the path wasn't even replaced by an equal one.
  EXPECT_EQ(ConfigManager()->AccountResPath().get(), before.get());
  EXPECT_FALSE(ConfigManager()->DefaultAccountId());
  EXPECT_FALSE(fs::exists(FRoot.AccountsFolder()));
}
