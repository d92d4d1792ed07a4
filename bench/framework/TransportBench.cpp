// Small form POSTs through the transport against libcurl with one reused
// handle, both to the same keep-alive server on loopback.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <httplib.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "bench/support/Ratio.h"
#include "framework/server/FormEncoder.h"
#include "framework/server/ServerAccess.h"

using namespace vostra;

namespace {

// Sends batches of 100 identical POSTs from each client to a server running on its own thread in
// this process. The server object comes first, because its constructor settles the port that the
// URL needs. Both clients encode the same parameters and demand status 200; a failure on either
// side throws and skips the benchmark. The measured time is per POST and is scaled back to a batch
// for the library.
constexpr int kPosts = 100;
constexpr int kPairs = 20;
constexpr const char* kReply = R"({"result":true,"errCode":"","data":{"id":"1","name":"a"}})";

// A keep-alive server that answers every POST with a small JSON reply. Without
// TCP_NODELAY a reply that follows a request on a kept connection waits for
// the delayed acknowledgement.
class TLoopbackServer {
 public:
  TLoopbackServer() {
    FServer.set_tcp_nodelay(true);
    // A low limit would make the server close the connection during the run, and reconnecting
    // would then be part of the measured time.
    FServer.set_keep_alive_max_count(1'000'000);
    FServer.set_keep_alive_timeout(30);
    FServer.Post("/api/list.action", [](const httplib::Request&, httplib::Response& aRes) {
      aRes.set_content(kReply, "application/json; charset=utf-8");
    });
    // The system picks a free port. Binding before the thread starts means FPort is known when the
    // constructor returns and Url can use it.
    FPort = FServer.bind_to_any_port("127.0.0.1");
    if (FPort <= 0) throw std::runtime_error("cannot bind 127.0.0.1");
    // The constructor then yields until the listener is running, so no request is sent too early.
    FThread = std::thread([this] { FServer.listen_after_bind(); });
    while (!FServer.is_running()) std::this_thread::yield();
  }
  ~TLoopbackServer() {
    // stop() makes listen_after_bind return; without it the join would wait forever. The join must
    // come before the members go, as the thread uses FServer.
    FServer.stop();
    FThread.join();
  }
  std::string Url() const {
    return "http://127.0.0.1:" + std::to_string(FPort) + "/api/list.action";
  }

 private:
  httplib::Server FServer;
  std::thread FThread;
  int FPort = 0;
};

// libcurl may deliver one reply in several pieces, so each is appended. Returning any other count
// than the bytes received would abort the transfer.
size_t Collect(char* aData, size_t aSize, size_t aCount, void* aBody) {
  static_cast<std::string*>(aBody)->append(aData, aSize * aCount);
  return aSize * aCount;
}

void BM_ServerAccessPostVsReusedCurl(benchmark::State& state) {
  TLoopbackServer server;
  const std::string url = server.Url();
  // Names and values alternate, making four pairs. The space and ampersand in the last value give
  // the encoder something to escape.
  const TFormParams params{"userId", "u-1001", "page", "1", "rows", "5", "name", "a b&c"};

  TServerAccess access;
  auto ours = [&] {
    for (int i = 0; i < kPosts; ++i) {
      IHttpQueryResult result = access.HttpQuery(url, params, 20);
      if (!result || result->ResponseCode() != 200) throw std::runtime_error("POST failed");
      benchmark::DoNotOptimize(result);
    }
  };

  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle(curl_easy_init(), &curl_easy_cleanup);
  CURL* curl = handle.get();
  const std::string body = FormBody(params);
  std::string reply;
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headerList(nullptr,
                                                                         &curl_slist_free_all);
  // release() hands the list over before the append, because reset() would otherwise free the
  // nodes still in use. The empty "Expect:" stops libcurl from sending that header itself.
  for (const char* line :
       {"Cache-Control: no-cache", "Content-Type: application/x-www-form-urlencoded", "Expect:"})
    headerList.reset(curl_slist_append(headerList.release(), line));
  curl_slist* headers = headerList.get();
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  // libcurl keeps only the pointer, so body must outlive every POST made with this handle.
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  auto anchor = [&] {
    for (int i = 0; i < kPosts; ++i) {
      // Collect only appends, so without this the replies would pile up across POSTs.
      reply.clear();
      long status = 0;
      // A completed transfer counts as CURLE_OK whatever the HTTP status, hence the separate check
      // for 200.
      if (curl_easy_perform(curl) != CURLE_OK ||
          curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK || status != 200)
        throw std::runtime_error("POST failed");
    }
  };

  orvane::bench::TRatio ratio;
  for (auto _ : state) {
    try {
      ratio = orvane::bench::MeasurePairs(kPairs, kPosts, ours, anchor);
    } catch (const std::exception& e) {
      state.SkipWithError(e.what());
      return;
    }
    // OursUs is per POST, so 50 microseconds become 0.005 seconds for the batch of 100.
    state.SetIterationTime(ratio.OursUs * kPosts / 1e6);
  }
  orvane::bench::Report(state, "1 small POST, TServerAccess", ratio, 1.2);
}
BENCHMARK(BM_ServerAccessPostVsReusedCurl)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
