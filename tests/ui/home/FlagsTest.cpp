// "记住密码" and "自动登录": what the home tab does with them at its start,
// where they are kept, how the stored login token follows them, and what a
// logout leaves.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <string>
#include <vector>

#include "biz/BusinessManager.h"
#include "biz/account/AccountManager.h"
#include "biz/account/inner/DatabaseOpertion.h"
#include "biz/config/ConfigManager.h"
#include "tests/ui/home/HomeFixture.h"
#include "ui/UiTexts.h"

namespace orvane::test {
namespace {

constexpr const char* kLoginRoute = "quellinSeverAction!login.action";

// WithoutToken saves the account with an empty password, as a run with both flags off leaves it;
// None saves no account at all.
enum class Stored { WithToken, WithoutToken, None };

// One start of the program: the two flags and the stored account go in, and the edits, the login
// state and the boxes come out. LoggedIn also gives the number of login requests expected, one or
// none.
struct StartCase {
  const char* Name;
  bool AutoLogon;
  bool Keep;
  Stored Account;
  // The edits once the stored account was read.
  const char* ShownAccount;
  const char* ShownPassword;
  bool LoggedIn;
  std::vector<std::string> Boxes;
};

class StartFlagsTest : public HomeTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartFlagsTest, FillTheEditsAndLogInOnlyWhenAsked) {
  const StartCase& row = GetParam();
  StartRoots();
  // The account has to lie in the database before MakeFrame, because the frame's Init reads it.
  if (row.Account != Stored::None)
    SaveStoredAccount(StandinServer::DemoUser,
                      row.Account == Stored::WithToken
                          ? StandinServer::Token(StandinServer::DemoPassword)
                          : std::string());
  // Set after SaveStoredAccount, which switches the keep flag on for its own save and then puts
  // the earlier value back.
  auto* config = biz::BizConfigManager();
  config->SetAutoLogon(row.AutoLogon);
  config->SetKeepUserAndPassword(row.Keep);

  MakeFrame();
  ASSERT_TRUE(WaitIdle());

  EXPECT_EQ(FHome->ChkAutoLogin->isChecked(), row.AutoLogon);
  // Automatic login implies remembering, so the box is ticked with AutoLogon on even when Keep is
  // off, as in the row AutoWithToken.
  EXPECT_EQ(FHome->ChkPsd->isChecked(), row.AutoLogon || row.Keep);
  EXPECT_EQ(FHome->EdtAccount->text(), QString::fromUtf8(row.ShownAccount));
  EXPECT_EQ(FHome->EdtPsd->text(), QString::fromUtf8(row.ShownPassword));
  EXPECT_EQ(FHome->Ctrl_GetLogin(), row.LoggedIn);
  // With AutoLogon on but no token or no account, the login stops at the input check: a box
  // appears and the server receives nothing.
  EXPECT_EQ(FStandin->Server().RequestsOf(kLoginRoute).size(), row.LoggedIn ? 1u : 0u);
  EXPECT_EQ(Boxes(), row.Boxes);
  // A failed automatic login opens the panel for the box.
  if (!row.Boxes.empty()) {
    EXPECT_FALSE(FHome->PanLogin->isHidden());
  }
  // Loading the flags writes nothing.
  EXPECT_EQ(LogonValue("AutoLogon"), "");
  // The flags were set through the config's setters above, and the ini must still lack both keys
  // once the frame has ticked its boxes from them. A frame that took its own ticking for a user's
  // click would write them here.
  EXPECT_EQ(LogonValue("KeepUserAndPassword"), "");
}

// clang-format off
const StartCase kStartCases[] = {
    {"NoFlagsWithToken",       false, false, Stored::WithToken,    "",     "",         false, {}},
    {"NoFlagsWithoutToken",    false, false, Stored::WithoutToken, "",     "",         false, {}},
    {"NoFlagsNoAccount",       false, false, Stored::None,         "",     "",         false, {}},
    {"KeepWithToken",          false, true,  Stored::WithToken,    "demo", "demo1234", false, {}},
    {"KeepWithoutToken",       false, true,  Stored::WithoutToken, "demo", "",         false, {}},
    {"KeepNoAccount",          false, true,  Stored::None,         "",     "",         false, {}},
    {"AutoWithToken",          true,  false, Stored::WithToken,    "demo", "demo1234", true,  {}},
    {"AutoWithoutToken",       true,  false, Stored::WithoutToken, "demo", "",         false, {ui::kTextInputPassword}},
    {"AutoNoAccount",          true,  false, Stored::None,         "",     "",         false, {ui::kTextInputAccount}},
    {"AutoKeepWithToken",      true,  true,  Stored::WithToken,    "demo", "demo1234", true,  {}},
    {"AutoKeepWithoutToken",   true,  true,  Stored::WithoutToken, "demo", "",         false, {ui::kTextInputPassword}},
    {"AutoKeepNoAccount",      true,  true,  Stored::None,         "",     "",         false, {ui::kTextInputAccount}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Home, StartFlagsTest, ::testing::ValuesIn(kStartCases),
                         [](const auto& aInfo) { return std::string(aInfo.param.Name); });

// The token as the database gives it back (not from the account cache).
std::string TokenReadFromDisk(const vostra::IResPath& aPath) {
  // A new database object reads the row again, which shows that the stored form can be turned back
  // into the token. The text for a missing account keeps that case apart from an account whose
  // token is empty.
  auto database = vostra::MakeRef<biz::account::inner::TDatabaseOpertion>();
  auto account = database->GetAccount(aPath);
  return account ? account->OAccount()->Password : std::string("<no account>");
}

// Walks one logged-in session through the flag states in order, each step starting from the one
// before. The token stays on disk while at least one flag is on and is emptied when both are off.
TEST_F(HomeTest, TheStoredTokenFollowsTheFlagsAtOnce) {
  StartRoots();
  MakeFrame();
  ASSERT_TRUE(WaitIdle());
  const std::string token = StandinServer::Token(StandinServer::DemoPassword);

  // Neither flag: the session works, the disk holds no token.
  TypeAndLogin("demo", "demo1234");
  ASSERT_TRUE(FHome->Ctrl_GetLogin());
  // StoredPassword gives nullopt without a row, which does not equal an empty string, so this also
  // proves that the account itself was saved.
  EXPECT_EQ(StoredPassword(), "");
  EXPECT_EQ(biz::BizAccountManager()->GetAccount(AccountPath())->OAccount()->Password, token);

  // "记住密码" while logged in: protected on disk now.
  FHome->ChkPsd->click();
  // The file is read only after the work started by the click has ended.
  ASSERT_TRUE(WaitIdle());
  ASSERT_TRUE(StoredPassword());
  // The raw column carries the prefix of the protected form, while the next check reads the same
  // row through the database class and gets the plain token back.
  EXPECT_TRUE(StoredPassword()->starts_with("aesgcm1:"));
  EXPECT_EQ(TokenReadFromDisk(AccountPath()), token);
  EXPECT_EQ(LogonValue("KeepUserAndPassword"), "1");

  // Both off again: gone now, not at the next login.
  FHome->ChkPsd->click();
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(StoredPassword(), "");
  EXPECT_EQ(LogonValue("KeepUserAndPassword"), "0");

  // "自动登录" ticks "记住密码" as well; both are kept.
  FHome->ChkAutoLogin->click();
  ASSERT_TRUE(WaitIdle());
  EXPECT_TRUE(FHome->ChkPsd->isChecked());
  EXPECT_EQ(LogonValue("AutoLogon"), "1");
  EXPECT_EQ(LogonValue("KeepUserAndPassword"), "1");
  EXPECT_EQ(TokenReadFromDisk(AccountPath()), token);

  // Unticking "记住密码" leaves "自动登录", which still keeps the token.
  FHome->ChkPsd->click();
  ASSERT_TRUE(WaitIdle());
  EXPECT_TRUE(FHome->ChkAutoLogin->isChecked());
  EXPECT_EQ(LogonValue("AutoLogon"), "1");
  EXPECT_EQ(LogonValue("KeepUserAndPassword"), "0");
  // AutoLogon is 1 and KeepUserAndPassword is 0 here, and the token is still on disk: either flag
  // alone is enough to hold it.
  EXPECT_EQ(TokenReadFromDisk(AccountPath()), token);
}

// Without a session there is no login to trigger a save, so the click on the flag has to rewrite
// the stored account by itself.
TEST_F(HomeTest, AFlagChangedWhileLoggedOutSavesTheStoredAccountAgain) {
  StartRoots();
  auto* config = biz::BizConfigManager();
  config->SetKeepUserAndPassword(true);
  MakeFrame();
  ASSERT_TRUE(WaitIdle());
  TypeAndLogin("demo", "demo1234");
  QTest::mouseClick(FHome->BtnUnlogin, Qt::LeftButton);
  ASSERT_FALSE(FHome->Ctrl_GetLogin());
  // The logout leaves the protected token in place because the keep flag is on; without this the
  // emptying checked below would prove nothing.
  ASSERT_TRUE(StoredPassword()->starts_with("aesgcm1:"));

  FHome->ChkPsd->click();
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(StoredPassword(), "");
  // Only the token goes: the account and its name must survive the rewrite.
  auto stored = biz::BizAccountManager()->GetAccount(AccountPath());
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->OAccount()->Name, StandinServer::DemoUser);
}

struct LogoutCase {
  const char* Name;
  bool Keep;
  const char* AccountAfter;
  const char* PasswordAfter;
};

class LogoutTest : public HomeTest, public ::testing::WithParamInterface<LogoutCase> {};

// Runs the same login and logout with the keep flag off and on. The flag decides what stays in the
// edits; the card is emptied and the stored account kept in both rows.
TEST_P(LogoutTest, EmptiesTheCardAndKeepsTheEditsOnlyWhenRemembered) {
  const LogoutCase& row = GetParam();
  StartRoots();
  // Set before the frame is made, so that Init already finds the flag and the login runs under it.
  biz::BizConfigManager()->SetKeepUserAndPassword(row.Keep);
  MakeFrame();
  ASSERT_TRUE(WaitIdle());
  TypeAndLogin("demo", "demo1234");
  ASSERT_TRUE(FHome->Ctrl_GetLogin());

  QTest::mouseClick(FHome->BtnUnlogin, Qt::LeftButton);

  EXPECT_FALSE(FHome->Ctrl_GetLogin());
  EXPECT_FALSE(FHome->Account());
  EXPECT_FALSE(FHome->LyLogin->isVisible());
  EXPECT_TRUE(FHome->LoginTitle->isVisible());
  EXPECT_TRUE(FHome->LoginHint->isVisible());
  for (QLabel* text : {FHome->UserName, FHome->UserEmail, FHome->UserCompany})
    EXPECT_TRUE(text->text().isEmpty());
  EXPECT_EQ(FHome->EdtAccount->text(), QString::fromUtf8(row.AccountAfter));
  EXPECT_EQ(FHome->EdtPsd->text(), QString::fromUtf8(row.PasswordAfter));
  // The local account stays for the next start.
  auto stored = biz::BizAccountManager()->GetAccount(AccountPath());
  ASSERT_TRUE(stored);
  // The user id is checked even in the row that remembers nothing, since the account outlives the
  // logout without its password being remembered.
  EXPECT_EQ(stored->OAccount()->RealId, StandinServer::DemoUserId);

  // The tile opens the login panel again.
  QTest::mouseClick(FHome->BtnLogin, Qt::LeftButton);
  EXPECT_FALSE(FHome->PanLogin->isHidden());
}

// With the flag off both edits end empty, although the same demo account was typed; with it on
// they hold "demo" and "demo1234" again.
const LogoutCase kLogoutCases[] = {
    {"PasswordNotRemembered", false, "", ""},
    {"PasswordRemembered", true, "demo", "demo1234"},
};

INSTANTIATE_TEST_SUITE_P(Home, LogoutTest, ::testing::ValuesIn(kLogoutCases),
                         [](const auto& aInfo) { return std::string(aInfo.param.Name); });

}  // namespace
}  // namespace orvane::test
