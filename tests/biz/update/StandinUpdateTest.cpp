#include <gtest/gtest.h>

#include <string>

#include "biz/BusinessManager.h"
#include "biz/appupdate/AppUpdateManager.h"
#include "biz/config/ConfigManager.h"
#include "framework/server/HttpClient.h"
#include "framework/util/Digest.h"
#include "tests/biz/update/UpdateFixture.h"
#include "tests/support/biz/BizRoot.h"
#include "tests/support/standin/StandinServer.h"

namespace {

using orvane::test::ReadFile;
using orvane::test::StandinServer;
using orvane::test::UpdateFixture;

using StandinUpdate = UpdateFixture;

TEST_F(StandinUpdate, BothDownloadsAndTheCheckOfferTheDemosNewestWithTheDigestOfItsSetup) {
  StandinServer standin;
  Manager().DownLoadRuleLibrary(standin.UpdateUrl());
  // The stand-in's library is just large enough for the start-up to take it.
  EXPECT_GE(ReadFile(RuleLibrary()).size(), 51'200u);

  Manager().DownLoadUpdateInfoFile(standin.UpdateUrl());
  ASSERT_TRUE(Manager().LocalUpdateInfoFileExist());

  biz::TVersionCheckResult result;
  Manager().CheckVersion(standin.UpdateUrl(), "v0.9.0 Build 90", result);
  EXPECT_TRUE(result.OldFlag);
  EXPECT_FALSE(result.ForceFlag);
  EXPECT_EQ(result.Version, "v1.0.0 Build 100");
  EXPECT_FALSE(result.ShortDescribe.empty());
  EXPECT_EQ(result.SetupUrl, standin.UpdateUrl() + "Update/Install/OrvaneSetup.sh");

  // The digest names exactly what the updater will fetch.
  vostra::THttpClient client;
  const vostra::THttpResponse setup = client.Get(result.SetupUrl);
  // Both checks are fatal, since the digest of an incomplete or error reply would say nothing
  // about the setup file.
  ASSERT_TRUE(setup.IsCompleted());
  ASSERT_EQ(setup.Status, 200);
  EXPECT_EQ(result.SetupSha256, vostra::TDigest::HexOf(vostra::TDigestKind::Sha256, setup.Body));

  // The newest version is not offered to itself.
  Manager().CheckVersion(standin.UpdateUrl(), "v1.0.0 Build 100", result);
  EXPECT_FALSE(result.OldFlag);
}

// The business batch's update manager asks the business configuration for
// the update server.
TEST(StandinUpdateThroughTheConfiguration, TheConfiguredUpdateServerIsAsked) {
  StandinServer standin;
  orvane::test::BizRoot root(orvane::test::BizRoot::Servers{
      standin.BusinessUrl(), standin.FileUrl(), standin.RootUrl(), standin.UpdateUrl()});
  biz::TAppUpdateManager* updates = biz::BizAppUpdateManager();
  ASSERT_EQ(biz::BizConfigManager()->AppUpdateServerUrl(), standin.UpdateUrl());

  updates->DownLoadRuleLibrary();
  EXPECT_GE(ReadFile(root.DataFolder() / "Update" / "Config" / "RuleLibrary.Rule").size(), 51'200u);
  updates->DownLoadUpdateInfoFile();
  EXPECT_TRUE(updates->LocalUpdateInfoFileExist());
  biz::TVersionCheckResult result;
  updates->CheckVersion("v0.9.0 Build 90", result);
  EXPECT_TRUE(result.OldFlag);
  EXPECT_EQ(result.SetupUrl, standin.UpdateUrl() + "Update/Install/OrvaneSetup.sh");
}

// Without a running configuration there is no server to ask.
TEST_F(StandinUpdate, WithoutARunningConfigurationNothingIsFetchedOrOffered) {
  StandinServer standin;
  // With an explicit address the download works and leaves a usable list, so the refusal further
  // down cannot be blamed on a missing file.
  Manager().DownLoadUpdateInfoFile(standin.UpdateUrl());
  ASSERT_TRUE(Manager().LocalUpdateInfoFileExist());

  // No address is given and none can be looked up, so the call has to end without creating a
  // library.
  Manager().DownLoadRuleLibrary();
  EXPECT_FALSE(std::filesystem::exists(RuleLibrary()));
  biz::TVersionCheckResult result;
  // The same version is offered an update when the address is passed in; here only the address is
  // lacking.
  Manager().CheckVersion("v0.9.0 Build 90", result);
  EXPECT_FALSE(result.OldFlag);
}

}  // namespace
