/*
 * Tests the common links that the configuration manager fetches on first use and then keeps. Each
 * test scripts the fake server's replies to one action, reads the links through their getters and
 * counts the requests, which tells a kept link from a new fetch. Refusals, retries and reads from
 * several threads during repeated fetches are covered too.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "tests/biz/config/ConfigFixture.h"

namespace {

using orvane::test::FakeReply;

constexpr const char* kAction = "/desktopConfig!getConfig.action";
constexpr const char* kLinks = R"({"result": true, "data": {
  "newsUrl": "https://www.example/news", "findPassword": "https://www.example/find",
  "registerUrl": "https://www.example/register", "customerServiceUrl": "https://www.example/service",
  "buyPlatformUrl": "https://www.example/buy", "helpCenter": "https://www.example/help"}})";

class CommonUrl : public config_test::FakeServerTest {};

TEST_F(CommonUrl, TheFirstReadFetchesAllSixAndLaterReadsPostNothing) {
  FServer.On(kAction, FakeReply::Json(kLinks));
  EXPECT_EQ(FConfig->GetCommonNewsUrl(), "https://www.example/news");
  EXPECT_EQ(FServer.Count(kAction), 1u);
  EXPECT_EQ(FConfig->GetCommonFindPasswordUrl(), "https://www.example/find");
  EXPECT_EQ(FConfig->GetCommonRegisterUrl(), "https://www.example/register");
  EXPECT_EQ(FConfig->GetCommonCustomerServiceUrl(), "https://www.example/service");
  EXPECT_EQ(FConfig->GetCommonBuyPlatformUrl(), "https://www.example/buy");
  EXPECT_EQ(FConfig->GetCommonHelpCenter(), "https://www.example/help");
  EXPECT_EQ(FServer.Count(kAction), 1u);
  // The request carries no fields.
  EXPECT_TRUE(FServer.Requests(kAction).front().Form.empty());
}

TEST_F(CommonUrl, AFailedFetchLeavesThemEmptyAndTheNextReadTriesAgain) {
  const auto refused = FakeReply::Json(R"({"result": false, "errCode": "E0000002"})");
  // Replies queued with Then are used up before the standing On reply. The first read and the
  // explicit update get the two refusals, and the third request succeeds.
  FServer.Then(kAction, refused);
  FServer.Then(kAction, refused);
  FServer.On(kAction, FakeReply::Json(kLinks));
  EXPECT_EQ(FConfig->GetCommonHelpCenter(), "");
  vostra::Ref<vostra::IError> error;
  EXPECT_FALSE(FConfig->UpdateCommonUrl(&error));
  EXPECT_EQ(config_test::CodeOf(error), vostra::ecCustom);
  EXPECT_EQ(FConfig->GetCommonNewsUrl(), "https://www.example/news");
  EXPECT_EQ(FServer.Count(kAction), 3u);

  // A failure later keeps what was fetched.
  FServer.Then(kAction, refused);
  EXPECT_FALSE(FConfig->UpdateCommonUrl());
  EXPECT_EQ(FConfig->GetCommonBuyPlatformUrl(), "https://www.example/buy");
  // Three requests before plus the failed update make four, so the read in between was answered
  // from what was kept.
  EXPECT_EQ(FServer.Count(kAction), 4u);
}

TEST_F(CommonUrl, ThreadsReadWhileTheLinksAreFetchedAgain) {
  FServer.On(kAction, FakeReply::Json(kLinks));
  std::atomic<bool> stop{false};
  std::atomic<int> wrong{0};
  {
    // The jthread destructors join at the end of this scope, so the count of wrong links is final
    // when it is checked.
    std::vector<std::jthread> readers;
    for (int i = 0; i < 4; ++i)
      readers.emplace_back([&] {
        while (!stop.load()) {
          const std::string link = FConfig->GetCommonRegisterUrl();
          // An empty link is tolerated; what counts is a non-empty string other than the link,
          // such as one caught halfway through an update.
          if (!link.empty() && link != "https://www.example/register") wrong.fetch_add(1);
        }
      });
    // EXPECT, not ASSERT: returning early would skip stop.store, and the join of the readers would
    // then never end.
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(FConfig->UpdateCommonUrl());
    stop.store(true);
  }
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
