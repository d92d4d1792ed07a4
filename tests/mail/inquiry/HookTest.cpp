// The one call of the business layer into the engine: a store's figures
// count its new inquiry buyers while the inquiry manager lives.

#include <gtest/gtest.h>

#include <string>

#include "biz/account/AccountManager.h"
#include "biz/inner/Hooks.h"
#include "biz/platform/PlatformManager.h"
#include "biz/typ/ResType.h"
#include "inquiry/config/ConfigManager.h"
#include "inquiry/inquiry/InquiryManager.h"
#include "inquiry/inquiry/InquirySqliteDb.h"
#include "tests/biz/platform/PlatformFixture.h"
#include "tests/support/mail/MailRoot.h"
#include "tests/support/standin/StandinServer.h"

namespace {

using inquiry::TInquiryManager;
using orvane::test::BizRoot;
using orvane::test::MailRoot;
using orvane::test::StandinServer;

class InquiryHook : public ::testing::Test {
 protected:
  // The business root starts after the engine, with the sample profiles
  // library beside the program, as the program batch does.
  InquiryHook() {
    platform_test::InstallLibrary(FRoot.Biz());
    FRoot.Biz().Start();
  }

  // The home page's login as demo, then the engine's account of that user.
  static void LogInAsDemo() {
    auto* accounts = biz::BizAccountManager();
    auto user = biz::TAccountManager::CreateRealAccount();
    user->ORealAccount()->Account = StandinServer::DemoUser;
    user->ORealAccount()->Password = StandinServer::Token(StandinServer::DemoPassword);
    std::string realId;
    ASSERT_EQ(accounts->VerifyRealAccount(user, realId), 0);
    auto login = biz::TAccountManager::CreateAccount();
    login->OAccount()->Name = StandinServer::DemoUser;
    login->OAccount()->Password = user->ORealAccount()->Password;
    login->OAccount()->RealId = realId;
    ASSERT_TRUE(accounts->SaveAccount(platform_test::AccountPath(), login));
    inquiry::ConfigManager()->SetAccountPath(platform_test::AccountPath());
    inquiry::ConfigManager()->RefreshInquiryAccount();
    // The stores as the store monitor lists them; S-2001 is of platform kind "1".
    ASSERT_EQ(platform_test::Listed(platform_test::StoreFolderPath(), biz::ResType_Platform),
              "DEFAULT_PLATFORM_001;S-2001;S-2002;");
  }

  // An unread inquiry of aBuyer on the platform kind aKind.
  static void Receive(const std::string& aKind, const std::string& aBuyer, bool aSeen = false) {
    auto inquiry = TInquiryManager::CreateInquiry();
    inquiry->SetPlatformType(aKind);
    inquiry->SetBuyer(aBuyer);
    inquiry->SetSeenFlag(aSeen);
    inquiry::TSqliteDbInquiry::Save(inquiry::ConfigManager()->AccountResPath().get(),
                                    inquiry.get());
  }

  static int FiguresCount(const std::string& aStore) {
    auto figures =
        biz::BizPlatformManager()->GetPlatformOperationalData(platform_test::StorePath(aStore));
    return figures ? figures->OPlatformOperationalData()->InquiryMailNumber : -2;
  }

  StandinServer FStandin;
  MailRoot FRoot{{.Business = BizRoot::Servers{FStandin.BusinessUrl(), FStandin.FileUrl(),
                                               FStandin.RootUrl(), FStandin.UpdateUrl()}}};
};

TEST_F(InquiryHook, StoreFiguresCountNewBuyersWhileTheManagerLives) {
  EXPECT_TRUE(biz::NewInquiryBuyersHook.IsSet());
  LogInAsDemo();
  Receive("1", "ann@example.com");
  Receive("1", "ann@example.com");
  Receive("1", "bob@example.com");
  Receive("1", "cat@example.com", true);
  Receive("2", "dan@example.com");

  EXPECT_EQ(FiguresCount("S-2001"), 2);

  TInquiryManager::ReleaseInstance();
  EXPECT_FALSE(biz::NewInquiryBuyersHook.IsSet());
  EXPECT_EQ(FiguresCount("S-2001"), -1);
}

// Without an engine account the count cannot be made: the figure is -1
// beside the server's figures.
TEST_F(InquiryHook, WithoutAnEngineAccountTheFigureIsMinusOne) {
  LogInAsDemo();
  inquiry::ConfigManager()->SetAccountResPath(nullptr);
  auto figures =
      biz::BizPlatformManager()->GetPlatformOperationalData(platform_test::StorePath("S-2001"));
  ASSERT_TRUE(figures);
  EXPECT_EQ(figures->OPlatformOperationalData()->InquiryMailNumber, -1);
  EXPECT_EQ(figures->OPlatformOperationalData()->ViewsToday, 1532);
}

}  // namespace
