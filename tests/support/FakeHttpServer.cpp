/*
 * Runs a cpp-httplib server on a thread of its own and answers its requests from replies scripted
 * per path. A request enters through Plain() or WithReader(), is copied into a FakeRequest, and
 * goes to Answer(), which asks Record() for the reply and turns that into a response, sent whole
 * or in pieces. The library's worker threads and the test's threads share the script, the received
 * requests and the connection counters, all guarded by Impl::Lock. Stop() has to wake the paused
 * replies before it joins the server thread.
 */
#include "tests/support/FakeHttpServer.h"

#include "framework/platform/Socket.h"
#include "framework/server/FormEncoder.h"
#include "tests/support/HttpLibSanitizer.h"
#include "tests/support/WaitUntil.h"

#include <httplib.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace orvane::test {

namespace {

// The four-iterator form of std::equal also compares the lengths, so "Host" does not match
// "Hosts". The casts keep bytes above 127 from reaching tolower as negative values, which would be
// undefined.
bool SameAscii(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

FakeReply FakeReply::Json(std::string aBody, int aStatus) {
  FakeReply r;
  r.Status = aStatus;
  r.Body = std::move(aBody);
  return r;
}

FakeReply FakeReply::Html(std::string aBody, int aStatus) {
  FakeReply r;
  r.Status = aStatus;
  r.ContentType = "text/html; charset=utf-8";
  r.Body = std::move(aBody);
  return r;
}

FakeReply FakeReply::Text(int aStatus, std::string aBody) {
  FakeReply r;
  r.Status = aStatus;
  r.ContentType = "text/plain; charset=utf-8";
  r.Body = std::move(aBody);
  return r;
}

FakeReply FakeReply::Bytes(std::string aBody, std::string aContentType) {
  FakeReply r;
  r.ContentType = std::move(aContentType);
  r.Body = std::move(aBody);
  return r;
}

FakeReply FakeReply::Redirect(std::string aLocation, int aStatus) {
  FakeReply r = Text(aStatus, "moved");
  r.Headers.emplace_back("Location", std::move(aLocation));
  return r;
}

// Setting DropAfter matters even when it is 0: the optional then holds a value, and the connection
// ends before the first body byte. Drop("abcdef", 2) announces 6 bytes and sends "ab".
FakeReply FakeReply::Drop(std::string aBody, std::size_t aAfterBytes) {
  FakeReply r = Bytes(std::move(aBody));
  r.DropAfter = aAfterBytes;
  return r;
}

// An absent header and one with an empty value both give an empty string; HasHeader() tells them
// apart.
std::string FakeRequest::Header(std::string_view aName) const {
  for (const auto& [name, value] : Headers)
    if (SameAscii(name, aName)) return value;
  return {};
}

bool FakeRequest::HasHeader(std::string_view aName) const {
  return std::any_of(Headers.begin(), Headers.end(),
                     [&](const auto& h) { return SameAscii(h.first, aName); });
}

// File parts are included too, but without their file name and content type.
FakeHeaders FakeRequest::PartFields() const {
  FakeHeaders fields;
  for (const auto& part : Parts) fields.emplace_back(part.Name, part.Content);
  return fields;
}

// Lock guards everything from Stopping down to Received. Port needs no lock, as it is set before
// the server thread starts.
struct FakeHttpServer::Impl {
  httplib::Server Server;
  std::thread Thread;
  int Port = -1;

  mutable std::mutex Lock;
  std::condition_variable StopSignal;
  bool Stopping = false;
  // Each accepted connection is one task of the server's queue.
  std::size_t Accepted = 0;
  // Connections handed to the queue and not yet finished, including those still waiting for a free
  // worker thread.
  std::size_t Open = 0;
  mutable std::condition_variable ConnectionClosed;
  std::map<std::string, FakeReply> Defaults;
  std::map<std::string, std::deque<FakeReply>> Queued;
  std::map<std::string, Responder> Responders;
  std::vector<FakeRequest> Received;

  // Waits aTime unless the server stops first; false when it stops.
  bool Pause(std::chrono::milliseconds aTime) {
    std::unique_lock lock(Lock);
    // wait_for returns the predicate's value, so the negation makes a full wait true and a stop
    // false. Once Stopping is set, later calls return false without waiting. The lock is released
    // during the wait, so other connections go on meanwhile.
    return !StopSignal.wait_for(lock, aTime, [this] { return Stopping; });
  }

  // Notes the request, then picks its reply: first a queued one, then the path's responder, then
  // its default, then a 404. With Then(X), Then(Y) and On(Z) for one path, four requests get X, Y,
  // Z, Z. As noting comes first, a test can see a request in Requests() while its reply is still
  // delayed.
  FakeReply Record(const FakeRequest& aRequest) {
    Responder responder;
    {
      std::lock_guard lock(Lock);
      Received.push_back(aRequest);
      const std::string& path = aRequest.Path;
      // A queue that has been used up stays in the map, so finding the path is not enough.
      if (auto q = Queued.find(path); q != Queued.end() && !q->second.empty()) {
        FakeReply reply = std::move(q->second.front());
        q->second.pop_front();
        return reply;
      }
      if (auto r = Responders.find(path); r != Responders.end()) {
        // Copied, so that an OnCall() for the same path can replace the stored responder while
        // this one runs without the lock.
        responder = r->second;
      } else {
        if (auto d = Defaults.find(path); d != Defaults.end()) return d->second;
        return FakeReply::Text(404, "no route");
      }
    }
    // Outside the lock: a responder may script the server itself.
    return responder(aRequest);
  }

  static FakeRequest Describe(const httplib::Request& aReq) {
    FakeRequest r;
    r.Arrived = std::chrono::steady_clock::now();
    r.Method = aReq.method;
    r.Path = aReq.path;
    r.Target = aReq.target;
    // For "/a?x=1" the query is "x=1". For "/a?" it is empty, as it is for "/a"; only Target shows
    // the difference.
    if (size_t q = aReq.target.find('?'); q != std::string::npos)
      r.Query = aReq.target.substr(q + 1);
    // The headers come in the order of the library's container, which need not be the order in
    // which they were sent.
    for (const auto& [name, value] : aReq.headers) r.Headers.emplace_back(name, value);
    return r;
  }

  void Answer(const FakeRequest& aRequest, httplib::Response& aRes) {
    // Shared, because the library calls the content provider after this method has returned; the
    // lambdas below keep the reply alive until then.
    auto reply = std::make_shared<FakeReply>(Record(aRequest));
    // A stop during the delay answers 503 in place of the scripted reply, so that Stop() need not
    // wait the delay out.
    if (reply->Delay.count() > 0 && !Pause(reply->Delay)) {
      aRes.status = 503;
      return;
    }
    aRes.status = reply->Status;
    for (const auto& [name, value] : reply->Headers) aRes.set_header(name, value);

    // DropAfter is tested for holding a value, not for being non-zero, so dropping after 0 bytes
    // also takes the provider path.
    const bool plain =
        reply->Frame == FakeReply::Framing::Length && reply->ChunkSize == 0 && !reply->DropAfter;
    if (plain) {
      aRes.set_content(reply->Body, reply->ContentType);
      return;
    }
    // The body goes out piece by piece from a provider that can pause and drop.
    auto piece = [this, reply](size_t aOffset, httplib::DataSink& aSink) {
      const std::string& body = reply->Body;
      size_t limit = reply->DropAfter ? std::min(*reply->DropAfter, body.size()) : body.size();
      if (aOffset >= limit) return false;  // only reached when dropping
      if (aOffset > 0 && reply->ChunkPause.count() > 0 && !Pause(reply->ChunkPause)) return false;
      size_t size =
          reply->ChunkSize ? std::min(reply->ChunkSize, limit - aOffset) : limit - aOffset;
      return aSink.write(body.data() + aOffset, size);
    };
    switch (reply->Frame) {
      case FakeReply::Framing::Length:
        // Announces the size of the whole body, not the drop limit, so a client can tell that a
        // dropped body is short.
        aRes.set_content_provider(reply->Body.size(), reply->ContentType,
                                  [piece](size_t aOffset, size_t, httplib::DataSink& aSink) {
                                    return piece(aOffset, aSink);
                                  });
        break;
      case FakeReply::Framing::Chunked:
      case FakeReply::Framing::UntilClose: {
        auto provider = [piece, reply](size_t aOffset, httplib::DataSink& aSink) {
          // With DropAfter set, done() is not called, even when the limit lies beyond the body. A
          // chunked reply then ends without its closing chunk and stays recognisably incomplete.
          if (!reply->DropAfter && aOffset >= reply->Body.size()) {
            aSink.done();
            return true;
          }
          return piece(aOffset, aSink);
        };
        if (reply->Frame == FakeReply::Framing::Chunked) {
          aRes.set_chunked_content_provider(reply->ContentType, provider);
        } else {
          aRes.set_content_provider(reply->ContentType, provider);
        }
        break;
      }
    }
  }

  void Plain(const httplib::Request& aReq, httplib::Response& aRes) {
    FakeRequest r = Describe(aReq);
    r.Body = aReq.body;
    // The form type is 33 characters long, so cutting there ignores parameters such as ";
    // charset=utf-8".
    if (SameAscii(r.Header("Content-Type").substr(0, 33), "application/x-www-form-urlencoded"))
      r.Form = vostra::FormDecode(r.Body);
    Answer(r, aRes);
  }

  // The library leaves the body to this handler, which must read it before answering. Describe()
  // runs first, so Arrived is the time before the body was read here.
  void WithReader(const httplib::Request& aReq, httplib::Response& aRes,
                  const httplib::ContentReader& aReader) {
    FakeRequest r = Describe(aReq);
    if (aReq.is_multipart_form_data()) {
      aReader(
          [&](const httplib::MultipartFormData& aPart) {
            r.Parts.push_back({aPart.name, aPart.filename, aPart.content_type, {}});
            return true;
          },
          [&](const char* aData, size_t aSize) {
            // A part's content may come in several calls, each belonging to the part announced
            // last, hence the append to the last element.
            r.Parts.back().Content.append(aData, aSize);
            return true;
          });
    } else {
      aReader([&](const char* aData, size_t aSize) {
        r.Body.append(aData, aSize);
        return true;
      });
      if (SameAscii(r.Header("Content-Type").substr(0, 33), "application/x-www-form-urlencoded"))
        r.Form = vostra::FormDecode(r.Body);
    }
    Answer(r, aRes);
  }
};

namespace {

// The server's task queue, counting the connections it serves.
class CountingQueue : public httplib::TaskQueue {
 public:
  CountingQueue(std::size_t aThreads, std::mutex& aLock, std::size_t& aAccepted, std::size_t& aOpen,
                std::condition_variable& aClosed)
      : FPool(aThreads), FLock(aLock), FAccepted(aAccepted), FOpen(aOpen), FClosed(aClosed) {}

  void enqueue(std::function<void()> aConnection) override {
    {
      // Counted before the pool gets the task. Otherwise a fast worker could decrement Open first
      // and wrap the unsigned counter below zero.
      std::lock_guard lock(FLock);
      ++FAccepted;
      ++FOpen;
    }
    FPool.enqueue([this, connection = std::move(aConnection)] {
      connection();  // serves the connection's requests, then closes it
      {
        std::lock_guard lock(FLock);
        --FOpen;
      }
      FClosed.notify_all();
    });
  }
  void shutdown() override { FPool.shutdown(); }

 private:
  httplib::ThreadPool FPool;
  std::mutex& FLock;
  std::size_t& FAccepted;
  std::size_t& FOpen;
  std::condition_variable& FClosed;
};

}  // namespace

FakeHttpServer::FakeHttpServer(FakeConnections aConnections) : FImpl(std::make_unique<Impl>()) {
  UseHttpLibSanitizerSettings();
  Impl& s = *FImpl;
  const std::string any = ".*";
  httplib::Server::Handler plain = [&s](const httplib::Request& aReq, httplib::Response& aRes) {
    s.Plain(aReq, aRes);
  };
  httplib::Server::HandlerWithContentReader reader =
      [&s](const httplib::Request& aReq, httplib::Response& aRes,
           const httplib::ContentReader& aReader) { s.WithReader(aReq, aRes, aReader); };
  // The pattern matches every path, since the choice by path is made in Record().
  s.Server.Get(any, plain);
  s.Server.Options(any, plain);
  s.Server.Post(any, reader);
  s.Server.Post(any, plain);
  s.Server.Put(any, reader);
  s.Server.Put(any, plain);
  s.Server.Patch(any, reader);
  s.Server.Patch(any, plain);
  s.Server.Delete(any, reader);
  s.Server.Delete(any, plain);
  switch (aConnections) {
    case FakeConnections::OnePerRequest:
      // A body without length ends with the close right after it, and no
      // idle connection holds Stop().
      s.Server.set_keep_alive_max_count(1);
      s.Server.set_keep_alive_timeout(1);
      break;
    case FakeConnections::KeepAlive:
      s.Server.set_keep_alive_max_count(1000);
      s.Server.set_keep_alive_timeout(5);
      break;
    case FakeConnections::CloseWhenIdle:
      s.Server.set_keep_alive_max_count(1000);
      s.Server.set_keep_alive_timeout(0);
      break;
  }
  // The server starts a connection's idle time-out as soon as it accepts it,
  // so a client slow to send its first request (a loaded machine) would find
  // the fresh connection closed unanswered: in CloseWhenIdle after about
  // 10 ms. Handed over only with its first request, a connection is never
  // idle before a reply.
  s.Server.set_socket_options([](socket_t aSocket) {
    // Setting a callback replaces the library's default one, so its options are applied here by
    // hand.
    httplib::default_socket_options(aSocket);
    vostra::platform::DeferAcceptUntilData(static_cast<vostra::platform::TSocketHandle>(aSocket));
  });
  // Without it a reply that follows a request on a kept connection waits for
  // the delayed acknowledgement (about 40 ms).
  s.Server.set_tcp_nodelay(true);
  s.Server.new_task_queue = [&s] {
    return new CountingQueue(CPPHTTPLIB_THREAD_POOL_COUNT, s.Lock, s.Accepted, s.Open,
                             s.ConnectionClosed);
  };

  s.Port = s.Server.bind_to_any_port("127.0.0.1");
  if (s.Port <= 0) throw std::runtime_error("fake HTTP server: cannot bind 127.0.0.1");
  s.Thread = std::thread([&s] { s.Server.listen_after_bind(); });
  // The socket already queues connections; wait until the accept loop runs
  // so that Stop() always reaches it.
  if (!WaitUntil([&s] { return s.Server.is_running(); }, std::chrono::seconds(10))) {
    // The destructor does not run when a constructor throws, and destroying a joinable std::thread
    // ends the program, so the thread is joined here first.
    s.Server.stop();
    s.Thread.join();
    throw std::runtime_error("fake HTTP server: did not start");
  }
}

FakeHttpServer::~FakeHttpServer() { Stop(); }

// A second call finds the thread already joined and does nothing, so the destructor may follow an
// explicit Stop().
void FakeHttpServer::Stop() {
  if (!FImpl->Thread.joinable()) return;
  {
    std::lock_guard lock(FImpl->Lock);
    // Set under the lock so that a Pause() between its check and its wait cannot miss the signal.
    FImpl->Stopping = true;
  }
  FImpl->StopSignal.notify_all();
  FImpl->Server.stop();
  FImpl->Thread.join();
}

int FakeHttpServer::Port() const { return FImpl->Port; }

std::string FakeHttpServer::BaseUrl() const {
  return "http://127.0.0.1:" + std::to_string(FImpl->Port);
}

std::string FakeHttpServer::Url(std::string_view aPath) const {
  return BaseUrl() + std::string(aPath);
}

// A second call for the same path replaces the first reply, whereas Then() appends. A responder
// set by OnCall() takes precedence over this reply.
void FakeHttpServer::On(std::string aPath, FakeReply aReply) {
  std::lock_guard lock(FImpl->Lock);
  FImpl->Defaults[std::move(aPath)] = std::move(aReply);
}

void FakeHttpServer::Then(std::string aPath, FakeReply aReply) {
  std::lock_guard lock(FImpl->Lock);
  FImpl->Queued[std::move(aPath)].push_back(std::move(aReply));
}

void FakeHttpServer::OnCall(std::string aPath, Responder aResponder) {
  std::lock_guard lock(FImpl->Lock);
  FImpl->Responders[std::move(aPath)] = std::move(aResponder);
}

std::vector<FakeRequest> FakeHttpServer::Requests() const {
  std::lock_guard lock(FImpl->Lock);
  return FImpl->Received;
}

std::vector<FakeRequest> FakeHttpServer::Requests(std::string_view aPath) const {
  std::lock_guard lock(FImpl->Lock);
  std::vector<FakeRequest> out;
  for (const auto& r : FImpl->Received)
    if (r.Path == aPath) out.push_back(r);
  return out;
}

std::size_t FakeHttpServer::Count(std::string_view aPath) const { return Requests(aPath).size(); }

// Counts connections, not requests: three requests over one kept connection add 1.
std::size_t FakeHttpServer::Connections() const {
  std::lock_guard lock(FImpl->Lock);
  return FImpl->Accepted;
}

// Returns true at once when no connection is open, even if none was ever accepted.
bool FakeHttpServer::WaitUntilNoConnection(std::chrono::milliseconds aLimit) const {
  std::unique_lock lock(FImpl->Lock);
  return FImpl->ConnectionClosed.wait_for(lock, aLimit, [this] { return FImpl->Open == 0; });
}

}  // namespace orvane::test
