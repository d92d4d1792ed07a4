// The login token reaches AppData.db3 only while the user asked to be
// remembered ("记住密码") or logged in automatically.

#include <gtest/gtest.h>

#include <string>

#include "biz/account/AccountManager.h"
#include "biz/dal/DataManager.h"
#include "biz/typ/ResType.h"
#include "tests/biz/config/ConfigFixture.h"

namespace {

using orvane::test::BizRoot;
using vostra::IResPath;

// The token is seen from two sides: StoredColumn reads the database row past the account manager,
// while TokenRead asks the manager, which may still hold it in memory.
class TokenRule : public ::testing::Test {
 protected:
  static IResPath AccountPath() {
    return biz::BizAccountManager()->AccountFolderPath()->Append(
        vostra::MakeRef<vostra::TResId>(biz::ResType_Account, "1"));
  }
  // Logs in as the account "1" with aToken, the switches as given.
  static void LogIn(const std::string& aToken, bool aKeep, bool aAuto) {
    // The switches must be set before SaveAccount, because they decide whether that save stores
    // the token.
    biz::BizConfigManager()->SetKeepUserAndPassword(aKeep);
    biz::BizConfigManager()->SetAutoLogon(aAuto);
    auto account = biz::TAccountManager::CreateAccount();
    account->OAccount()->Name = "demo";
    account->OAccount()->Password = aToken;
    account->OAccount()->RealId = "10001";
    ASSERT_TRUE(biz::BizAccountManager()->SaveAccount(AccountPath(), account));
  }
  // The Password column as stored.
  static std::string StoredColumn() {
    biz::TAppDbWorker::TAccount row;
    EXPECT_TRUE(biz::TDataManager::Instance()->AppDbWorker()->GetEntity("1", row));
    return row.Password;
  }
  static std::string TokenRead() {
    auto account = biz::BizAccountManager()->GetAccount(AccountPath());
    // The marker keeps a missing account apart from an account whose token is empty.
    return account ? account->OAccount()->Password : "(no account)";
  }
  // A later run of the program.
  void Restart() {
    // Stopping drops what was only in memory, so a token read after the start must come from the
    // database.
    FRoot.Stop();
    FRoot.Start();
  }

  BizRoot FRoot;
};

TEST_F(TokenRule, WithBothSwitchesOffTheTokenStaysInMemory) {
  LogIn("token-1", false, false);
  EXPECT_EQ(StoredColumn(), "");
  EXPECT_EQ(TokenRead(), "token-1");
  Restart();
  EXPECT_EQ(TokenRead(), "");
}

TEST_F(TokenRule, EitherSwitchStoresTheProtectedTokenUntilALoginWithBothOff) {
  for (const bool keep : {true, false}) {
    SCOPED_TRACE(keep ? "remember password" : "automatic login");
    // Exactly one switch is on in each round: (true, false) first, then (false, true).
    LogIn("token-2", keep, !keep);
    const std::string column = StoredColumn();
    EXPECT_NE(column, "");
    // The column must hold something, but not the token in readable form.
    EXPECT_EQ(column.find("token-2"), std::string::npos);
    Restart();
    EXPECT_EQ(TokenRead(), "token-2");

    // The column still holds token-2 from the login before. Unless this login cleared it, the
    // restart would bring the old token back.
    LogIn("token-3", false, false);
    EXPECT_EQ(StoredColumn(), "");
    Restart();
    EXPECT_EQ(TokenRead(), "");
  }
}

}  // namespace
