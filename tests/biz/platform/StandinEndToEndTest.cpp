// The configuration, platform kinds and stores against the in-process
// stand-in of the maker's servers with its demo seed.

#include <gtest/gtest.h>

#include <string>

#include "biz/config/ConfigManager.h"
#include "biz/utils/ResPathUtils.h"
#include "tests/biz/platform/PlatformFixture.h"
#include "tests/support/standin/StandinServer.h"

namespace {

using namespace platform_test;
using orvane::test::BizRoot;
using orvane::test::StandinServer;

class StandinEndToEnd : public ::testing::Test {
 protected:
  StandinEndToEnd() {
    // The library has to be installed before Start, or the kinds would be empty.
    InstallLibrary(FRoot);
    FRoot.Start();
  }
  ~StandinEndToEnd() override { biz::NewInquiryBuyersHook.Clear(); }

  // Logs in as the home page does and keeps the account "1".
  static void LogInAs(const std::string& aUser, const std::string& aPassword) {
    auto login = biz::TAccountManager::CreateRealAccount();
    login->ORealAccount()->Account = aUser;
    // The login carries the token made from the password, not the password text.
    login->ORealAccount()->Password = StandinServer::Token(aPassword);
    std::string realId;
    // Zero means success, and realId is filled for LogIn. A failed ASSERT leaves just this helper,
    // so the calling test goes on without a login.
    ASSERT_EQ(biz::BizAccountManager()->VerifyRealAccount(login, realId), 0);
    LogIn(realId);
  }

  // Must stay declared before FRoot: its URLs are read while FRoot is built, and it is destroyed
  // after FRoot.
  StandinServer FStandin;
  BizRoot FRoot{BizRoot::Servers{FStandin.BusinessUrl(), FStandin.FileUrl(), FStandin.RootUrl(),
                                 FStandin.UpdateUrl()},
                false};
};

TEST_F(StandinEndToEnd, TheDemoSettingsLinksAndIndustries) {
  auto* config = biz::BizConfigManager();
  EXPECT_EQ(config->OrvaneServerUrl(), FStandin.BusinessUrl());
  EXPECT_EQ(config->AppUpdateServerUrl(), FStandin.UpdateUrl());
  EXPECT_EQ(config->GetCommonNewsUrl(), FStandin.RootUrl() + "news");
  EXPECT_EQ(config->GetCommonBuyPlatformUrl(), FStandin.RootUrl() + "buy-platform?from=desktop");
  EXPECT_EQ(config->GetCommonHelpCenter(), FStandin.RootUrl() + "help");

  // The industries are not valid until they have been downloaded once in this root.
  EXPECT_FALSE(config->CheckIndustryValid());
  ASSERT_TRUE(config->DownloadIndustry());
  EXPECT_TRUE(config->CheckIndustryValid());
  const IResPath top = config->ConfigItemPathOfIndustry();
  EXPECT_EQ(Listed(top, biz::ResType_Industry), "1;2;");
  // Industries nest by appending another id of the same type: "2" holds 201 and 202.
  const IResPath clothes = top->Append(vostra::MakeRef<vostra::TResId>(biz::ResType_Industry, "2"));
  EXPECT_EQ(Listed(clothes, biz::ResType_Industry), "201;202;");
  EXPECT_EQ(biz::BizResourceManager()->LastTitle(
                clothes->Append(vostra::MakeRef<vostra::TResId>(biz::ResType_Industry, "202"))),
            "男装");
}

TEST_F(StandinEndToEnd, TheDemoStoresWithTheirKindsFiguresAndReports) {
  LogInAs(StandinServer::DemoUser, StandinServer::DemoPassword);
  // Answers 4 for kind "1" alone, so the count of 4 below also proves that the store's kind
  // reached the hook.
  biz::NewInquiryBuyersHook.Set([](const std::string& aKind) { return aKind == "1" ? 4 : 0; });
  auto* stores = biz::BizPlatformManager();
  auto* kinds = biz::BizRealPlatformManager();
  // This listing also loads the stores, which the reads below rely on.
  EXPECT_EQ(Listed(StoreFolderPath(), biz::ResType_Platform),
            "DEFAULT_PLATFORM_001;S-2001;S-2002;");

  auto flagship = stores->GetPlatform(StorePath("S-2001"));
  ASSERT_TRUE(flagship);
  EXPECT_EQ(flagship->OPlatform()->RealPlatformId, "1");
  EXPECT_EQ(flagship->OPlatform()->OpenReportUrl, FStandin.RootUrl() + "stores/S-2001/report");
  // Goes from the store to its kind path and on to the kind's name, joining the server's type "1"
  // with the library.
  EXPECT_EQ(kinds->GetRealPlatform(kinds->RealPlatformPathByPath(StorePath("S-2001")))
                ->ORealPlatform()
                ->Name,
            "Marbleway");

  auto figures = stores->GetPlatformOperationalData(StorePath("S-2001"));
  ASSERT_TRUE(figures);
  EXPECT_EQ(figures->OPlatformOperationalData()->ViewsToday, 1532);
  EXPECT_EQ(figures->OPlatformOperationalData()->VisitorsToday, 418);
  EXPECT_EQ(figures->OPlatformOperationalData()->InquiryMailNumber, 4);

  auto reports = stores->GetPlatformPeports(StorePath("S-2001"));
  ASSERT_TRUE(reports);
  ASSERT_EQ(reports->Obj().size(), 2u);
  EXPECT_EQ(reports->Obj()[0]->OPlatformPeport()->Name, "本周流量报告");
  EXPECT_EQ(reports->Obj()[1]->OPlatformPeport()->Name, "本月订单报告");

  // A store the server does not know: the server's refusal with the count.
  vostra::Ref<vostra::IError> error;
  // S-9999 was not loaded, so the hook gets an empty kind and answers 0. That counts as a working
  // count, and so data comes back together with the server's error.
  figures = stores->GetPlatformOperationalData(StorePath("S-9999"), &error);
  ASSERT_TRUE(figures);
  EXPECT_EQ(figures->OPlatformOperationalData()->ViewsToday, 0);
  EXPECT_EQ(CodeOf(error), vostra::ecCustom);

  auto counts = kinds->GetRealPlatformNumberInfo();
  ASSERT_TRUE(counts);
  EXPECT_EQ(counts->ORealPlatformNumberInfo()->All, 2);
  EXPECT_EQ(counts->ORealPlatformNumberInfo()->Bmz, 1);
  EXPECT_EQ(counts->ORealPlatformNumberInfo()->AllUrl, FStandin.RootUrl() + "platforms/1");
}

TEST_F(StandinEndToEnd, AUserWithoutStoresHasTheProductLibrary) {
  LogInAs(StandinServer::NewbieUser, StandinServer::NewbiePassword);
  // Having no stores is not a failure; the library entry that the manager adds is still listed.
  EXPECT_EQ(Listed(StoreFolderPath(), biz::ResType_Platform), "DEFAULT_PLATFORM_001;");
}

}  // namespace
