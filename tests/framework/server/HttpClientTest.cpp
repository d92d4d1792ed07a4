/*
 * Sends real requests to small local servers and checks both what arrived there and what the
 * client reports back. A response carries an outcome apart from its HTTP status: a 404 is a
 * completed exchange, while a refused connection, a forbidden scheme or a bad certificate is a
 * failure, and time-outs and cancels have outcomes of their own. A sink set on the client takes
 * the body piece by piece, and a progress callback sees the counts; either can end the transfer by
 * returning false. Tests that need to act in the middle of a request run it or the canceller on a
 * second thread and wait for a signal from the server.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <atomic>
#include <cstdio>
#include <future>
#include <sstream>
#include <thread>

#include "framework/core/ManualClock.h"
#include "framework/server/HttpClient.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/RawRequestCapture.h"
#include "tests/support/TestEnv.h"

using namespace vostra;
using namespace orvane::test;
using namespace std::chrono_literals;

namespace {

// The letters step by 7 modulo 26: a, h, o, v, c and so on. Since 7 and 26 share no factor, the
// run repeats after 26 letters, so a lost or shifted piece of another length changes the text.
std::string Pattern(size_t aSize) {
  std::string s(aSize, '\0');
  for (size_t i = 0; i < aSize; ++i) s[i] = static_cast<char>('a' + i * 7 % 26);
  return s;
}

}  // namespace

TEST(HttpClient, GetGivesStatusReasonHeadersAndBodyAndSendsTheSetHeaders) {
  FakeHttpServer server;
  // The route is registered without a query; the request below adds "?q=1", which the server
  // reports separately.
  server.On("/info", FakeReply::Json(R"({"a":1})", 201).WithHeader("X-Reply", "yes"));
  THttpClient client;
  client.SetUserAgent("TestAgent/2");
  client.SetHeader("Cache-Control", "no-cache");
  client.SetHeader("cache-control", "max-age=0");  // same name: replaced

  THttpResponse r = client.Get(server.Url("/info?q=1"));

  ASSERT_EQ(r.Outcome, THttpOutcome::Completed) << r.ErrorMessage;
  EXPECT_EQ(r.Status, 201);
  EXPECT_EQ(r.StatusText, "Created");
  // The server sent "X-Reply", so this lookup has to ignore case.
  EXPECT_EQ(r.Header("x-reply"), "yes");
  EXPECT_EQ(r.Body, R"({"a":1})");
  ASSERT_EQ(server.Count("/info"), 1u);
  FakeRequest seen = server.Requests("/info")[0];
  EXPECT_EQ(seen.Method, "GET");
  EXPECT_EQ(seen.Query, "q=1");
  EXPECT_EQ(seen.Header("User-Agent"), "TestAgent/2");
  EXPECT_EQ(seen.Header("Cache-Control"), "max-age=0");
}

TEST(HttpClient, ErrorStatusesAreRepliesWithTheirReasonPhrase) {
  FakeHttpServer server;
  server.On("/gone", FakeReply::Text(404, "nothing here"));
  // A status without a body text still has to yield its reason phrase.
  server.On("/down", FakeReply::Text(503));
  THttpClient client;
  THttpResponse notFound = client.Get(server.Url("/gone"));
  EXPECT_EQ(notFound.Outcome, THttpOutcome::Completed);
  EXPECT_EQ(notFound.Status, 404);
  EXPECT_EQ(notFound.StatusText, "Not Found");
  EXPECT_EQ(notFound.Body, "nothing here");
  THttpResponse down = client.Get(server.Url("/down"));
  EXPECT_EQ(down.Status, 503);
  EXPECT_EQ(down.StatusText, "Service Unavailable");
}

TEST(HttpClient, PostSendsTheBodyAsItStandsWithItsContentType) {
  FakeHttpServer server;
  server.On("/act", FakeReply::Json("{}"));
  THttpClient client;
  // An empty body, one whose percent signs must not be encoded again, and one of 3 MiB, far more
  // than a single write is likely to take.
  for (std::string body : {std::string(), std::string("a=1&b=%E4%B8%AD"), Pattern(3 << 20)}) {
    THttpResponse r = client.Post(server.Url("/act"), body, "application/x-www-form-urlencoded");
    ASSERT_EQ(r.Outcome, THttpOutcome::Completed) << r.ErrorMessage;
    // The server keeps the requests of earlier rounds, so the last one belongs to this round.
    FakeRequest seen = server.Requests().back();
    EXPECT_EQ(seen.Method, "POST");
    EXPECT_EQ(seen.Body, body);
    EXPECT_EQ(seen.Header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(seen.Header("Content-Length"), std::to_string(body.size()));
    // For large bodies an HTTP library may add "Expect: 100-continue" and pause for an interim
    // reply; the 3 MiB round would show it.
    EXPECT_FALSE(seen.HasHeader("Expect"));
  }
}

TEST(HttpClient, MultipartPartCarriesItsTransferEncoding) {
  // The request is captured as raw text so that the header lines of the parts can be compared
  // exactly, line ends included.
  RawRequestCapture capture(RawRequestCapture::JsonReply("{}"));
  std::vector<THttpFormPart> parts(2);
  parts[0].Name = "email_title";
  // The percent signs are plain data here and must arrive undecoded.
  parts[0].Data = "%E8%AF%A2 a";
  parts[0].TransferEncoding = "7bit";
  // This part sets no transfer encoding, and the check below makes sure that no such header is
  // invented for it.
  parts[1].Name = "plain";
  parts[1].Data = "x";

  THttpClient client;
  THttpResponse r = client.PostMultipart(capture.Url("/send"), parts);

  ASSERT_EQ(r.Outcome, THttpOutcome::Completed) << r.ErrorMessage;
  ASSERT_EQ(capture.Requests().size(), 1u);
  auto seen = RawRequestCapture::MultipartParts(capture.Requests()[0]);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_NE(seen[0].Headers.find("Content-Disposition: form-data; name=\"email_title\"\r\n"),
            std::string::npos)
      << seen[0].Headers;
  EXPECT_NE(seen[0].Headers.find("Content-Transfer-Encoding: 7bit\r\n"), std::string::npos)
      << seen[0].Headers;
  EXPECT_EQ(seen[0].Content, "%E8%AF%A2 a");
  EXPECT_EQ(seen[1].Headers.find("Content-Transfer-Encoding"), std::string::npos);
  EXPECT_EQ(seen[1].Content, "x");
}

TEST(HttpClient, MultipartRefusesUnknownEncodingsAndEightBitDataUnderSevenBit) {
  RawRequestCapture capture(RawRequestCapture::JsonReply("{}"));
  THttpFormPart part;
  part.Name = "a";
  part.Data = "plain";
  part.TransferEncoding = "rot13";
  THttpClient client;
  THttpResponse r = client.PostMultipart(capture.Url("/send"), {part});
  EXPECT_EQ(r.Outcome, THttpOutcome::Failed);
  EXPECT_TRUE(capture.Requests().empty()) << "nothing goes out for an unknown encoding";

  part.TransferEncoding = "7bit";
  // In UTF-8 these characters consist of bytes above 127, which "7bit" does not allow. The name of
  // the encoding is valid this time, so the data alone must cause the failure.
  part.Data = "询盘";
  r = client.PostMultipart(capture.Url("/send"), {part});
  EXPECT_EQ(r.Outcome, THttpOutcome::Failed);
  // No reply was received, so there is no status to report.
  EXPECT_EQ(r.Status, 0);
}

TEST(HttpClient, MultipartSendsDataStreamAndFilePartsWithProgress) {
  FakeHttpServer server;
  server.On("/up", FakeReply::Json(R"({"fileID":"7"})"));
  TempDir dir;
  const std::string fileContent = Pattern(200'000);
  WriteFile(dir / "report.pdf", fileContent);
  std::stringstream stream;
  stream << "skip:"
         << "stream content";
  stream.seekg(5);  // parts are read from where the stream stands

  std::vector<THttpFormPart> parts(3);
  parts[0].Name = "folder";
  parts[0].Data = "mail";
  parts[1].Name = "file";
  parts[1].FileName = "中文 名.txt";
  parts[1].ContentType = "text/plain";
  // The part holds a plain pointer, so the stream has to stay alive until the request has
  // finished.
  parts[1].Stream = &stream;
  parts[2].Name = "attach";
  // No file name is given, so the last element of the path, "report.pdf", is sent as the name.
  parts[2].FilePath = dir / "report.pdf";

  THttpProgress last;
  THttpClient client;
  client.SetProgress([&](const THttpProgress& p) {
    last = p;
    // True lets the transfer go on; false would cancel it.
    return true;
  });
  THttpResponse r = client.PostMultipart(server.Url("/up"), parts);

  ASSERT_EQ(r.Outcome, THttpOutcome::Completed) << r.ErrorMessage;
  EXPECT_EQ(r.Body, R"({"fileID":"7"})");
  FakeRequest seen = server.Requests("/up").at(0);
  // Searching backwards from position 0 can match just at the start, so a result of 0 means that
  // the header begins with this text. The boundary after it is not fixed.
  EXPECT_EQ(seen.Header("Content-Type").rfind("multipart/form-data; boundary=", 0), 0u);
  ASSERT_EQ(seen.Parts.size(), 3u);
  EXPECT_EQ(seen.Parts[0].Name, "folder");
  // A part made from plain data must not look like an uploaded file.
  EXPECT_EQ(seen.Parts[0].FileName, "");
  EXPECT_EQ(seen.Parts[0].Content, "mail");
  EXPECT_EQ(seen.Parts[1].Name, "file");
  EXPECT_EQ(seen.Parts[1].FileName, "中文 名.txt");
  EXPECT_EQ(seen.Parts[1].ContentType, "text/plain");
  EXPECT_EQ(seen.Parts[1].Content, "stream content");
  EXPECT_EQ(seen.Parts[2].FileName, "report.pdf");
  EXPECT_EQ(seen.Parts[2].Content, fileContent);
  // The total counts the boundaries, the part headers and the other two parts as well, so it
  // exceeds the 200,000 bytes of the file.
  EXPECT_GT(last.SendTotal, static_cast<std::int64_t>(fileContent.size()));
  EXPECT_EQ(last.Sent, last.SendTotal);
}

// A long download: pieces go to the sink in order, with 64-bit counts and
// the announced total (-1 when the server announces none).
TEST(HttpClient, DownloadStreamsToTheSinkWithProgress) {
  const std::string body = Pattern(300'000);
  // Just the first framing announces a length. Chunked replies and replies that end with the
  // connection leave the total unknown, but the bytes received must still add up.
  struct Case {
    FakeReply::Framing Frame;
    std::int64_t Total;
  } cases[] = {{FakeReply::Framing::Length, static_cast<std::int64_t>(body.size())},
               {FakeReply::Framing::Chunked, -1},
               {FakeReply::Framing::UntilClose, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Frame));
    FakeHttpServer server;
    server.On("/setup.exe", FakeReply::Bytes(body).Streamed(c.Frame, 64 * 1024, 5ms));
    std::string sunk;
    std::vector<THttpProgress> reports;
    THttpClient client;
    // The pointer is used during the call and its bytes are copied at once, so the sink does not
    // rely on the buffer afterwards.
    client.SetSink([&](const char* aData, size_t aSize) {
      sunk.append(aData, aSize);
      return true;
    });
    client.SetProgress([&](const THttpProgress& p) {
      reports.push_back(p);
      return true;
    });
    THttpResponse r = client.Get(server.Url("/setup.exe"));
    ASSERT_EQ(r.Outcome, THttpOutcome::Completed) << r.ErrorMessage;
    EXPECT_EQ(r.Status, 200);
    // With a sink set the body goes there alone, so a long download is not also gathered in
    // memory.
    EXPECT_TRUE(r.Body.empty());
    EXPECT_EQ(sunk, body);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().Received, static_cast<std::int64_t>(body.size()));
    // Equal counts are allowed, since a report may come without new data; a count that falls is
    // not.
    for (size_t i = 1; i < reports.size(); ++i)
      EXPECT_GE(reports[i].Received, reports[i - 1].Received);
    EXPECT_EQ(reports.back().ReceiveTotal, c.Total);
  }
}

// The read time-out runs on the process's clock: a manual clock decides when
// a silent server has been silent too long, and no test waits for it.
TEST(HttpClient, ReadTimeOutCountsTimeWithoutData) {
  TManualClock clock;
  // Put in place before the client exists and kept to the end of the test, so both requests are
  // timed by the manual clock.
  TCurrentClockScope useClock(clock);
  FakeHttpServer server;
  // Two signals in opposite directions: "arrived" tells the test that the request is with the
  // server, and "release" lets the server's handler go on.
  std::promise<void> arrived;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  server.OnCall("/stall", [&arrived, released](const FakeRequest&) {
    arrived.set_value();
    // This limit runs on real time and keeps a failed test from blocking the server for ever.
    released.wait_for(60s);
    return FakeReply::Json("{}");
  });
  server.On("/slow",
            FakeReply::Bytes(Pattern(6000)).Streamed(FakeReply::Framing::Chunked, 1000, 10ms));
  THttpClient client;
  client.SetReadTimeOut(30s);

  // Get blocks until it has an outcome, so it runs on another thread while this one moves the
  // clock.
  auto stalled = std::async(std::launch::async, [&] { return client.Get(server.Url("/stall")); });
  arrived.get_future().wait();
  // The request has to be still waiting before the clock moves, or the time-out would prove
  // nothing.
  EXPECT_EQ(stalled.wait_for(0s), std::future_status::timeout);
  // Exactly the time-out set above, so reaching the limit must be enough without going past it.
  clock.Advance(30s);
  // Bounded only so that a client on another clock fails rather than hangs.
  ASSERT_EQ(stalled.wait_for(10s), std::future_status::ready);
  const THttpResponse r = stalled.get();
  // Done after the outcome is in hand, so a late answer cannot be mistaken for it. The handler is
  // then free and does not sit out its 60 seconds.
  release.set_value();
  EXPECT_EQ(r.Outcome, THttpOutcome::ReadTimeOut) << r.ErrorMessage;
  EXPECT_TRUE(r.IsTimeOut());

  // Each piece comes 20 s later on the clock: far longer than the time-out
  // in total, never silent that long.
  std::size_t received = 0;
  const auto start = clock.SteadyNow();
  client.SetSink([&](const char*, std::size_t aSize) {
    received += aSize;
    // Time moves just when data is delivered, so the silence between two deliveries is 20 s at
    // most, below the limit of 30 s.
    clock.Advance(20s);
    return true;
  });
  // The same client is used again: a time-out, unlike a cancel, does not end its use.
  const THttpResponse slow = client.Get(server.Url("/slow"));
  EXPECT_EQ(slow.Outcome, THttpOutcome::Completed) << slow.ErrorMessage;
  EXPECT_EQ(received, 6000u);
  // Six separate pieces would add up to 120 s. Two deliveries already make 40 s, so the check also
  // holds if some pieces arrive joined.
  EXPECT_GT(clock.SteadyNow() - start, 30s);
}

TEST(HttpClient, CancelFromAnotherThreadOrByTheProgressAnswer) {
  FakeHttpServer server;
  // The server says when the request has arrived: the cancel comes while the
  // transfer runs, not before it started.
  std::atomic<bool> arrived{false};
  server.OnCall("/stall", [&](const FakeRequest&) {
    arrived = true;
    // Wakes the canceller, which waits on this same flag; setting the value alone need not end an
    // atomic wait.
    arrived.notify_all();
    return FakeReply::Json("{}").WithDelay(3s);
  });
  server.On("/big",
            FakeReply::Bytes(Pattern(100'000)).Streamed(FakeReply::Framing::Length, 1000, 20ms));

  THttpClient client;
  std::thread canceller([&] {
    // Returns as soon as the flag is no longer false, also when the request arrived before this
    // thread began to wait.
    arrived.wait(false);
    client.Cancel();
  });
  // Cancelled, not answered: the reply would come only after the delay.
  THttpResponse r = client.Get(server.Url("/stall"));
  // Joined before the next request, so the cancel is certain to have been made by then.
  canceller.join();
  EXPECT_EQ(r.Outcome, THttpOutcome::Cancelled);
  EXPECT_FALSE(r.IsTimeOut());
  // A cancelled client stays cancelled.
  EXPECT_EQ(client.Get(server.Url("/big")).Outcome, THttpOutcome::Cancelled);

  THttpClient answering;
  // Reports below 3000 bytes are answered with true. The first one at 3000 or more gives false and
  // ends the transfer well before the 100,000 bytes are through.
  answering.SetProgress([](const THttpProgress& p) { return p.Received < 3000; });
  EXPECT_EQ(answering.Get(server.Url("/big")).Outcome, THttpOutcome::Cancelled);
}

TEST(HttpClient, ConnectionFailuresAreFailedNotTimeOuts) {
  // A port number that was in use a moment ago, but whose server has been destroyed, so a
  // connection to it is refused.
  int port;
  {
    FakeHttpServer gone;
    port = gone.Port();
  }
  THttpClient client;
  THttpResponse refused = client.Get("http://127.0.0.1:" + std::to_string(port) + "/x");
  EXPECT_EQ(refused.Outcome, THttpOutcome::Failed);
  EXPECT_FALSE(refused.ErrorMessage.empty());

  FakeHttpServer server;
  // The connection is dropped before the body is complete, so a partial body must not count as a
  // completed reply.
  server.On("/cut", FakeReply::Drop(Pattern(5000), 1000));
  THttpResponse cut = client.Get(server.Url("/cut"));
  EXPECT_EQ(cut.Outcome, THttpOutcome::Failed);

  THttpClient refusing;
  // A sink that returns false gives Failed, whereas the same answer from the progress callback
  // gives Cancelled. Callers can thus tell a failed write from a wish to stop.
  refusing.SetSink([](const char*, size_t) { return false; });
  server.On("/data", FakeReply::Bytes("abc"));
  EXPECT_EQ(refusing.Get(server.Url("/data")).Outcome, THttpOutcome::Failed);
}

TEST(HttpClient, OnlyHttpAndHttpsAreFetched) {
  FakeHttpServer server;
  // The first request is plain HTTP and allowed; the target of the redirect must pass the same
  // check on the scheme.
  server.On("/to-file", FakeReply::Redirect("file:///etc/passwd"));
  server.On("/to-ftp", FakeReply::Redirect("ftp://127.0.0.1/x", 301));
  THttpClient client;
  for (const char* url :
       {"file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://127.0.0.1/", "not a url"}) {
    THttpResponse r = client.Get(url);
    EXPECT_EQ(r.Outcome, THttpOutcome::Failed) << url;
  }
  for (const char* path : {"/to-file", "/to-ftp"}) {
    THttpResponse r = client.Get(server.Url(path));
    EXPECT_EQ(r.Outcome, THttpOutcome::Failed) << path;
    // Neither the content of the redirect target nor the body of the redirect itself may show up.
    EXPECT_EQ(r.Body, "") << path;
  }
}

TEST(HttpClient, RedirectsAreFollowedWithinTheRules) {
  FakeHttpServer server;
  // A second server listens on another port, and that alone makes it another origin.
  FakeHttpServer other;
  other.On("/there", FakeReply::Json(R"({"other":true})"));
  server.On("/final", FakeReply::Json(R"({"ok":true})"));
  server.On("/moved", FakeReply::Redirect("/final"));
  server.On("/kept", FakeReply::Redirect("/final", 307));
  server.On("/away", FakeReply::Redirect(other.Url("/there")));
  server.On("/loop", FakeReply::Redirect("/loop"));

  std::string sunk;
  THttpClient client;
  client.SetSink([&](const char* aData, size_t aSize) {
    sunk.append(aData, aSize);
    return true;
  });
  // A GET follows a relative redirect; the redirect's own body never reaches the sink.
  THttpResponse get = client.Get(server.Url("/moved"));
  ASSERT_EQ(get.Outcome, THttpOutcome::Completed) << get.ErrorMessage;
  EXPECT_EQ(get.Status, 200);
  // One hop was followed, and the effective URL below names the place where it ended.
  EXPECT_EQ(get.Redirects, 1);
  EXPECT_EQ(get.EffectiveUrl, server.Url("/final"));
  EXPECT_EQ(sunk, R"({"ok":true})");

  // A client without a sink, so that the later checks can read reply bodies from the response.
  THttpClient poster;
  // 302 turns the POST into a GET on the same origin.
  THttpResponse post302 =
      poster.Post(server.Url("/moved"), "a=1", "application/x-www-form-urlencoded");
  ASSERT_EQ(post302.Outcome, THttpOutcome::Completed) << post302.ErrorMessage;
  // The server's record tells which method was used after the redirect; the reply itself would
  // look the same for both.
  EXPECT_EQ(server.Requests("/final").back().Method, "GET");
  // 307 repeats the POST with its body.
  THttpResponse post307 =
      poster.Post(server.Url("/kept"), "a=2", "application/x-www-form-urlencoded");
  ASSERT_EQ(post307.Outcome, THttpOutcome::Completed) << post307.ErrorMessage;
  EXPECT_EQ(server.Requests("/final").back().Method, "POST");
  // A 307 keeps the method, so the body has to be sent a second time.
  EXPECT_EQ(server.Requests("/final").back().Body, "a=2");

  // A POST never leaves its origin; a GET may.
  THttpResponse postAway =
      poster.Post(server.Url("/away"), "secret=1", "application/x-www-form-urlencoded");
  EXPECT_EQ(postAway.Outcome, THttpOutcome::Failed);
  // The other server must not see any request, not even the GET that a 302 would turn the POST
  // into.
  EXPECT_EQ(other.Count("/there"), 0u);
  THttpResponse getAway = poster.Get(server.Url("/away"));
  EXPECT_EQ(getAway.Outcome, THttpOutcome::Completed);
  EXPECT_EQ(getAway.Body, R"({"other":true})");

  // The route points to itself, so the client must give up by its own count and report a failure.
  THttpResponse loop = poster.Get(server.Url("/loop"));
  EXPECT_EQ(loop.Outcome, THttpOutcome::Failed);

  THttpClient notFollowing;
  // With following switched off a redirect is an ordinary completed reply, and the caller reads
  // its Location header.
  notFollowing.SetFollowRedirects(false);
  THttpResponse raw = notFollowing.Get(server.Url("/moved"));
  EXPECT_EQ(raw.Outcome, THttpOutcome::Completed);
  EXPECT_EQ(raw.Status, 302);
  EXPECT_EQ(raw.Header("Location"), "/final");
}

namespace {

// Writes a fresh self-signed certificate for 127.0.0.1 and its key as PEM files.
void WriteSelfSignedCertificate(const std::filesystem::path& aCert,
                                const std::filesystem::path& aKey) {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  X509* cert = X509_new();
  // The field counts from zero, so 2 means an X.509 version 3 certificate.
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
  // Valid from now on for 3600 seconds, so the dates are in order and cannot be the reason for a
  // refusal.
  X509_gmtime_adj(X509_getm_notBefore(cert), 0);
  X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
  X509_set_pubkey(cert, key);
  // This pointer belongs to the certificate: entries added through it change the certificate, and
  // it must not be freed separately.
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  // Issuer and subject are the same name, which together with signing by its own key makes the
  // certificate self-signed.
  X509_set_issuer_name(cert, name);
  // Signing comes last because the signature covers the fields set above; a later change would
  // invalidate it.
  X509_sign(cert, key, EVP_sha256());
  FILE* f = std::fopen(aCert.string().c_str(), "wb");
  PEM_write_X509(f, cert);
  std::fclose(f);
  f = std::fopen(aKey.string().c_str(), "wb");
  // No cipher and no password are given, so the key is written unencrypted and the server can load
  // it without asking.
  PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr);
  std::fclose(f);
  X509_free(cert);
  // The certificate holds its own reference to the key, so both objects are released here.
  EVP_PKEY_free(key);
}

}  // namespace

TEST(HttpClient, HttpsRefusesACertificateItCannotVerify) {
  TempDir dir;
  // The files have to exist before the server is constructed, since it is given their paths.
  WriteSelfSignedCertificate(dir / "cert.pem", dir / "key.pem");
  httplib::SSLServer server((dir / "cert.pem").string().c_str(),
                            (dir / "key.pem").string().c_str());
  ASSERT_TRUE(server.is_valid());
  // Raised on a server thread and read by the test, hence atomic.
  std::atomic<int> served{0};
  server.Get("/", [&](const httplib::Request&, httplib::Response& aRes) {
    ++served;
    aRes.set_content("{}", "application/json");
  });
  // Binding is kept apart from listening so that the port is known before the server thread
  // starts.
  int port = server.bind_to_any_port("127.0.0.1");
  ASSERT_GT(port, 0);
  std::thread listener([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::sleep_for(1ms);

  THttpClient client;
  // The certificate names the very address that is asked for, so an unknown issuer is what remains
  // to object to.
  THttpResponse r = client.Get("https://127.0.0.1:" + std::to_string(port) + "/");
  // Stopping makes listen_after_bind return; without it the join would wait for ever.
  server.stop();
  listener.join();
  EXPECT_EQ(r.Outcome, THttpOutcome::Failed);
  EXPECT_NE(r.ErrorMessage.find("certificate"), std::string::npos) << r.ErrorMessage;
  // The connection must fail during the handshake, before a request has been sent.
  EXPECT_EQ(served.load(), 0);
}

TEST(HttpClient, OriginOfReadsAUrlAsARequestWouldAndKnowsTheLoopbackHosts) {
  struct Case {
    const char* Url;
    const char* Scheme;
    const char* Host;
    const char* Port;
    bool Loopback;
  } cases[] = {
      {"https://Update.Example.com/Orvane/", "https", "update.example.com", "443", false},
      {"http://127.0.0.1:18080/Orvane/", "http", "127.0.0.1", "18080", true},
      {"HTTP://LOCALHOST/x", "http", "localhost", "80", true},
      {"http://[::1]:8080/", "http", "[::1]", "8080", true},
      {"http://127.1/", "http", "127.0.0.1", "80", true},
      {"http://127.255.0.9/", "http", "127.255.0.9", "80", true},
      {"http://user@127.0.0.1/", "http", "127.0.0.1", "80", true},
      {"http://127.0.0.1.example.com/", "http", "127.0.0.1.example.com", "80", false},
      {"http://128.0.0.1/", "http", "128.0.0.1", "80", false},
      {"http://localhost.example.com/", "http", "localhost.example.com", "80", false},
      {"http://10.0.0.1@example.com/", "http", "example.com", "80", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Url);
    const auto origin = vostra::THttpClient::OriginOf(c.Url);
    // Stops here if the URL was not understood, because the lines below read the result through
    // the pointer syntax.
    ASSERT_TRUE(origin);
    EXPECT_EQ(origin->Scheme, c.Scheme);
    EXPECT_EQ(origin->Host, c.Host);
    EXPECT_EQ(origin->Port, c.Port);
    EXPECT_EQ(origin->IsLoopback(), c.Loopback);
  }
  // Text that is no URL, or no text, gives an empty result, so callers must test it before use.
  EXPECT_FALSE(vostra::THttpClient::OriginOf("no url at all"));
  EXPECT_FALSE(vostra::THttpClient::OriginOf(""));
}
