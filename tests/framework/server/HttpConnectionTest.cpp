// Connections that the transport keeps between requests.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <sstream>
#include <thread>

#include "framework/server/HttpClient.h"
#include "framework/server/ServerAccess.h"
#include "tests/support/FakeHttpServer.h"

using namespace vostra;
using namespace orvane::test;
using namespace std::chrono_literals;

namespace {

// Runs aWork on a thread of its own and waits for it; the end of the thread
// closes the connections it kept, so the server's Stop() is not held.
template <class F>
void OnOwnThread(F&& aWork) {
  std::thread worker(std::forward<F>(aWork));
  worker.join();
}

// Set once by one thread, waited for by another.
class TSignal {
 public:
  void Set() {
    {
      std::lock_guard lock(FLock);
      FSet = true;
    }
    FChanged.notify_all();
  }
  bool Wait(std::chrono::milliseconds aLimit = 10s) {
    std::unique_lock lock(FLock);
    return FChanged.wait_for(lock, aLimit, [this] { return FSet; });
  }

 private:
  std::mutex FLock;
  std::condition_variable FChanged;
  bool FSet = false;
};

}  // namespace

// Every call of the transport makes a new client, as the server interfaces
// do; the thread's connection is what carries over.
TEST(HttpConnections, RequestsOfOneThreadShareOneConnection) {
  FakeHttpServer server(FakeConnections::KeepAlive);
  server.On("/api/list.action", FakeReply::Json(R"({"result":true})"));
  server.On("/api/upload.action", FakeReply::Json(R"({"fileID":"7"})"));
  const std::string file(300'000, 'x');
  server.On("/files/a.bin", FakeReply::Bytes(file));
  TServerAccess access;
  access.SetActionUrl(server.Url("/api"));

  OnOwnThread([&] {
    for (int i = 0; i < 10; ++i) {
      Ref<IError> error;
      EXPECT_TRUE(access.JsonHttpQuery("list.action", {"page", std::to_string(i)}, 20, &error))
          << i;
      EXPECT_FALSE(error) << i;
    }
    std::stringstream content("uploaded bytes");
    EXPECT_TRUE(access.JsonUpload("upload.action", "a.txt", content, 20));
    auto body = access.StreamDownload(server.Url("/files/a.bin"), 20);
    ASSERT_TRUE(body);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(body->Obj()), {}), file);
  });

  EXPECT_EQ(server.Count("/api/list.action"), 10u);
  ASSERT_EQ(server.Count("/api/upload.action"), 1u);
  EXPECT_EQ(server.Requests("/api/upload.action")[0].Parts.at(0).Content, "uploaded bytes");
  EXPECT_EQ(server.Connections(), 1u);
}

// The server closes each connection once it is idle and does not say so:
// the next request goes out on a fresh connection, and no attempt of the
// retry loop is spent on the dead one.
TEST(HttpConnections, AServerThatClosesIdleConnectionsStillGetsEveryRequest) {
  FakeHttpServer server(FakeConnections::CloseWhenIdle);
  server.On("/api/x.action", FakeReply::Json(R"({"result":true})"));
  TServerAccess access;

  OnOwnThread([&] {
    for (int i = 0; i < 10; ++i) {
      ASSERT_TRUE(server.WaitUntilNoConnection()) << i;
      Ref<IError> error;
      EXPECT_TRUE(access.HttpQueryOnce(server.Url("/api/x.action"), {"i", std::to_string(i)}, 20,
                                       false, &error))
          << i << (error ? error->OError()->Message() : "");
    }
  });

  ASSERT_EQ(server.Count("/api/x.action"), 10u);
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(server.Requests("/api/x.action")[i].Form, FakeHeaders({{"i", std::to_string(i)}}));
  EXPECT_EQ(server.Connections(), 10u);
}

TEST(HttpConnections, CancelOnAReusedConnectionEndsTheRequestPromptly) {
  FakeHttpServer server(FakeConnections::KeepAlive);
  server.On("/warm", FakeReply::Json("{}"));
  TSignal arrived;
  server.OnCall("/stall", [&](const FakeRequest&) {
    arrived.Set();
    return FakeReply::Json("{}").WithDelay(5s);
  });

  OnOwnThread([&] {
    THttpClient client;
    ASSERT_EQ(client.Get(server.Url("/warm")).Outcome, THttpOutcome::Completed);
    std::thread canceller([&] {
      if (arrived.Wait()) client.Cancel();
    });
    // Cancelled, not answered: the reply would come only after the delay.
    THttpResponse r = client.Get(server.Url("/stall"));
    canceller.join();
    EXPECT_EQ(r.Outcome, THttpOutcome::Cancelled);
    EXPECT_EQ(server.Connections(), 1u);  // the stalled request used the warm connection

    // The cancelled transfer's connection is not used again.
    THttpClient next;
    THttpResponse after = next.Get(server.Url("/warm"));
    EXPECT_EQ(after.Outcome, THttpOutcome::Completed) << after.ErrorMessage;
    EXPECT_EQ(server.Connections(), 2u);
  });
}

// A callback of a running request may make a request of its own on the
// same thread without disturbing the first.
TEST(HttpConnections, ARequestFromACallbackOfARunningOneWorks) {
  FakeHttpServer server;
  server.On("/outer", FakeReply::Bytes(std::string(100'000, 'o'))
                          .Streamed(FakeReply::Framing::Length, 20'000, 0ms));
  server.On("/inner", FakeReply::Json(R"({"inner":1})"));

  std::string outerBody;
  std::vector<std::string> innerBodies;
  THttpClient outer;
  outer.SetSink([&](const char* aData, std::size_t aSize) {
    outerBody.append(aData, aSize);
    if (innerBodies.empty()) {
      THttpClient inner;
      THttpResponse r = inner.Get(server.Url("/inner"));
      innerBodies.push_back(r.IsCompleted() ? r.Body : r.ErrorMessage);
    }
    return true;
  });
  THttpResponse r = outer.Get(server.Url("/outer"));

  ASSERT_EQ(r.Outcome, THttpOutcome::Completed) << r.ErrorMessage;
  EXPECT_EQ(outerBody, std::string(100'000, 'o'));
  EXPECT_EQ(innerBodies, std::vector<std::string>{R"({"inner":1})"});
}
