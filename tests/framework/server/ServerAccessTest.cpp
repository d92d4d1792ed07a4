#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <sstream>
#include <vector>

#include "framework/core/Clock.h"
#include "framework/core/Exception.h"
#include "framework/core/ManualClock.h"
#include "framework/server/FormEncoder.h"
#include "framework/server/HttpClient.h"
#include "framework/server/JsonObj.h"
#include "framework/server/ServerAccess.h"
#include "framework/server/ServerUtils.h"
#include "tests/framework/log/LogFixture.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/TestEnv.h"

using namespace vostra;
using namespace orvane::test;
using namespace std::chrono_literals;

namespace {

std::uint32_t CodeOf(const Ref<IError>& aError) { return aError ? aError->OError()->Code() : 0; }

std::string ExceptionClassOf(const Ref<IError>& aError) {
  const TExceptionInfo* info = aError ? aError->OError()->Error() : nullptr;
  return info ? info->ExceptionClassName() : "";
}

class ServerAccessTest : public ::testing::Test {
 protected:
  ServerAccessTest() { FAccess.SetActionUrl(FServer.Url("/api")); }

  FakeHttpServer FServer;
  TServerAccess FAccess;
};

}  // namespace

TEST(FormEncoder, KeepsExactlyItsCharacters) {
  struct Case {
    const char* Value;
    const char* Encoded;
  } cases[] = {
      {"", ""},
      {"a b&c", "a+b%26c"},
      {"中", "%E4%B8%AD"},
      {"AZaz09!$'()*-.@_", "AZaz09!$'()*-.@_"},
      {"~+/=:;,?#%\"<>[]{}|\\^`",
       "%7E%2B%2F%3D%3A%3B%2C%3F%23%25%22%3C%3E%5B%5D%7B%7D%7C%5C%5E%60"},
      {"\r\n\t\x7f", "%0D%0A%09%7F"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormEncodeValue(c.Value), c.Encoded) << c.Value;
  EXPECT_EQ(FormEncodeValue(std::string("a\0b", 3)), "a%00b");
  EXPECT_EQ(FormBody({}), "");
  EXPECT_EQ(FormBody({"a", "1", "b c", "x y"}), "a=1&b c=x+y");
  EXPECT_EQ(FormBody({"a", "1", "lonely"}), "a=1");
}

TEST(FormEncoder, PercentEncodeKeepsOnlyUnreservedCharacters) {
  struct Case {
    const char* Value;
    const char* Encoded;
  } cases[] = {
      {"", ""},
      {"AZaz09-._~", "AZaz09-._~"},
      {"a b+c", "a%20b%2Bc"},
      {"询盘", "%E8%AF%A2%E7%9B%98"},
      {"!$'()*@&=;:,/?#%\"<>", "%21%24%27%28%29%2A%40%26%3D%3B%3A%2C%2F%3F%23%25%22%3C%3E"},
      {"\r\n\x7f\xff", "%0D%0A%7F%FF"},
  };
  for (const Case& c : cases) EXPECT_EQ(PercentEncode(c.Value), c.Encoded) << c.Value;
  EXPECT_EQ(PercentEncode(std::string("a\0b", 3)), "a%00b");
}

TEST(FormEncoder, PercentDecodeTakesOnlyWholeEscapes) {
  struct Case {
    std::string Encoded;
    std::string Value;
  };
  const Case cases[] = {{"%e4%BD%A0", "\xe4\xbd\xa0"},
                        {"a+b", "a+b"},
                        {"100%", "100%"},
                        {"%4", "%4"},
                        {"%zz%41", "%zzA"},
                        {"%25", "%"},
                        {"%00", std::string("\0", 1)}};
  for (const Case& c : cases) EXPECT_EQ(PercentDecode(c.Encoded), c.Value) << c.Encoded;
  const std::string all = "a b/ä~\r\n%+";
  EXPECT_EQ(PercentDecode(PercentEncode(all)), all);
}

TEST(FormEncoder, DecodesInOrderWithRepeatedNames) {
  struct Case {
    const char* Body;
    TFormFields Fields;
  } cases[] = {
      {"", {}},
      {"a=1&password=x&b=&password=y",
       {{"a", "1"}, {"password", "x"}, {"b", ""}, {"password", "y"}}},
      {"n=a+b%26c&z=%E4%B8%AD", {{"n", "a b&c"}, {"z", "中"}}},
      {"k%20e+y=v%3d%3D", {{"k e y", "v=="}}},
      // A "%" that is not followed by two hexadecimal digits stays.
      {"p=%&q=%4&r=%zz1&s=100%", {{"p", "%"}, {"q", "%4"}, {"r", "%zz1"}, {"s", "100%"}}},
      {"lonely&&=v&t=a=b", {{"lonely", ""}, {"", "v"}, {"t", "a=b"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(FormDecode(c.Body), c.Fields) << c.Body;

  // Every byte survives the trip through the encoder.
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(FormDecode(FormBody({"all", all, "all", "again"})),
            (TFormFields{{"all", all}, {"all", "again"}}));
}

TEST(ServerUtils, CommaStringAndNoInstance) {
  EXPECT_EQ(TServerUtils::CommaStringFromStrings({}), "");
  EXPECT_EQ(TServerUtils::CommaStringFromStrings({"a"}), "a");
  EXPECT_EQ(TServerUtils::CommaStringFromStrings({"a", "", "b c"}), "a,,b c");
  try {
    TServerUtils utils;
    FAIL() << "constructed";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), kTextServerUtilsNoInstance);
  }
}

TEST(HttpQueryResult, AsStringAndAsStreamHandOver) {
  auto result = MakeRef<THttpQueryResult>(200, "中文");
  EXPECT_EQ(result->ResponseCode(), 200);
  EXPECT_EQ(result->AsString(), "中文");
  EXPECT_EQ(result->AsString("utf-8"), "中文");
  EXPECT_THROW(result->AsString("GBK"), EEncodingError);
  EXPECT_THROW(MakeRef<THttpQueryResult>(200, "\xff\xfe")->AsString(), EEncodingError);

  result->Stream()->seekg(3);
  auto stream = result->AsStream();
  EXPECT_EQ(result->Stream(), nullptr);
  std::string text((std::istreambuf_iterator<char>(stream->Obj())),
                   std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "中文");
  try {
    result->AsStream();
    FAIL() << "second AsStream";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), kTextAlreadyAsStream);
  }
}

TEST_F(ServerAccessTest, ActionUrlGainsOneTrailingSlash) {
  TServerAccess access;
  access.SetActionUrl("http://h/app");
  EXPECT_EQ(access.ActionUrl(), "http://h/app/");
  access.SetActionUrl("http://h/app/");
  EXPECT_EQ(access.ActionUrl(), "http://h/app/");
  access.SetActionUrl("");
  EXPECT_EQ(access.ActionUrl(), "");
}

TEST_F(ServerAccessTest, PostsTheExactFormToTheAction) {
  FServer.On("/api/user!login.action", FakeReply::Json(R"({"result":true})"));
  struct Case {
    TFormParams Params;
    const char* Body;
  } cases[] = {
      {{}, ""},
      {{"v", "a b&c"}, "v=a+b%26c"},
      {{"name", "中文", "memo", "x=1;y"}, "name=%E4%B8%AD%E6%96%87&memo=x%3D1%3By"},
      {{"k[0]", "!$'()*-.@_~"}, "k[0]=!$'()*-.@_%7E"},
  };
  for (const Case& c : cases) {
    Ref<IError> error;
    auto json = FAccess.JsonHttpQuery("user!login.action", c.Params, 20, &error);
    ASSERT_TRUE(json) << error->OError()->ToString();
    EXPECT_FALSE(error);
    EXPECT_EQ(json->Obj()["result"], true);
    // The parsed value is handed out as an object: no wrapper of an object stands behind it.
    EXPECT_THROW(json->OWarpper(), Exception);
    FakeRequest seen = FServer.Requests().back();
    EXPECT_EQ(seen.Method, "POST");
    EXPECT_EQ(seen.Path, "/api/user!login.action");
    EXPECT_EQ(seen.Body, c.Body);
    EXPECT_EQ(seen.Header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(seen.Header("Cache-Control"), "no-cache");
    ASSERT_EQ(seen.Form.size() * 2, c.Params.size());
    for (size_t i = 0; i < seen.Form.size(); ++i) {
      EXPECT_EQ(seen.Form[i].first, c.Params[2 * i]);
      EXPECT_EQ(seen.Form[i].second, c.Params[2 * i + 1]);
    }
  }
  // An empty action posts to the base URL itself.
  FServer.On("/api/", FakeReply::Json("{}"));
  EXPECT_TRUE(FAccess.JsonHttpQuery("", {}, 20));
  EXPECT_EQ(FServer.Count("/api/"), 1u);
}

TEST_F(ServerAccessTest, RetriesUpToFourTimes217MsApart) {
  // The pauses pass on a manual clock: the spacing is exact and costs no time.
  TManualClock clock;
  clock.SetAdvanceOnSleep(true);
  TCurrentClockScope useClock(clock);
  const std::string path = "/api/flaky.action";
  std::mutex lock;  // the responder runs on the server's thread
  std::vector<TClock::TSteadyTime> arrived;
  FServer.OnCall(path, [&](const FakeRequest&) {
    std::lock_guard guard(lock);
    arrived.push_back(clock.SteadyNow());
    return arrived.size() < 4 ? FakeReply::Text(500, "busy")
                              : FakeReply::Json(R"({"result":true})");
  });
  Ref<IError> error;
  auto json = FAccess.JsonHttpQuery("flaky.action", {"a", "1"}, 20, &error);
  ASSERT_TRUE(json);
  EXPECT_FALSE(error);
  auto seen = FServer.Requests(path);
  ASSERT_EQ(seen.size(), 4u);
  std::unique_lock guard(lock);
  ASSERT_EQ(arrived.size(), 4u);
  for (size_t i = 1; i < seen.size(); ++i) {
    EXPECT_EQ(arrived[i] - arrived[i - 1], 217ms) << i;
    EXPECT_EQ(seen[i].Body, "a=1");
  }
  guard.unlock();

  // Four failures: the last attempt's error, and no pause after it.
  FServer.On("/api/down.action", FakeReply::Text(500));
  auto before = clock.SteadyNow();
  EXPECT_FALSE(FAccess.JsonHttpQuery("down.action", {}, 20, &error));
  EXPECT_EQ(clock.SteadyNow() - before, 3 * 217ms);
  EXPECT_EQ(CodeOf(error), ecHttpQueryError);
  EXPECT_EQ(ExceptionClassOf(error), "EHttpProtocolError");
  EXPECT_EQ(error->OError()->Error()->ExceptionMessage(), "HTTP/1.1 500 Internal Server Error");
  EXPECT_EQ(FServer.Count("/api/down.action"), 4u);
}

TEST_F(ServerAccessTest, ReadTimeOutStopsWithoutFurtherAttempts) {
  TManualClock clock;
  TCurrentClockScope useClock(clock);
  std::promise<void> arrived;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  FServer.OnCall("/api/stall.action", [&arrived, released](const FakeRequest&) {
    arrived.set_value();
    released.wait_for(60s);
    return FakeReply::Json("{}");
  });
  auto query = std::async(std::launch::async, [&] {
    Ref<IError> error;
    const bool answered = static_cast<bool>(FAccess.JsonHttpQuery("stall.action", {}, 30, &error));
    return std::pair(answered, CodeOf(error));
  });
  arrived.get_future().wait();
  clock.Advance(30s);
  // Bounded only so that a client on another clock fails rather than hangs.
  ASSERT_EQ(query.wait_for(10s), std::future_status::ready);
  const auto [answered, code] = query.get();
  release.set_value();
  EXPECT_FALSE(answered);
  EXPECT_EQ(code, ecHttpTimeOut);
  EXPECT_EQ(FServer.Count("/api/stall.action"), 1u);
}

TEST_F(ServerAccessTest, NoNewAttemptOnceTheTimeOutHasPassedSinceTheFirst) {
  TManualClock clock;
  clock.SetAdvanceOnSleep(true);
  TCurrentClockScope useClock(clock);
  // Each failure takes 600 ms: the second ends past the time-out of 1 s.
  FServer.OnCall("/api/slow-fail.action", [&](const FakeRequest&) {
    clock.Advance(600ms);
    return FakeReply::Text(500);
  });
  Ref<IError> error;
  EXPECT_FALSE(FAccess.JsonHttpQuery("slow-fail.action", {}, 1, &error));
  EXPECT_EQ(CodeOf(error), ecHttpTimeOut);
  EXPECT_EQ(FServer.Count("/api/slow-fail.action"), 2u);
}

TEST_F(ServerAccessTest, ACancelledThreadScopeStopsTheRequestAndEveryFurtherAttempt) {
  std::promise<void> arrived;
  FServer.OnCall("/api/held.action", [&](const FakeRequest&) {
    arrived.set_value();
    return FakeReply::Json(R"({"result":true})").WithDelay(60s);
  });
  std::atomic<THttpClient::TThreadCancelScope*> scope{nullptr};
  auto query = std::async(std::launch::async, [&] {
    THttpClient::TThreadCancelScope own;
    scope = &own;
    Ref<IError> error;
    const bool answered = static_cast<bool>(FAccess.JsonHttpQuery("held.action", {}, 60, &error));
    // A request after the cancel stops before it goes out.
    THttpClient client;
    const THttpOutcome later = client.Get(FServer.Url("/api/other")).Outcome;
    return std::tuple(answered, ExceptionClassOf(error), later);
  });
  ASSERT_EQ(arrived.get_future().wait_for(10s), std::future_status::ready);
  while (!scope) std::this_thread::yield();
  scope.load()->Cancel();
  const auto [answered, exceptionClass, later] = query.get();
  EXPECT_FALSE(answered);
  EXPECT_EQ(exceptionClass, "EHttpCancelled");
  EXPECT_EQ(later, THttpOutcome::Cancelled);
  EXPECT_EQ(FServer.Count("/api/held.action"), 1u) << "no further attempt";
  EXPECT_EQ(FServer.Count("/api/other"), 0u);

  // Scopes are the calling thread's: this thread's requests go on.
  FServer.On("/api/free.action", FakeReply::Json(R"({"result":true})"));
  EXPECT_TRUE(FAccess.JsonHttpQuery("free.action", {}, 20));
}

TEST_F(ServerAccessTest, ConnectionFailuresAreQueryErrors) {
  std::string url;
  {
    FakeHttpServer gone;
    url = gone.Url("/x.action");
  }
  Ref<IError> error;
  EXPECT_FALSE(FAccess.JsonHttpQueryByUrl(url, {}, 20, &error));
  EXPECT_EQ(CodeOf(error), ecHttpQueryError);
  EXPECT_EQ(ExceptionClassOf(error), "EHttpError");

  FServer.On("/api/cut.action", FakeReply::Drop(R"({"result":true})", 4));
  EXPECT_FALSE(FAccess.JsonHttpQuery("cut.action", {}, 20, &error));
  EXPECT_EQ(CodeOf(error), ecHttpQueryError);
}

TEST_F(ServerAccessTest, RepliesThatAreNotJsonObjectsAreFormatErrors) {
  const char* bodies[] = {"",           "<HTML><body>error</body></HTML>",
                          "<html>",     "[1,2]",
                          "\"text\"",   "42",
                          "null",       "{\"a\":",
                          "\xff\xfe{}", "{\"a\":\"\xc3\"}"};
  for (const char* body : bodies) {
    FServer.On("/api/x.action", FakeReply::Json(body));
    Ref<IError> error;
    EXPECT_FALSE(FAccess.JsonHttpQuery("x.action", {}, 20, &error)) << body;
    EXPECT_EQ(CodeOf(error), ecHttpFormatError) << body;
  }
  FServer.On("/api/x.action", FakeReply::Html("<html><body>Login</body></html>"));
  Ref<IError> error;
  EXPECT_FALSE(FAccess.JsonHttpQuery("x.action", {}, 20, &error));
  EXPECT_EQ(CodeOf(error), ecHttpFormatError);
  // One attempt: a reply that came is not tried again.
  EXPECT_EQ(FServer.Count("/api/x.action"), std::size(bodies) + 1);
}

TEST_F(ServerAccessTest, StatusesRedirectsAndSchemes) {
  FakeHttpServer other;
  other.On("/steal", FakeReply::Json("{}"));
  FServer.On("/api/created.action", FakeReply::Json(R"({"a":1})", 201));
  FServer.On("/api/moved.action", FakeReply::Redirect("/api/new.action"));
  FServer.On("/api/new.action", FakeReply::Json(R"({"moved":true})"));
  FServer.On("/api/away.action", FakeReply::Redirect(other.Url("/steal"), 307));
  FServer.On("/api/file.action", FakeReply::Redirect("file:///etc/passwd"));

  Ref<IError> error;
  EXPECT_FALSE(FAccess.HttpQueryOnce(FServer.Url("/api/created.action"), {}, 20, false, &error));
  EXPECT_EQ(CodeOf(error), ecHttpQueryError);
  error = nullptr;
  IHttpQueryResult created =
      FAccess.HttpQueryOnce(FServer.Url("/api/created.action"), {}, 20, true, &error);
  ASSERT_TRUE(created);
  EXPECT_FALSE(error);
  EXPECT_EQ(created->ResponseCode(), 201);

  auto moved = FAccess.JsonHttpQuery("moved.action", {}, 20, &error);
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->Obj()["moved"], true);

  for (const char* action : {"away.action", "file.action"}) {
    EXPECT_FALSE(FAccess.JsonHttpQuery(action, {"pwd", "secret"}, 20, &error)) << action;
    EXPECT_EQ(CodeOf(error), ecHttpQueryError) << action;
  }
  EXPECT_EQ(other.Count("/steal"), 0u);
  EXPECT_FALSE(FAccess.JsonHttpQueryByUrl("file:///etc/passwd", {}, 20, &error));
  EXPECT_EQ(CodeOf(error), ecHttpQueryError);
}

TEST_F(ServerAccessTest, StringQueryDecodesTheReply) {
  FServer.On("/api/text", FakeReply::Text(200, "纯文本"));
  FServer.On("/api/bad", FakeReply::Text(200, "\xff"));
  std::string text;
  Ref<IError> error;
  EXPECT_TRUE(FAccess.StringHttpQueryByUrl(FServer.Url("/api/text"), {}, 20, "", text, &error));
  EXPECT_EQ(text, "纯文本");
  EXPECT_FALSE(
      FAccess.StringHttpQueryByUrl(FServer.Url("/api/bad"), {}, 20, "UTF-8", text, &error));
  EXPECT_EQ(CodeOf(error), ecHttpFormatError);
  EXPECT_FALSE(FAccess.StringHttpQueryByUrl(FServer.Url("/api/none"), {}, 20, "", text, &error));
  EXPECT_EQ(CodeOf(error), ecHttpQueryError);
}

TEST_F(ServerAccessTest, UploadSendsTheFilePart) {
  const std::string path = "/api/fileAction!uploadFile.action";
  FServer.On(path, FakeReply::Json(R"({"result":true,"fileID":"F-1"})"));
  const std::string content("PNG\0\x01\x02\xff data", 13);
  std::stringstream stream(content);

  Ref<IError> error;
  auto json = FAccess.JsonUpload("fileAction!uploadFile.action", "aaa.png", stream, 100, &error);
  ASSERT_TRUE(json) << error->OError()->ToString();
  EXPECT_EQ(json->Obj()["fileID"], "F-1");
  FakeRequest seen = FServer.Requests(path).at(0);
  ASSERT_EQ(seen.Parts.size(), 1u);
  EXPECT_EQ(seen.Parts[0].Name, "file");
  EXPECT_EQ(seen.Parts[0].FileName, "aaa.png");
  EXPECT_EQ(seen.Parts[0].ContentType, "image/png");  // the client guesses by the extension
  EXPECT_EQ(seen.Parts[0].Content, content);

  TempDir dir;
  WriteFile(dir / "报价 单.xlsx", "sheet");
  ASSERT_TRUE(
      FAccess.JsonUpload("fileAction!uploadFile.action", "", dir / "报价 单.xlsx", 100, &error));
  seen = FServer.Requests(path).at(1);
  EXPECT_EQ(seen.Parts.at(0).FileName, "报价 单.xlsx");
  EXPECT_EQ(seen.Parts.at(0).Content, "sheet");

  EXPECT_FALSE(
      FAccess.JsonUpload("fileAction!uploadFile.action", "", dir / "missing.txt", 100, &error));
  EXPECT_EQ(CodeOf(error), ecOtherError);
  EXPECT_EQ(FServer.Count(path), 2u);

  FServer.On("/api/full.action", FakeReply::Text(500));
  stream.clear();
  stream.seekg(0);
  EXPECT_FALSE(FAccess.JsonUpload("full.action", "a.bin", stream, 100, &error));
  EXPECT_EQ(CodeOf(error), ecHttpQueryError);
  EXPECT_EQ(FServer.Count("/api/full.action"), 1u);  // one attempt
}

TEST_F(ServerAccessTest, DownloadsByGet) {
  const std::string bytes("\x89PNG\r\n\0rest", 11);
  FServer.On("/files/a.png", FakeReply::Bytes(bytes, "image/png"));
  FServer.On("/files/empty", FakeReply::Text(204));
  FServer.On("/files/moved", FakeReply::Redirect("/files/a.png", 301));

  Ref<IError> error;
  IHttpQueryResult result = FAccess.Download(FServer.Url("/files/a.png"), 100, &error);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->Stream()->str(), bytes);
  EXPECT_EQ(FServer.Requests("/files/a.png").at(0).Method, "GET");

  auto stream = FAccess.StreamDownload(FServer.Url("/files/moved"), 100, &error);
  ASSERT_TRUE(stream);
  std::string got((std::istreambuf_iterator<char>(stream->Obj())),
                  std::istreambuf_iterator<char>());
  EXPECT_EQ(got, bytes);

  struct Case {
    const char* Path;
    std::uint32_t Code;
  } cases[] = {{"/files/empty", ecHttpBadStatus}, {"/files/missing", ecHttpQueryError}};
  for (const Case& c : cases) {
    EXPECT_FALSE(FAccess.Download(FServer.Url(c.Path), 100, &error)) << c.Path;
    EXPECT_EQ(CodeOf(error), c.Code) << c.Path;
    EXPECT_FALSE(FAccess.StreamDownload(FServer.Url(c.Path), 100, &error)) << c.Path;
    EXPECT_EQ(CodeOf(error), c.Code) << c.Path;
  }
  EXPECT_EQ(FServer.Count("/files/missing"), 2u);  // one attempt each
}

namespace {

class ServerAccessLogTest : public LogFixture {};

}  // namespace

TEST_F(ServerAccessLogTest, TheLogShowsActionStatusAndTimeButNoFormQueryOrCredentials) {
  FakeHttpServer server;
  server.On("/api/user!login.action", FakeReply::Json(R"({"result":true})"));
  TLog::Start({"Orvane", "-LogToMode:File", "-LogOutLevel:Debug"});
  TServerAccess access;
  access.SetActionUrl(server.Url("/api"));
  EXPECT_TRUE(
      access.JsonHttpQuery("user!login.action", {"userName", "ann", "pwd", "DES-token-1234"}, 20));
  std::string withSecrets = "http://someone:pw-in-url@127.0.0.1:" + std::to_string(server.Port()) +
                            "/api/user!login.action?sessionKey=key-in-query#frag";
  EXPECT_TRUE(access.Download(withSecrets, 20));
  TLog::Stop();

  std::string text = LogText();
  EXPECT_NE(text.find("POST " + server.Url("/api/user!login.action") + " -> 200 ("),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("GET " + server.Url("/api/user!login.action") + " -> 200 ("),
            std::string::npos)
      << text;
  for (const char* secret :
       {"DES-token-1234", "pwd=", "pw-in-url", "someone", "sessionKey", "key-in-query"})
    EXPECT_EQ(text.find(secret), std::string::npos) << secret;
}

TEST_F(ServerAccessTest, RepliesNestedTooDeepAreFormatErrors) {
  struct Case {
    std::string Body;
    std::uint32_t Code;
  } cases[] = {
      {R"({"v":)" + std::string(511, '[') + std::string(511, ']') + "}", 0},
      {R"({"v":)" + std::string(512, '[') + std::string(512, ']') + "}", ecHttpFormatError},
      {R"({"v":)" + std::string(40'000, '[') + std::string(40'000, ']') + "}", ecHttpFormatError},
  };
  for (const Case& c : cases) {
    FServer.On("/api/deep.action", FakeReply::Json(c.Body));
    Ref<IError> error;
    auto reply = FAccess.JsonHttpQuery("deep.action", {}, 20, &error);
    EXPECT_EQ(CodeOf(error), c.Code) << c.Body.size();
    EXPECT_EQ(static_cast<bool>(reply), c.Code == 0) << c.Body.size();
    if (reply) {
      EXPECT_NE(TJsonObj::OptString(reply->Obj(), "v"), "");
    }
  }
}
