// What the transport refuses from a hostile peer or caller: bodies beyond
// the limit, exceptions from callbacks, line breaks and NULs in the head.
#include <gtest/gtest.h>

#include <new>
#include <sstream>
#include <stdexcept>

#include "framework/server/HttpClient.h"
#include "framework/server/ServerAccess.h"
#include "tests/framework/log/LogFixture.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/TestEnv.h"

using namespace vostra;
using namespace orvane::test;
using namespace std::chrono_literals;

namespace {

// The expected error text below spells this limit out as 1048576 bytes, so the two change
// together.
constexpr std::size_t kCap = 1 << 20;
// Sixteen pieces of 65536 bytes make up kCap exactly, so the bodies at the limit end on a piece
// boundary and the longer ones pass it with their seventeenth piece.
constexpr std::size_t kPiece = 64 * 1024;

// A null error gives 0, so a call that failed without setting its error shows up as a wrong code
// in the test instead of a null dereference.
std::uint32_t CodeOf(const Ref<IError>& aError) { return aError ? aError->OError()->Code() : 0; }

}  // namespace

// The most the client ever held is what it reported as received.
TEST(HttpLimits, ABodyBeyondTheLimitFailsCleanlyWithoutBeingKept) {
  using Framing = FakeReply::Framing;
  struct Case {
    const char* Name;
    Framing Frame;
    std::size_t Size;
    bool Fits;
    // An announced length can be refused from the head alone, so nothing may arrive: 0. Chunked
    // and until-close bodies give no total in advance; the client learns of the excess only while
    // reading, after at most kCap bytes.
    std::size_t MostReceived;  // what may have arrived before the refusal
  } cases[] = {
      {"announced length over the limit", Framing::Length, kCap + 1, false, 0},
      {"chunked body over the limit", Framing::Chunked, 4 * kCap, false, kCap},
      {"body until close over the limit", Framing::UntilClose, 4 * kCap, false, kCap},
      {"announced length at the limit", Framing::Length, kCap, true, kCap},
      {"chunked body at the limit", Framing::Chunked, kCap, true, kCap},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    FakeHttpServer server;
    server.On("/big", FakeReply::Bytes(std::string(c.Size, 'b')).Streamed(c.Frame, kPiece, 0ms));
    THttpClient client;
    client.SetMaxBodySize(static_cast<std::int64_t>(kCap));
    std::int64_t received = 0;
    // Each call overwrites the value, so what remains is the last amount the client reported.
    // Returning true lets the request go on.
    client.SetProgress([&](const THttpProgress& p) {
      received = p.Received;
      return true;
    });

    THttpResponse r = client.Get(server.Url("/big"));

    // An upper bound, not an exact amount: a refusal may come earlier than the limit, but not
    // after more than the case allows.
    EXPECT_LE(received, static_cast<std::int64_t>(c.MostReceived));
    if (c.Fits) {
      EXPECT_EQ(r.Outcome, THttpOutcome::Completed) << r.ErrorMessage;
      EXPECT_EQ(r.Body.size(), c.Size);
      EXPECT_FALSE(r.BodyTooLarge);
      continue;
    }
    EXPECT_EQ(r.Outcome, THttpOutcome::Failed);
    EXPECT_TRUE(r.BodyTooLarge);
    EXPECT_EQ(r.ErrorMessage, "the reply's body is larger than 1048576 bytes");
    // Size alone would not show that the partial body was let go, since a cleared string may keep
    // its buffer. The capacity of a fresh string means that no large buffer is still held.
    EXPECT_EQ(r.Body.capacity(), std::string().capacity());
  }

  // A sink takes a body of any size: a download to a file is bounded by the disk.
  FakeHttpServer server;
  server.On("/big", FakeReply::Bytes(std::string(4 * kCap, 'b')));
  THttpClient sinking;
  sinking.SetMaxBodySize(static_cast<std::int64_t>(kCap));
  std::size_t sunk = 0;
  // The same limit of 1 MiB is set, yet 4 MiB must pass through here and the request must
  // complete: the limit applies to bodies the client stores itself.
  sinking.SetSink([&](const char*, std::size_t aSize) {
    sunk += aSize;
    return true;
  });
  EXPECT_EQ(sinking.Get(server.Url("/big")).Outcome, THttpOutcome::Completed);
  EXPECT_EQ(sunk, 4 * kCap);
}

// The transport's own limits: 32 MiB for replies read as JSON or text,
// 64 MiB for downloads kept in memory; past them one attempt fails with
// ecHttpQueryError and one log line.
class ServerAccessLimitsTest : public LogFixture {};

// The three sizes sit around the two limits: 32 MiB + 1 is too much for a query but fine for a
// download, and 64 MiB + 1 is too much for a download as well.
TEST_F(ServerAccessLimitsTest, RepliesAndDownloadsHaveTheirOwnLimits) {
  static_assert(TServerAccess::MaxReplySize == 32 << 20);
  static_assert(TServerAccess::MaxDownloadSize == 64 << 20);
  const auto replyCap = static_cast<std::size_t>(TServerAccess::MaxReplySize);
  const auto downloadCap = static_cast<std::size_t>(TServerAccess::MaxDownloadSize);
  FakeHttpServer server;
  server.On("/api/big.action", FakeReply::Json(std::string(replyCap + 1, ' ')));
  // Chunked framing announces no total, so this download has to be stopped while its pieces of 1
  // MiB arrive.
  server.On("/files/over", FakeReply::Bytes(std::string(downloadCap + 1, 'd'))
                               .Streamed(FakeReply::Framing::Chunked, 1 << 20, 0ms));
  server.On("/files/fits", FakeReply::Bytes(std::string(replyCap + 1, 'd')));
  TLog::Start({"Orvane", "-LogToMode:File", "-LogOutLevel:Debug"});
  TServerAccess access;

  Ref<IError> error;
  EXPECT_FALSE(access.HttpQueryOnce(server.Url("/api/big.action"), {}, 20, false, &error));
  EXPECT_EQ(CodeOf(error), ecHttpQueryError);
  // Cleared so that the next check cannot pass on the code left by the query above.
  error = nullptr;
  EXPECT_FALSE(access.Download(server.Url("/files/over"), 20, &error));
  EXPECT_EQ(CodeOf(error), ecHttpQueryError);
  // Beyond the reply limit, within the download limit.
  auto fits = access.Download(server.Url("/files/fits"), 20);
  ASSERT_TRUE(fits);
  EXPECT_EQ(fits->Stream()->view().size(), replyCap + 1);
  TLog::Stop();

  // Logging has been stopped by now, so both paths are searched in one finished text.
  std::string text = LogText();
  for (const char* path : {"/api/big.action", "/files/over"}) {
    std::string line = server.Url(path) + " -> reply too large (";
    auto at = text.find(line);
    EXPECT_NE(at, std::string::npos) << text;
    // The second search starts one character after the first hit, so it finds only a repetition. A
    // refusal that was retried, or logged at two levels, would fail here.
    EXPECT_EQ(text.find(line, at + 1), std::string::npos) << text;
  }
}

// Whatever a callback raises stays inside the client: the request fails and
// the caller goes on.
TEST(HttpLimits, ExceptionsFromCallbacksStopTheRequestAndGoNoFurther) {
  FakeHttpServer server;
  server.On("/data", FakeReply::Bytes(std::string(200'000, 'd')));
  server.On("/up", FakeReply::Json("{}"));
  // Arm installs the callback that throws. Upload chooses the direction, because a progress
  // callback sees sent bytes grow only when there is a body to send.
  struct Case {
    const char* Name;
    std::function<void(THttpClient&)> Arm;
    bool Upload;
  } cases[] = {
      {"sink runs out of memory",
       [](THttpClient& c) {
         // The return type is written out because a lambda that only throws would otherwise be
         // deduced to return void, not the bool a sink gives.
         c.SetSink([](const char*, std::size_t) -> bool { throw std::bad_alloc(); });
       },
       false},
      {"sink raises something else",
       [](THttpClient& c) { c.SetSink([](const char*, std::size_t) -> bool { throw 42; }); },
       false},
      {"progress raises while receiving",
       [](THttpClient& c) {
         c.SetProgress([](const THttpProgress& p) -> bool {
           // Waits for the first received bytes, so the exception is raised in the middle of the
           // reply and not by an earlier report that still shows 0.
           if (p.Received > 0) throw std::runtime_error("disk full");
           return true;
         });
       },
       false},
      {"progress raises while sending",
       [](THttpClient& c) {
         c.SetProgress([](const THttpProgress& p) -> bool {
           if (p.Sent > 0) throw std::runtime_error("disk full");
           return true;
         });
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    THttpClient client;
    c.Arm(client);
    THttpResponse r;
    if (c.Upload) {
      THttpFormPart part;
      part.Name = "file";
      part.FileName = "a.bin";
      part.Data = std::string(200'000, 'u');
      r = client.PostMultipart(server.Url("/up"), {part});
    } else {
      r = client.Get(server.Url("/data"));
    }
    EXPECT_EQ(r.Outcome, THttpOutcome::Failed);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test; the rest of the message is left open.
    EXPECT_EQ(r.ErrorMessage.rfind("the request was stopped by an exception", 0), 0u)
        << r.ErrorMessage;
  }

  // A stream that raises while its part is read.
  struct TBadBuffer : std::streambuf {
    // Called as soon as the stream needs its first character, since the buffer never holds any.
    int_type underflow() override { throw std::runtime_error("device gone"); }
  } bad;
  std::istream raising(&bad);
  // Without this the istream would swallow the exception from underflow() and only set badbit.
  // With it the exception is thrown on to whoever reads the stream, which here is the client.
  raising.exceptions(std::ios::badbit);
  THttpFormPart part;
  part.Name = "file";
  part.FileName = "a.bin";
  part.Stream = &raising;
  THttpClient client;
  THttpResponse r = client.PostMultipart(server.Url("/up"), {part});
  EXPECT_EQ(r.Outcome, THttpOutcome::Failed);
  // A failing source has a message of its own, unlike the exceptions from sinks and progress
  // callbacks above.
  EXPECT_EQ(r.ErrorMessage, "cannot read the content to upload");
}

// Each of these would end a line of the request's head early; nothing may
// reach the server, not even a connection.
TEST(HttpLimits, LineBreaksAndNulsInTheHeadAreRefusedBeforeAnythingIsSent) {
  using namespace std::string_literals;
  FakeHttpServer server;
  server.On("/act", FakeReply::Json("{}"));
  // The cases for multipart parts capture this helper by reference, so it has to outlive the
  // table.
  auto part = [](std::string aName, std::string aFileName, std::string aType = {}) {
    THttpFormPart p;
    p.Name = std::move(aName);
    p.FileName = std::move(aFileName);
    p.ContentType = std::move(aType);
    p.Data = "x";
    return p;
  };
  // Send both sets up the client and makes the request, so a case passes whether the bad text is
  // refused by the setter's effect or by the request itself; only the response is checked.
  struct Case {
    const char* Name;
    std::function<THttpResponse(THttpClient&, const std::string&)> Send;
  } cases[] = {
      {"header value with CR LF",
       [](THttpClient& c, const std::string& u) {
         c.SetHeader("X-Note", "a\r\nX-Injected: 1");
         return c.Get(u);
       }},
      {"header value with LF",
       [](THttpClient& c, const std::string& u) {
         c.SetHeader("X-Note", "a\nX-Injected: 1");
         return c.Get(u);
       }},
      {"header value with NUL",
       [](THttpClient& c, const std::string& u) {
         // The s suffix keeps all three characters. As a plain literal the text would end at the
         // NUL, the header would be a harmless "a", and the case would test nothing.
         c.SetHeader("X-Note", "a\0b"s);
         return c.Get(u);
       }},
      {"header name with CR LF",
       [](THttpClient& c, const std::string& u) {
         c.SetHeader("X-Injected: 1\r\nX-Note", "a");
         return c.Get(u);
       }},
      {"header name with a colon",
       [](THttpClient& c, const std::string& u) {
         // A colon ends the name in a header line, so this one would be read as a Host header.
         c.SetHeader("Host: elsewhere.example", "a");
         return c.Get(u);
       }},
      {"empty header name",
       [](THttpClient& c, const std::string& u) {
         c.SetHeader("", "a");
         return c.Get(u);
       }},
      {"user agent with CR LF",
       [](THttpClient& c, const std::string& u) {
         c.SetUserAgent("Agent\r\nX-Injected: 1");
         return c.Get(u);
       }},
      {"user agent with NUL",
       [](THttpClient& c, const std::string& u) {
         c.SetUserAgent("Agent\0more"s);
         return c.Get(u);
       }},
      {"content type with LF",
       [](THttpClient& c, const std::string& u) {
         return c.Post(u, "a=1", "text/plain\nX-Injected: 1");
       }},
      {"part name with CR LF",
       [&](THttpClient& c, const std::string& u) {
         return c.PostMultipart(u, {part("file\r\nX-Injected: 1", "a.txt")});
       }},
      {"part file name with NUL",
       [&](THttpClient& c, const std::string& u) {
         // A receiver that stops at the NUL would see "good.txt", one that does not would see the
         // longer name.
         return c.PostMultipart(u, {part("file", "good.txt\0.exe"s)});
       }},
      {"part content type with LF",
       [&](THttpClient& c, const std::string& u) {
         return c.PostMultipart(u, {part("file", "a.txt", "text/plain\nX-Injected: 1")});
       }},
      {"URL with CR LF",
       [](THttpClient& c, const std::string& u) { return c.Get(u + "?a=1\r\nX-Injected: 1"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    THttpClient client;
    THttpResponse r = c.Send(client, server.Url("/act"));
    EXPECT_EQ(r.Outcome, THttpOutcome::Failed);
    EXPECT_FALSE(r.ErrorMessage.empty());
  }
  // The server outlives the loop, so this one count covers every case: a connection opened by any
  // of them would show here.
  EXPECT_EQ(server.Connections(), 0u);

  // The transport says so as a query error; a local file name with a line
  // break is refused the same way.
  TServerAccess access;
  access.SetActionUrl(server.Url(""));
  std::stringstream content("x");
  Ref<IError> error;
  EXPECT_FALSE(access.Upload(server.Url("/act"), "a\r\nb.txt", content, 20, &error));
  EXPECT_EQ(CodeOf(error), ecHttpQueryError);
  TempDir dir;
  // The file really exists, so the refusal below cannot be put down to a missing file.
  WriteFile(dir / "line\nbreak.txt", "x");
  EXPECT_FALSE(access.JsonUpload("act", "", dir / "line\nbreak.txt", 20));
  EXPECT_EQ(server.Connections(), 0u);

  // Texts without them go out as they are.
  THttpClient fine;
  // The tab is the counterexample: it is a control character too, but it does not end a header
  // line, so it must arrive unchanged.
  fine.SetHeader("X-Note", "a b\tc");
  ASSERT_EQ(fine.Get(server.Url("/act")).Outcome, THttpOutcome::Completed);
  EXPECT_EQ(server.Requests("/act").at(0).Header("X-Note"), "a b\tc");
}
