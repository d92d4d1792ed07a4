#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vostra {

// The one HTTP client of the program (libcurl underneath). Every caller that
// talks HTTP goes through it: the business transport, file uploads and
// downloads, the updater.
//
// Rules that hold for every request:
// - only http and https URLs are fetched, and redirects are followed only to
//   http and https;
// - https verifies the peer's certificate and host name;
// - a POST (form or multipart) follows a redirect only when the target keeps
//   the original scheme, host and port;
// - the read time-out counts time without any data, so a long download that
//   keeps moving never times out; it runs on TClock::Current(), so a test's
//   manual clock decides when it is reached.
//
// A client runs one request at a time on the calling thread. Cancel() is the
// only call that may come from another thread.
//
// Connections outlive the client: each thread keeps its open connections
// (and every thread the TLS sessions) for the next request to the same host,
// whichever client makes it, and closes them when the thread ends. A kept
// connection that the server has closed meanwhile is replaced by a fresh one
// within the same request.

using THttpHeaders = std::vector<std::pair<std::string, std::string>>;

enum class THttpOutcome {
  Completed,       // a reply arrived (whatever its status)
  ConnectTimeOut,  // no connection within the connect time-out
  ReadTimeOut,     // connected, then no data for the read time-out
  Cancelled,       // Cancel() or the progress callback stopped it
  Failed,          // anything else: refused, DNS, TLS, protocol, policy, sink
};

// One part of a multipart/form-data body. The content comes from Data, or
// from FilePath when it is set, or from Stream when it is set (read from its
// current position; it must stay alive during the request).
struct THttpFormPart {
  std::string Name;
  std::string FileName;     // empty: a plain field without a file name
  std::string ContentType;  // empty: the client's default
  std::string Data;
  std::filesystem::path FilePath;
  std::istream* Stream = nullptr;
  // The part's Content-Transfer-Encoding, which also encodes the content:
  // "7bit", "8bit", "binary", "base64" or "quoted-printable"; empty: no such
  // header. Any other name fails the request before anything is sent. A
  // "7bit" part stops the request (Failed) at its first byte above 127, so
  // only ASCII content goes out under that name.
  std::string TransferEncoding;
};

// Byte counts of the running request. A total is -1 when it is not known
// (no Content-Length).
struct THttpProgress {
  std::int64_t Received = 0;
  std::int64_t ReceiveTotal = -1;
  std::int64_t Sent = 0;
  std::int64_t SendTotal = -1;
};

struct THttpResponse {
  THttpOutcome Outcome = THttpOutcome::Failed;
  long Status = 0;           // status of the final reply, 0 when none came
  std::string StatusText;    // its reason phrase ("Not Found")
  THttpHeaders Headers;      // headers of the final reply, in order
  std::string Body;          // the body, unless a sink took it
  std::string EffectiveUrl;  // the URL that gave the final reply (may hold a query: do not log)
  std::string ErrorMessage;  // what went wrong when Outcome is not Completed
  int Redirects = 0;
  // Failed because the body would not fit the client's limit (Body is empty).
  bool BodyTooLarge = false;

  bool IsCompleted() const { return Outcome == THttpOutcome::Completed; }
  bool IsTimeOut() const {
    return Outcome == THttpOutcome::ConnectTimeOut || Outcome == THttpOutcome::ReadTimeOut;
  }
  // The first header of that name (case-insensitive), empty when absent.
  std::string Header(std::string_view aName) const;
};

const char* HttpOutcomeName(THttpOutcome aOutcome);

// Where a URL leads, as the client reads it: scheme and host lower-cased,
// the port with the scheme's default filled in.
struct THttpOrigin {
  std::string Scheme;
  std::string Host;
  std::string Port;

  bool operator==(const THttpOrigin&) const = default;
  // The host is this machine by its name or address ("localhost",
  // 127.0.0.0/8, ::1): nothing on the network sees what goes there.
  bool IsLoopback() const;
};

class THttpClient {
 public:
  // Receives the body piece by piece; false stops the request (Failed).
  using TSink = std::function<bool(const char* aData, std::size_t aSize)>;
  // Reports progress; false cancels the request.
  using TProgressProc = std::function<bool(const THttpProgress& aProgress)>;

  static constexpr std::chrono::milliseconds kDefaultConnectTimeOut{60'000};
  static constexpr std::chrono::milliseconds kDefaultReadTimeOut{20'000};
  static constexpr int kDefaultMaxRedirects = 15;
  static constexpr const char* kDefaultUserAgent = "Mozilla/5.0 (compatible; Vostra HTTP)";
  static constexpr std::int64_t DefaultMaxBodySize = std::int64_t{64} << 20;

  THttpClient();
  ~THttpClient();
  THttpClient(const THttpClient&) = delete;
  THttpClient& operator=(const THttpClient&) = delete;

  void SetConnectTimeOut(std::chrono::milliseconds aTimeOut) { FConnectTimeOut = aTimeOut; }
  // Time without data after the connection is up; 0 or less: no limit.
  void SetReadTimeOut(std::chrono::milliseconds aTimeOut) { FReadTimeOut = aTimeOut; }
  // Texts that go into the request's head (the user agent, header names and
  // values, content types, form part names and file names) never hold CR, LF
  // or NUL, and a header name is neither empty nor holds a colon: a request
  // with such a text fails at once and sends nothing.
  void SetUserAgent(std::string aUserAgent) { FUserAgent = std::move(aUserAgent); }
  // Sets a request header, replacing one of the same name.
  void SetHeader(std::string aName, std::string aValue);
  // The largest body collected in THttpResponse::Body. A reply that announces
  // a longer one is refused before its body comes; one that sends more is
  // stopped there. Either fails with BodyTooLarge set. A sink takes bodies of
  // any size.
  void SetMaxBodySize(std::int64_t aMaxBodySize) { FMaxBodySize = aMaxBodySize; }
  void SetFollowRedirects(bool aFollow) { FFollowRedirects = aFollow; }
  void SetMaxRedirects(int aMax) { FMaxRedirects = aMax; }
  // Without a sink the body is collected in THttpResponse::Body. The sink gets
  // the final reply's body whatever its status (check it before keeping the
  // data); bodies of redirects that are followed never reach it. A sink or
  // progress procedure that raises stops the request (Failed); the exception
  // goes no further than the client.
  void SetSink(TSink aSink) { FSink = std::move(aSink); }
  void SetProgress(TProgressProc aProgress) { FProgress = std::move(aProgress); }

  // Cancels the requests of one thread from another, whichever client makes
  // them: while a scope is open on a thread, a request of that thread stops
  // as Cancel() stops it once the scope (or any outer open scope of the
  // thread) is cancelled. Opened and closed on one thread, in nesting order.
  //
  //   THttpClient::TThreadCancelScope scope;  // on the worker
  //   scope.Cancel();                         // from any thread
  class TThreadCancelScope {
   public:
    TThreadCancelScope();
    ~TThreadCancelScope();
    TThreadCancelScope(const TThreadCancelScope&) = delete;
    TThreadCancelScope& operator=(const TThreadCancelScope&) = delete;

    // Safe from any thread.
    void Cancel() { FCancelled.store(true, std::memory_order_release); }
    bool IsCancelled() const { return FCancelled.load(std::memory_order_acquire); }
    // Whether an open scope of the calling thread is cancelled.
    static bool CurrentCancelled();

   private:
    std::atomic<bool> FCancelled{false};
    TThreadCancelScope* FOuter;
  };

  // Stops the running request soon (within about 50 ms) and every later one
  // of this client. Safe from any thread.
  void Cancel() { FCancelled.store(true, std::memory_order_release); }
  // Cancel() was called, or a cancelled scope of the calling thread is open.
  bool IsCancelled() const {
    return FCancelled.load(std::memory_order_acquire) || TThreadCancelScope::CurrentCancelled();
  }

  THttpResponse Get(std::string_view aUrl);
  // A POST of aBody as it stands, with the given Content-Type.
  THttpResponse Post(std::string_view aUrl, std::string aBody, std::string aContentType);
  // A POST of a multipart/form-data body.
  THttpResponse PostMultipart(std::string_view aUrl, std::vector<THttpFormPart> aParts);

  // The origin of aUrl, parsed as a request to it would be; nullopt when
  // it is no URL.
  static std::optional<THttpOrigin> OriginOf(std::string_view aUrl);

 private:
  struct TRequest;
  struct TTransfer;
  THttpResponse Perform(TRequest& aRequest);

  std::chrono::milliseconds FConnectTimeOut = kDefaultConnectTimeOut;
  std::chrono::milliseconds FReadTimeOut = kDefaultReadTimeOut;
  std::string FUserAgent = kDefaultUserAgent;
  THttpHeaders FHeaders;
  bool FFollowRedirects = true;
  int FMaxRedirects = kDefaultMaxRedirects;
  std::int64_t FMaxBodySize = DefaultMaxBodySize;
  TSink FSink;
  TProgressProc FProgress;
  std::atomic<bool> FCancelled{false};
};

}  // namespace vostra
