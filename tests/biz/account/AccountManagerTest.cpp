#include <gtest/gtest.h>
#include <QBuffer>
#include <QImage>

#include <filesystem>
#include <sstream>
#include <string>

#include "biz/BusinessManager.h"
#include "biz/account/AccountManager.h"
#include "biz/cache/CacheManager.h"
#include "biz/dal/DataManager.h"
#include "biz/utils/ResPathUtils.h"
#include "framework/manager/ResourceManager.h"
#include "framework/platform/Paths.h"
#include "framework/util/StreamBytes.h"
#include "framework/util/UserFiles.h"
#include "tests/biz/account/AccountPaths.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/Raised.h"
#include "tests/support/biz/BizRoot.h"
#include "tests/support/standin/StandinServer.h"

namespace {

using namespace account_test;
using biz::BizAccountManager;
using biz::IAccount;
using biz::IRealAccount;
using biz::TAccountManager;
using orvane::test::BizRoot;
using orvane::test::FakeHttpServer;
using orvane::test::FakeReply;
using orvane::test::RaisedText;
using orvane::test::StandinServer;
using orvane::test::WriteFile;
using vostra::IResPath;
using vostra::Ref;
namespace fs = std::filesystem;

// Encodes a real picture in memory. Tests pass different sizes so that the decoded width or height
// tells which picture came back.
std::string Png(int aWidth, int aHeight) {
  QImage image(aWidth, aHeight, QImage::Format_RGB32);
  image.fill(Qt::red);
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return buffer.data().toStdString();
}

Ref<IAccount> Account(const std::string& aName, const std::string& aToken,
                      const std::string& aRealId) {
  auto account = TAccountManager::CreateAccount();
  account->OAccount()->Name = aName;
  account->OAccount()->Password = aToken;
  account->OAccount()->RealId = aRealId;
  return account;
}

// The three server roles share one fake, so its request list covers whatever the code under test
// sends to any of them.
BizRoot::Servers ServersOf(const FakeHttpServer& aFake) {
  return {aFake.BaseUrl() + "/", aFake.BaseUrl() + "/", aFake.BaseUrl() + "/"};
}

// The login of the home tab on this layer: verify, then keep the user as account "1".
int LogIn(const std::string& aUser, const std::string& aPassword,
          Ref<vostra::IError>* aError = nullptr) {
  auto* accounts = BizAccountManager();
  auto user = TAccountManager::CreateRealAccount();
  user->ORealAccount()->Account = aUser;
  user->ORealAccount()->Password = StandinServer::Token(aPassword);
  // Starts non-empty so that a verify that forgets to set the id would be saved as "left over" and
  // fail the RealId check.
  std::string userId = "left over";
  const int result = accounts->VerifyRealAccount(user, userId, aError);
  // Leaves before the save, which is why a refused login stores no account.
  if (result != 0) return result;
  // The id is fixed, so a later login replaces the earlier account instead of adding one.
  accounts->SaveAccount(accounts->AccountFolderPath()->Append(
                            vostra::MakeRef<vostra::TResId>(biz::ResType_Account, "1")),
                        Account(aUser, user->ORealAccount()->Password, userId));
  return 0;
}

// Logs in two users in turn and checks that the account, the resource titles and the listings
// follow the second one.
TEST(AccountManagerStandin, TwoLoginsLeaveOneAccountHoldingTheSecondUser) {
  StandinServer standin;
  BizRoot root(BizRoot::Servers{standin.BusinessUrl(), standin.FileUrl(), standin.RootUrl()});
  auto* accounts = BizAccountManager();
  EXPECT_TRUE(vostra::TResPath::Equal(accounts->AccountFolderPath(), AccountFolder()));
  EXPECT_TRUE(vostra::TResPath::Equal(accounts->RealAccountFolderPath(), RealAccountFolder()));

  ASSERT_EQ(LogIn(StandinServer::DemoUser, StandinServer::DemoPassword), 0);
  ASSERT_EQ(LogIn(StandinServer::NewbieUser, StandinServer::NewbiePassword), 0);
  auto ids = accounts->GetAccountIds();
  ASSERT_TRUE(ids);
  ASSERT_EQ(ids->Obj().size(), 1u);
  EXPECT_EQ(ids->Obj()[0]->Id(), "1");
  auto account = accounts->GetAccount(AccountPath("1"));
  ASSERT_TRUE(account);
  EXPECT_EQ(account->OAccount()->Name, StandinServer::NewbieUser);
  EXPECT_EQ(account->OAccount()->RealId, StandinServer::NewbieUserId);
  // The account keeps the token derived from the password, not the password as typed.
  EXPECT_EQ(account->OAccount()->Password, StandinServer::Token(StandinServer::NewbiePassword));

  // The screens fetch the user through the account; the resource manager
  // names it with the account's token.
  auto user = accounts->GetRealAccount(RealAccountPath(account->OAccount()->RealId),
                                       account->OAccount()->Password);
  // Asserted, since the checks below dereference the user. The account supplied both the id in the
  // path and the token.
  ASSERT_TRUE(user);
  EXPECT_EQ(user->ORealAccount()->Profile_Nickname, "新手");
  auto* resources = biz::BizResourceManager();
  // The title is the nickname, found through the account that refers to this user; the demo user
  // below has no such account and gets the bracketed type and id instead.
  EXPECT_EQ(resources->LastTitle(RealAccountPath(StandinServer::NewbieUserId)), "新手");
  // No login account refers to the demo user: nothing to show.
  EXPECT_EQ(resources->LastTitle(RealAccountPath(StandinServer::DemoUserId)),
            "[" + vostra::TResTypeUtils::Title(biz::ResType_RealAccount) + ":" +
                StandinServer::DemoUserId + "]");

  // Two users have logged in, yet one is listed, because the single account now refers to the
  // newbie.
  auto listed = resources->List(RealAccountFolder(), biz::ResType_RealAccount, nullptr);
  ASSERT_TRUE(listed);
  ASSERT_EQ(listed->Count(), 1);
  EXPECT_TRUE(
      vostra::TResPath::Equal(listed->Current(), RealAccountPath(StandinServer::NewbieUserId)));
  listed = resources->List(AccountFolder(), biz::ResType_Account, nullptr);
  ASSERT_TRUE(listed);
  ASSERT_EQ(listed->Count(), 1);
  EXPECT_TRUE(vostra::TResPath::Equal(listed->Current(), AccountPath("1")));

  // Every call below the account finds the user through it.
  EXPECT_EQ(user->ORealAccount()->Account, StandinServer::NewbieUser);
}

// Pins the three results of a verify: 0 for success, 1 for wrong credentials, 2 for any other
// failure tried here, be it another error code or an unreachable server.
TEST(AccountManagerStandin, VerifyTellsWrongCredentialsFromOtherFailures) {
  StandinServer standin;
  FakeHttpServer fake;
  // A well-formed refusal whose code does not mean wrong credentials, so the login must give 2
  // with ecCustom.
  fake.On("/quellinSeverAction!login.action",
          FakeReply::Json(R"({"result": false, "errCode": "E0000006"})"));
  // Started to obtain a real address and stopped again, so that connecting to that address fails.
  FakeHttpServer closed;
  const std::string closedUrl = closed.BaseUrl() + "/";
  closed.Stop();

  BizRoot root(BizRoot::Servers{standin.BusinessUrl(), standin.FileUrl(), standin.RootUrl()});
  Ref<vostra::IError> error;
  EXPECT_EQ(LogIn(StandinServer::DemoUser, StandinServer::DemoPassword, &error), 0);
  EXPECT_FALSE(error);
  EXPECT_EQ(LogIn(StandinServer::DemoUser, "wrong", &error), 1);
  EXPECT_TRUE(error);

  // The root is stopped while its servers are swapped and started again afterwards. LogIn asks for
  // the account manager on each call, so it does not hold a pointer across the restart.
  root.Stop();
  root.SetServers(ServersOf(fake));
  root.Start();
  // Cleared so that the next check cannot pass on the error of the previous login.
  error = nullptr;
  EXPECT_EQ(LogIn(StandinServer::DemoUser, StandinServer::DemoPassword, &error), 2);
  EXPECT_EQ(CodeOf(error), vostra::ecCustom);

  // The account saved by the first login has to outlast this second restart too, as the final
  // count of one expects.
  root.Stop();
  root.SetServers(BizRoot::Servers{closedUrl, closedUrl, closedUrl});
  root.Start();
  error = nullptr;
  EXPECT_EQ(LogIn(StandinServer::DemoUser, StandinServer::DemoPassword, &error), 2);
  EXPECT_TRUE(error);
  // A refused login keeps nothing.
  EXPECT_EQ(BizAccountManager()->GetAccountIds()->Obj().size(), 1u);
}

// Member order matters: the root needs the fake's address and the manager pointer needs the
// running root. Destruction runs in reverse, so the fake outlives the root.
class AccountManagerTest : public ::testing::Test {
 protected:
  FakeHttpServer FFake;
  BizRoot FRoot{ServersOf(FFake)};
  TAccountManager* FAccounts = BizAccountManager();

  // Writes the row directly, past the manager's memory.
  void WriteRow(const std::string& aId, const std::string& aName) {
    biz::TAppDbWorker::TAccount row;
    row.Name = aName;
    row.RealId = "u" + aId;
    // A failed ASSERT leaves this helper but not the calling test, which would carry on without
    // the row.
    ASSERT_TRUE(biz::TDataManager::Instance()->AppDbWorker()->Replace(aId, row));
  }
};

// Follows one account through save, read and delete, and checks that neither a caller's edit nor a
// refused save alters what the manager hands out.
TEST_F(AccountManagerTest, GetGivesCopiesAndSavesAndDeletesReachMemoryOnlyAfterTheDatabase) {
  ASSERT_TRUE(FAccounts->SaveAccount(AccountPath("1"), Account("demo", "token", "u1")));
  auto first = FAccounts->GetAccount(AccountPath("1"));
  ASSERT_TRUE(first);
  // Edits the returned object without saving; the next read must still say "demo".
  first->OAccount()->Name = "changed by a caller";
  EXPECT_EQ(FAccounts->GetAccount(AccountPath("1"))->OAccount()->Name, "demo");
  // A path of the wrong type and an id that was never saved both give nil.
  EXPECT_FALSE(FAccounts->GetAccount(RealAccountPath("1")));
  EXPECT_FALSE(FAccounts->GetAccount(AccountPath("2")));

  // A refused save changes nothing in memory either.
  Ref<vostra::IError> error;
  // A store path lies below an account and does not name one, so the save is refused as a
  // parameter error.
  EXPECT_FALSE(FAccounts->SaveAccount(StorePath("1", "s"), Account("x", "", ""), &error));
  EXPECT_EQ(CodeOf(error), vostra::ecParamError);

  EXPECT_TRUE(FAccounts->DeleteAccount(AccountPath("1")));
  EXPECT_FALSE(FAccounts->GetAccount(AccountPath("1")));
}

// Shows that ten accounts stay in memory. Reading 1 to 11 pushes out 1, the oldest.
TEST_F(AccountManagerTest, TheEleventhAccountReadDropsTheOldestWhichIsReadAgain) {
  for (int i = 1; i <= 11; ++i) WriteRow(std::to_string(i), "first " + std::to_string(i));
  for (int i = 1; i <= 11; ++i) ASSERT_TRUE(FAccounts->GetAccount(AccountPath(std::to_string(i))));
  // Rewritten behind the manager's back, so the old text proves an answer from memory and the new
  // text one from the database.
  WriteRow("1", "second 1");
  WriteRow("11", "second 11");
  // This read brings 1 back and in turn drops the oldest one left, which is 2, so 11 must still
  // answer with its first text below.
  EXPECT_EQ(FAccounts->GetAccount(AccountPath("1"))->OAccount()->Name, "second 1");
  EXPECT_EQ(FAccounts->GetAccount(AccountPath("11"))->OAccount()->Name, "first 11");
}

// Checks how a path is resolved to a user id, as seen in the form that reaches the server.
TEST_F(AccountManagerTest, PathsBelowTheAccountFindItsUserThroughTheHook) {
  ASSERT_TRUE(FAccounts->SaveAccount(AccountPath("1"), Account("demo", "token", "u77")));
  FFake.On("/quellinSeverAction!updateUserRole.action", FakeReply::Json(R"({"result": true})"));
  // The account path leads to "u77" through the saved account, while the real account path on the
  // next line carries "u5" itself and needs no saved account.
  EXPECT_TRUE(FAccounts->AccountAddFenxiaoRule(AccountPath("1")));
  EXPECT_TRUE(FAccounts->AccountAddFenxiaoRule(RealAccountPath("u5")));
  auto requests = FFake.Requests("/quellinSeverAction!updateUserRole.action");
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].Form, (orvane::test::FakeHeaders{{"userId", "u77"}, {"role", "2"}}));
  EXPECT_EQ(requests[1].Form, (orvane::test::FakeHeaders{{"userId", "u5"}, {"role", "2"}}));
  Ref<vostra::IError> error;
  // The folder names no user, so the call must fail before sending; the count below stays at 2.
  EXPECT_FALSE(FAccounts->AccountAddFenxiaoRule(AccountFolder(), &error));
  EXPECT_EQ(CodeOf(error), vostra::ecParamError);
  EXPECT_EQ(FFake.Count("/quellinSeverAction!updateUserRole.action"), 2u);

  // Other managers' operations reach the user the same way.
  class TOpen : public biz::TInnerOpertion {
   public:
    using TInnerOpertion::RealAccountIdOf;
  };
  // The using declaration in TOpen makes the base's function callable from here. The store path
  // resolves through account "1"; account "2" was never saved, so its store gives an empty id.
  EXPECT_EQ(TOpen::RealAccountIdOf(StorePath("1", "s9")), "u77");
  EXPECT_EQ(TOpen::RealAccountIdOf(StorePath("2", "s9")), "");
}

// Walks through the sources of a picture in turn: a local file, the cache, a download, then the
// failures. The boolean argument selects the profile picture when true and the company picture
// when false.
TEST_F(AccountManagerTest, PicturesComeFromChosenFilesTheCacheOrOneDownload) {
  const std::string png = Png(6, 5);
  auto user = TAccountManager::CreateRealAccount();
  const IResPath path = RealAccountPath("u1");

  // A file the user chose: read without a request.
  const fs::path chosen = FRoot.Home() / "chosen.png";
  WriteFile(chosen, png);
  // Registers the file as the user's choice. Without this the local path would be refused, as the
  // next test shows.
  ASSERT_TRUE(vostra::TUserFiles::Add(vostra::platform::PathToUtf8(chosen)));
  user->ORealAccount()->Profile_ImageURL = vostra::platform::PathToUtf8(chosen);
  auto bitmap = FAccounts->GetRealAccountImage(path, user, true);
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(bitmap->Obj().Width(), 6);

  // A cached address: no request.
  const std::string cachedUrl = FFake.Url("/pic/cached.png");
  std::stringstream content(Png(3, 3));
  // The cache key is the full address, the same text the user object carries.
  biz::TCacheManager::Instance()->PutStream(cachedUrl, content);
  user->ORealAccount()->Company_ImageURL = cachedUrl;
  bitmap = FAccounts->GetRealAccountImage(path, user, false);
  ASSERT_TRUE(bitmap);
  // Height 3 belongs to the cached picture; the chosen file is 5 high.
  EXPECT_EQ(bitmap->Obj().Height(), 3);
  // Covers the chosen file as well as the cached address, since the fake records from the start of
  // the test.
  EXPECT_TRUE(FFake.Requests().empty());

  // An address: downloaded once, then cached.
  FFake.On("/pic/head.png", FakeReply::Bytes(png, "image/png"));
  user->ORealAccount()->Profile_ImageURL = FFake.Url("/pic/head.png");
  // The second round must be served from the cache, which the count of one request after the loop
  // confirms.
  for (int i = 0; i < 2; ++i) {
    bitmap = FAccounts->GetRealAccountImage(path, user, true);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->Obj().Width(), 6);
  }
  EXPECT_EQ(FFake.Count("/pic/head.png"), 1u);

  // A download that fails keeps its error; one that is no picture is ecOtherError.
  Ref<vostra::IError> error;
  // No reply is set up for this address, so the download itself fails.
  user->ORealAccount()->Profile_ImageURL = FFake.Url("/pic/missing.png");
  EXPECT_FALSE(FAccounts->GetRealAccountImage(path, user, true, &error));
  EXPECT_TRUE(error);
  // The reply claims to be a PNG but its bytes are not, so the failure has to come from decoding.
  FFake.On("/pic/text.png", FakeReply::Bytes("no picture", "image/png"));
  user->ORealAccount()->Profile_ImageURL = FFake.Url("/pic/text.png");
  error = nullptr;
  EXPECT_FALSE(FAccounts->GetRealAccountImage(path, user, true, &error));
  EXPECT_EQ(CodeOf(error), vostra::ecOtherError);

  // Wrong shapes.
  error = nullptr;
  // An account path is refused even with a valid user object; the path must name a real account.
  EXPECT_FALSE(FAccounts->GetRealAccountImage(AccountPath("1"), user, true, &error));
  EXPECT_EQ(CodeOf(error), vostra::ecParamError);
  error = nullptr;
  // A nil user is reported as a parameter error, not dereferenced.
  EXPECT_FALSE(FAccounts->GetRealAccountImage(path, nullptr, true, &error));
  EXPECT_EQ(CodeOf(error), vostra::ecParamError);
}

TEST_F(AccountManagerTest, AFileTheServerNamedIsNeverOpenedOrUploaded) {
  // A picture that exists on this machine, but the user never chose it.
  const fs::path planted = FRoot.Home() / "planted.png";
  // A valid picture, so that a refusal cannot be blamed on a missing or undecodable file.
  WriteFile(planted, Png(4, 4));
  auto user = TAccountManager::CreateRealAccount();
  user->ORealAccount()->Profile_ImageURL = vostra::platform::PathToUtf8(planted);
  Ref<vostra::IError> error;
  EXPECT_FALSE(FAccounts->GetRealAccountImage(RealAccountPath("u1"), user, true, &error));
  EXPECT_TRUE(error);

  // Filled beforehand so that the empty text expected below proves the failed call cleared it.
  std::string url = "left over";
  error = nullptr;
  EXPECT_FALSE(FAccounts->UpdateRealAccountImage(RealAccountPath("u1"), user, true, url, &error));
  EXPECT_EQ(CodeOf(error), vostra::ecParamError);
  EXPECT_EQ(url, "");
  // Neither the read nor the upload may have reached the server.
  EXPECT_TRUE(FFake.Requests().empty());
}

// Follows a chosen file through the upload: the id from the reply becomes the picture's address
// and its cache key.
TEST_F(AccountManagerTest, AChosenPictureIsUploadedAndCachedUnderItsFileId) {
  const std::string png = Png(2, 2);
  const fs::path chosen = FRoot.Home() / "logo.png";
  WriteFile(chosen, png);
  ASSERT_TRUE(vostra::TUserFiles::Add(vostra::platform::PathToUtf8(chosen)));
  FFake.On("/fileAction!uploadFile.action", FakeReply::Json(R"({"fileID": "F-123"})"));
  auto user = TAccountManager::CreateRealAccount();
  // The company picture is set here, matching the false passed to the update below.
  user->ORealAccount()->Company_ImageURL = vostra::platform::PathToUtf8(chosen);
  std::string url;
  ASSERT_TRUE(FAccounts->UpdateRealAccountImage(RealAccountPath("u1"), user, false, url));
  EXPECT_EQ(url, "F-123");
  auto requests = FFake.Requests("/fileAction!uploadFile.action");
  // Asserted, as are the parts, because the checks below index into both lists.
  ASSERT_EQ(requests.size(), 1u);
  ASSERT_FALSE(requests[0].Parts.empty());
  EXPECT_EQ(requests[0].Parts[0].Name, "file");
  EXPECT_EQ(requests[0].Parts[0].Content, png);
  auto cached = biz::TCacheManager::Instance()->GetStream("F-123");
  ASSERT_TRUE(cached);
  // The limit of 1 MiB is far above this 2 by 2 picture, so the comparison sees the whole content.
  EXPECT_EQ(vostra::ReadStreamBytes(cached->Obj(), 1 << 20), png);

  // No file id: the upload's error stays.
  FFake.On("/fileAction!uploadFile.action", FakeReply::Json(R"({"fileID": ""})"));
  Ref<vostra::IError> error;
  // The new reply replaces the earlier one for the same address. url still holds "F-123" at this
  // point, so the last check shows that a failed upload empties it.
  EXPECT_FALSE(FAccounts->UpdateRealAccountImage(RealAccountPath("u1"), user, false, url, &error));
  EXPECT_EQ(CodeOf(error), vostra::ecHttpQueryError);
  EXPECT_EQ(url, "");
}

}  // namespace
