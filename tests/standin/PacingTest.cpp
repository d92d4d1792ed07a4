// Pacing and the request record: how tests hold, drop and read back requests.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "framework/server/HttpClient.h"
#include "tests/standin/StandinTestSupport.h"

namespace orvane::test {
namespace {

using namespace std::chrono_literals;

constexpr const char* kNumbers = "quellinSeverAction!getPlatformInfo.action";
constexpr const char* kConfig = "desktopConfig!getConfig.action";

TEST(Pacing, AHeldRouteAnswersOnlyAfterReleaseWhileOthersAnswerMeanwhile) {
  StandinServer standin;
  standin.Server().HoldNext(kNumbers);
  std::atomic<bool> answered{false};
  auto held = std::async(std::launch::async, [&] {
    StandinClient client(standin.BusinessUrl());
    TJSONValue reply = client.Ok(kNumbers, {});
    answered = true;
    return reply;
  });
  ASSERT_TRUE(standin.Server().WaitHeld(kNumbers, 1, 10s));

  StandinClient other(standin.BusinessUrl());
  other.Ok(kConfig, {});
  EXPECT_FALSE(answered) << "held until released";
  EXPECT_TRUE(standin.Server().RequestsOf(kNumbers).empty()) << "recorded once answered";

  standin.Server().Release(kNumbers);
  EXPECT_EQ(held.get()["data"].size(), 6u);
  // The hold was used up: the next request goes straight through.
  other.Ok(kNumbers, {});
  EXPECT_EQ(standin.Server().RequestsOf(kNumbers).size(), 2u);
}

TEST(Pacing, StopLetsAHeldRequestGo) {
  StandinServer standin;
  standin.Server().HoldNext(kNumbers, 2);
  auto held = std::async(std::launch::async, [&] {
    vostra::THttpClient client;
    return client.Post(standin.BusinessUrl() + kNumbers, "", "application/x-www-form-urlencoded");
  });
  ASSERT_TRUE(standin.Server().WaitHeld(kNumbers, 1, 10s));
  standin.Server().Stop();
  EXPECT_EQ(held.get().Status, 200);
}

TEST(Pacing, ADroppedReplyIsATransportFailureAndTheNextOneComesWhole) {
  StandinServer standin;
  standin.Server().DropNext(kConfig, 1);
  vostra::THttpClient client;
  const std::string url = standin.BusinessUrl() + kConfig;
  EXPECT_EQ(client.Post(url, "", "application/x-www-form-urlencoded").Outcome,
            vostra::THttpOutcome::Failed);
  vostra::THttpResponse whole = client.Post(url, "", "application/x-www-form-urlencoded");
  EXPECT_EQ(whole.Outcome, vostra::THttpOutcome::Completed);
  EXPECT_EQ(whole.Status, 200);

  const auto requests = standin.Server().RequestsOf(kConfig);
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].Status, 0);
  EXPECT_EQ(requests[1].Status, 200);
}

TEST(RequestRecord, HoldsFieldsInOrderQueriesAndFileParts) {
  StandinServer standin;
  vostra::THttpClient client;
  client.Post(standin.BusinessUrl() + kConfig + std::string("?lang=zh"), "b=2&a=%E4%B8%AD&b=3",
              "application/x-www-form-urlencoded");
  client.PostMultipart(standin.BusinessUrl() + "fileAction!uploadFile.action",
                       {{.Name = "folder", .Data = "pictures"},
                        {.Name = "file",
                         .FileName = "a.png",
                         .ContentType = "image/png",
                         .Data = std::string("\x89PNG\0x", 6)}});
  ASSERT_TRUE(standin.Server().WaitForRequests("fileAction!uploadFile.action", 1, 10s));

  const auto all = standin.Server().Requests();
  ASSERT_EQ(all.size(), 2u);
  const standin::TRecordedRequest& form = all[0];
  EXPECT_EQ(form.Route, kConfig);
  EXPECT_EQ(form.Method, "POST");
  EXPECT_EQ(form.Path, std::string("/Parvex/") + kConfig);
  EXPECT_EQ(form.Query, (vostra::TFormFields{{"lang", "zh"}}));
  EXPECT_EQ(form.Fields, (vostra::TFormFields{{"b", "2"}, {"a", "中"}, {"b", "3"}}));
  EXPECT_EQ(form.Status, 200);

  const standin::TRecordedRequest& upload = all[1];
  EXPECT_EQ(upload.Fields, (vostra::TFormFields{{"folder", "pictures"}}));
  ASSERT_EQ(upload.Files.size(), 1u);
  EXPECT_EQ(upload.Files[0].Field, "file");
  EXPECT_EQ(upload.Files[0].FileName, "a.png");
  EXPECT_EQ(upload.Files[0].ContentType, "image/png");
  EXPECT_EQ(upload.Files[0].Content, std::string("\x89PNG\0x", 6));

  standin.Server().ClearRequests();
  EXPECT_TRUE(standin.Server().Requests().empty());
}

TEST(RequestRecord, UnknownRoutesAreRefusedAndUnroutedPathsRecordedWithoutName) {
  StandinServer standin;
  for (auto call : std::initializer_list<std::function<void()>>{
           [&] { standin.Server().HoldNext("no!such.action"); },
           [&] { standin.Server().DropNext("no!such.action", 1); },
           [&] { standin.Server().RequestsOf("no!such.action"); }})
    EXPECT_THROW(call(), standin::EStandinError);

  vostra::THttpClient client;
  EXPECT_EQ(client.Get(standin.BusinessUrl() + "nothing/here").Status, 404);
  const auto all = standin.Server().Requests();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].Route, "");
  EXPECT_EQ(all[0].Status, 404);
}

}  // namespace
}  // namespace orvane::test
