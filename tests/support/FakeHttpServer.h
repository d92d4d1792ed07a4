#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvane::test {

using FakeHeaders = std::vector<std::pair<std::string, std::string>>;

// One scripted reply of the fake server.
struct FakeReply {
  enum class Framing {
    Length,      // Content-Length announces the body
    Chunked,     // Transfer-Encoding: chunked
    UntilClose,  // no length: the body ends when the connection closes
  };

  int Status = 200;
  std::string ContentType = "application/json; charset=utf-8";
  std::string Body;
  FakeHeaders Headers;
  // Waited before anything of the reply is sent.
  std::chrono::milliseconds Delay{0};
  Framing Frame = Framing::Length;
  // The body goes out in pieces of this size (0: one piece) with a pause
  // before every piece after the first.
  std::size_t ChunkSize = 0;
  std::chrono::milliseconds ChunkPause{0};
  // Status line and headers go out, then the connection is closed after this
  // many body bytes (the announced length stays that of Body).
  std::optional<std::size_t> DropAfter;

  static FakeReply Json(std::string aBody, int aStatus = 200);
  static FakeReply Html(std::string aBody, int aStatus = 200);
  static FakeReply Text(int aStatus, std::string aBody = {});
  static FakeReply Bytes(std::string aBody, std::string aContentType = "application/octet-stream");
  static FakeReply Redirect(std::string aLocation, int aStatus = 302);
  // Announces aBody, sends aAfterBytes of it and closes the connection.
  static FakeReply Drop(std::string aBody, std::size_t aAfterBytes = 0);

  FakeReply& WithDelay(std::chrono::milliseconds aDelay) {
    Delay = aDelay;
    return *this;
  }
  FakeReply& WithHeader(std::string aName, std::string aValue) {
    Headers.emplace_back(std::move(aName), std::move(aValue));
    return *this;
  }
  FakeReply& Streamed(Framing aFrame, std::size_t aChunkSize, std::chrono::milliseconds aPause) {
    Frame = aFrame;
    ChunkSize = aChunkSize;
    ChunkPause = aPause;
    return *this;
  }
};

// One part of a multipart/form-data request.
struct FakePart {
  std::string Name;
  std::string FileName;
  std::string ContentType;
  std::string Content;
};

// What the fake server received.
struct FakeRequest {
  std::string Method;
  std::string Path;   // without the query
  std::string Query;  // raw, without "?"
  // The request target as sent: path, and "?" with the query when there was one
  // (a "?" with nothing after it is kept).
  std::string Target;
  FakeHeaders Headers;
  // The raw body; empty for multipart requests, whose content is in Parts.
  std::string Body;
  // Decoded fields of an application/x-www-form-urlencoded body, in order.
  FakeHeaders Form;
  std::vector<FakePart> Parts;
  std::chrono::steady_clock::time_point Arrived;

  // The first header of that name (case-insensitive); empty when absent.
  std::string Header(std::string_view aName) const;
  bool HasHeader(std::string_view aName) const;
  // Name and content of each multipart part, in order.
  FakeHeaders PartFields() const;
};

// How the fake server treats a connection after a reply.
enum class FakeConnections {
  // Says "Connection: close" and closes after every reply.
  OnePerRequest,
  // Keeps the connection open for further requests, until the client closes
  // it or it lies idle for 5 s. A client that keeps an idle connection holds
  // Stop() until then: make the requests on a thread of their own, whose
  // end closes its connections.
  KeepAlive,
  // Announces keep-alive, but closes a connection as soon as it is idle
  // after a reply, as a server behind a short idle time-out does.
  CloseWhenIdle,
};

// An HTTP server on 127.0.0.1 with a free port, for tests. It listens when
// the constructor returns and stops (interrupting its delays) in Stop() or
// the destructor. Routes are exact paths; an unscripted path answers 404.
class FakeHttpServer {
 public:
  using Responder = std::function<FakeReply(const FakeRequest&)>;

  explicit FakeHttpServer(FakeConnections aConnections = FakeConnections::OnePerRequest);
  ~FakeHttpServer();
  FakeHttpServer(const FakeHttpServer&) = delete;
  FakeHttpServer& operator=(const FakeHttpServer&) = delete;

  void Stop();

  int Port() const;
  // "http://127.0.0.1:<port>"
  std::string BaseUrl() const;
  // BaseUrl() + aPath (aPath starts with "/").
  std::string Url(std::string_view aPath) const;

  // The reply for every request to aPath, once the queued ones are used up.
  void On(std::string aPath, FakeReply aReply);
  // A reply for the next request to aPath; queued replies go out in order.
  void Then(std::string aPath, FakeReply aReply);
  // Replies computed from the request (after the queued ones).
  void OnCall(std::string aPath, Responder aResponder);

  std::vector<FakeRequest> Requests() const;
  std::vector<FakeRequest> Requests(std::string_view aPath) const;
  std::size_t Count(std::string_view aPath) const;

  // Connections accepted so far.
  std::size_t Connections() const;
  // Waits until the server has closed every connection it accepted; false
  // when that takes longer than aLimit.
  bool WaitUntilNoConnection(std::chrono::milliseconds aLimit = std::chrono::seconds(10)) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> FImpl;
};

}  // namespace orvane::test
