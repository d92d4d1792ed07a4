// TConfigManager::DownloadIndustry of 5,000 industries from an in-process
// fake server, against the same list fetched with libcurl, parsed with
// nlohmann-json and written on the sqlite3 C API in one transaction. Also
// reports how long the download keeps the AppData.db3 worker locked (the
// longest wait of a reader that takes the lock over and over while it runs):
// the list is fetched before the lock is taken, so only the writing counts.
// Every request opens its own connection on both sides; a 5,000-row reply
// makes the connect a small part of either.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <sqlite3.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/Ratio.h"
#include "biz/BusinessManager.h"
#include "biz/config/ConfigManager.h"
#include "biz/dal/DataManager.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/TestEnv.h"
#include "tests/support/biz/BizRoot.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kIndustries = 5'000;
constexpr int kTopLevel = 100;
constexpr int kPairs = 6;
constexpr const char* kAction = "/industry!getIndustryList.action";

// 100 top-level industries with 49 below each.
std::string IndustryList() {
  nlohmann::ordered_json data = nlohmann::ordered_json::array();
  for (int i = 0; i < kIndustries; ++i) {
    const bool top = i < kTopLevel;
    data.push_back({{"industryId", std::to_string(1000 + i)},
                    {"name", "行业 " + std::to_string(i)},
                    {"parentId", top ? "0" : std::to_string(1000 + i % kTopLevel)}});
  }
  return nlohmann::ordered_json{{"result", true}, {"data", std::move(data)}}.dump();
}

void Exec(sqlite3* aDb, const char* aSql) {
  if (sqlite3_exec(aDb, aSql, nullptr, nullptr, nullptr) != SQLITE_OK)
    throw std::runtime_error(sqlite3_errmsg(aDb));
}

std::size_t Collect(char* aData, std::size_t aSize, std::size_t aCount, void* aReply) {
  static_cast<std::string*>(aReply)->append(aData, aSize * aCount);
  return aSize * aCount;
}

// The plain way: POST, parse, and replace the table and the version row.
class PlainDownload {
 public:
  PlainDownload(std::string aUrl, const fs::path& aFile) : FUrl(std::move(aUrl)) {
    if (sqlite3_open_v2(aFile.c_str(), &FDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK)
      throw std::runtime_error("cannot open " + aFile.string());
    Exec(FDb, "create table if not exists [Dict] ([Id] text primary key, [Value] nvarchar)");
    Exec(FDb,
         "create table if not exists [Industry] ([Id] text primary key, [Name] nvarchar, "
         "[ParentId] nvarchar)");
  }
  ~PlainDownload() { sqlite3_close(FDb); }

  void Run() {
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    std::string reply;
    curl_easy_setopt(curl.get(), CURLOPT_URL, FUrl.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, "");
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &reply);
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    if (curl_easy_perform(curl.get()) != CURLE_OK) throw std::runtime_error("POST failed");
    const auto json = nlohmann::json::parse(reply);

    Exec(FDb, "begin");
    Exec(FDb, "delete from [Industry]");
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(FDb, "replace into [Industry] values (?, ?, ?)", -1, &insert, nullptr);
    for (const auto& item : json.at("data")) {
      const std::string id = item.at("industryId");
      const std::string name = item.at("name");
      std::string parent = item.at("parentId");
      if (parent.empty()) parent = "0";
      sqlite3_bind_text(insert, 1, id.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(insert, 2, name.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(insert, 3, parent.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_step(insert);
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    Exec(FDb, "replace into [Dict] values ('IndustryUpdateVersion', 'md5')");
    Exec(FDb, "commit");
  }

 private:
  std::string FUrl;
  sqlite3* FDb = nullptr;
};

// The longest time a reader waited for the worker's lock during one download.
double LongestLockWaitUs(biz::TConfigManager& aConfig) {
  auto worker = biz::TDataManager::Instance()->AppDbWorker();
  std::atomic<bool> done{false};
  std::atomic<bool> downloaded{false};
  double longest = 0;
  {
    std::jthread download([&] {
      try {
        downloaded.store(aConfig.DownloadIndustry());
      } catch (...) {
      }
      done.store(true);
    });
    while (!done.load()) {
      const auto start = Clock::now();
      worker->Lock();
      worker->UnLock();
      longest = std::max(longest,
                         std::chrono::duration<double, std::micro>(Clock::now() - start).count());
      std::this_thread::yield();
    }
  }
  if (!downloaded.load()) throw std::runtime_error("download failed");
  return longest;
}

void BM_DownloadIndustryVsPlainFetchAndWrite(benchmark::State& state) {
  orvane::test::FakeHttpServer server;
  server.On(kAction, orvane::test::FakeReply::Json(IndustryList()));
  orvane::test::BizRoot root(
      orvane::test::BizRoot::Servers{server.BaseUrl() + "/", server.BaseUrl() + "/", ""});
  orvane::test::TempDir plainFolder;
  PlainDownload plain(server.Url(kAction), plainFolder / "plain.db3");
  biz::TConfigManager& config = *biz::BizConfigManager();

  orvane::bench::TRatio ratio;
  double lockHeldUs = 0;
  for (auto _ : state) {
    try {
      ratio = orvane::bench::MeasurePairs(
          kPairs, 1,
          [&] {
            if (!config.DownloadIndustry()) throw std::runtime_error("download failed");
          },
          [&] { plain.Run(); });
      // The median of several downloads, as for the ratio.
      std::vector<double> held;
      for (int i = 0; i < kPairs; ++i) held.push_back(LongestLockWaitUs(config));
      std::sort(held.begin(), held.end());
      lockHeldUs = (held[kPairs / 2 - 1] + held[kPairs / 2]) / 2;
    } catch (const std::exception& e) {
      state.SkipWithError(e.what());
      return;
    }
    state.SetIterationTime(ratio.OursUs / 1e6);
  }
  // A download that stored less than the whole tree would be measured cheap.
  auto worker = biz::TDataManager::Instance()->AppDbWorker();
  if (worker->CountOfEntity<biz::TAppDbWorker::TIndustry>() != kIndustries ||
      !config.CheckIndustryValid()) {
    state.SkipWithError("the industries were not all stored");
    return;
  }
  state.counters["lock_held_us"] = lockHeldUs;
  state.counters["lock_share"] = ratio.OursUs > 0 ? lockHeldUs / ratio.OursUs : 0;
  orvane::bench::Report(state, "DownloadIndustry, 5,000 industries", ratio, 2.0);
}
BENCHMARK(BM_DownloadIndustryVsPlainFetchAndWrite)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
