// The goods tab's page: TResourceManager::List of the product library with 5
// and with 10 goods per page against the in-process stand-in (one list
// request and one detail request per product), beside the same requests
// posted through THttpClient alone. Both run on this thread, so both use the
// connections it keeps; the ratio is what the product layer adds to its
// requests. Also GetProduct with 10,000 goods in memory, against a hashed
// look-up that hands out the same copy.
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <exception>
#include <memory>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "bench/support/Ratio.h"
#include "biz/BusinessManager.h"
#include "biz/product/ListProductOption.h"
#include "biz/product/ProductManager.h"
#include "framework/manager/ResourceManager.h"
#include "framework/server/FormEncoder.h"
#include "framework/server/HttpClient.h"
#include "tests/biz/product/ProductPaths.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/biz/BizRoot.h"
#include "tests/support/standin/StandinServer.h"

namespace {

using namespace product_test;
using orvane::test::StandinServer;
using vostra::Ref;

constexpr int kPagePairs = 20;
constexpr int kPagesPerRun = 5;
constexpr const char* kListAction = "product!getProductList.action";
constexpr const char* kInfoAction = "product!getProductInfo.action";

// Asks through the general resource manager, not the product manager, so the whole path of a page
// is timed. Callers check the result for null and for its count.
Ref<vostra::IResVisitor> ListPage(const IResPath& aFolder, int aCountPerPage) {
  auto option = MakeRef<biz::TListProductOption>(nullptr, "", aCountPerPage);
  return biz::BizResourceManager()->List(aFolder, biz::ResType_Product, option);
}

// The requests of one page as the product layer sends them, without it.
class PlainPage {
 public:
  // All bodies are encoded here, once, so Run spends its time on posting alone. The ids are those
  // of a page listed before, which makes both sides ask for the same products.
  PlainPage(const std::string& aBusinessUrl, int aCountPerPage, std::vector<std::string> aIds)
      : FListUrl(aBusinessUrl + kListAction),
        FInfoUrl(aBusinessUrl + kInfoAction),
        FIds(std::move(aIds)) {
    const std::string& library = biz::TResPathUtils::Biz_PlatformId_Quellin();
    // The list alternates names and values, so an entry added here must come as a pair.
    FListBody = vostra::FormBody({"accountId", StandinServer::DemoUserId, "platformId", library,
                                  "status", "", "groupId", "", "currentPage", "1", "search", "",
                                  "pageSize", std::to_string(aCountPerPage)});
    for (const std::string& id : FIds)
      FInfoBodies.push_back(vostra::FormBody(
          {"accountId", StandinServer::DemoUserId, "platformId", library, "productId", id}));
    FClient.SetHeader("Cache-Control", "no-cache");
  }

  // One list request and then one request per id, in sequence: 6 posts for a page of 5 and 11 for
  // a page of 10.
  void Run() {
    Post(FListUrl, FListBody);
    for (const std::string& body : FInfoBodies) Post(FInfoUrl, body);
  }

 private:
  void Post(const std::string& aUrl, const std::string& aBody) {
    vostra::THttpResponse reply = FClient.Post(aUrl, aBody, "application/x-www-form-urlencoded");
    // A refused request could return sooner than a real one and make the plain side look fast, so
    // each reply is checked. The search is for the compact spelling, with no space after the
    // colon.
    if (!reply.IsCompleted() || reply.Status != 200 ||
        reply.Body.find("\"result\":true") == std::string::npos)
      throw std::runtime_error("plain request failed");
    benchmark::DoNotOptimize(reply.Body);
  }

  std::string FListUrl;
  std::string FInfoUrl;
  std::vector<std::string> FIds;
  std::string FListBody;
  std::vector<std::string> FInfoBodies;
  vostra::THttpClient FClient;
};

void BM_ProductPageVsPlainRequests(benchmark::State& state) {
  const int countPerPage = static_cast<int>(state.range(0));
  // The server comes before the root, which takes its addresses. Locals are destroyed in reverse
  // order, so the root is gone before the server it talks to.
  StandinServer standin;
  orvane::test::BizRoot root(
      orvane::test::BizRoot::Servers{standin.BusinessUrl(), standin.FileUrl(), standin.RootUrl()});
  // The same account that PlainPage puts in its bodies as accountId.
  ScopedRealId realId{StandinServer::DemoUserId};
  const IResPath folder = ProductFolder(LibraryPath());

  orvane::bench::TRatio ratio;
  for (auto _ : state) {
    try {
      // This page is listed outside the timed pairs. It proves that the library can fill a page of
      // this size and supplies the ids for the plain side.
      auto first = ListPage(folder, countPerPage);
      if (!first || first->Count() != countPerPage)
        throw std::runtime_error("the page is not full");
      std::vector<std::string> ids;
      for (int i = 0; i < first->Count(); ++i) {
        // Move sets the position that Current reads from. The last part of the path found there
        // carries the product id.
        first->Move(i);
        ids.push_back(first->Current()->Last()->Id());
      }
      PlainPage plain(standin.BusinessUrl(), countPerPage, std::move(ids));
      ratio = orvane::bench::MeasurePairs(
          kPagePairs, kPagesPerRun,
          [&] {
            for (int i = 0; i < kPagesPerRun; ++i) {
              auto page = ListPage(folder, countPerPage);
              // A short page would need fewer detail requests and so be measured too cheap.
              if (!page || page->Count() != countPerPage)
                throw std::runtime_error("the page is not full");
            }
          },
          [&] {
            for (int i = 0; i < kPagesPerRun; ++i) plain.Run();
          });
    } catch (const std::exception& e) {
      state.SkipWithError(e.what());
      return;
    }
    state.SetIterationTime(ratio.OursUs / 1e6);
  }
  orvane::bench::Report(state, "goods page of " + std::to_string(countPerPage), ratio, 1.2);
}
BENCHMARK(BM_ProductPageVsPlainRequests)
    ->Arg(5)
    ->Arg(10)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

constexpr int kCachedProducts = 10'000;
constexpr int kGetPairs = 20;
constexpr int kGetsPerRun = 1'000;

// Starting from 100,000 keeps every id equally long: index 0 gives P100000 and index 9,999 gives
// P109999.
std::string ProductIdAt(int aIndex) { return "P" + std::to_string(100'000 + aIndex); }

// A product with the properties the demo's goods carry.
nlohmann::ordered_json ProductInfo(const std::string& aId) {
  // The id is worked into the name, model, images and origin, so no two products have the same
  // content.
  return {
      {"productId", aId},
      {"productName", "LED desk lamp " + aId},
      {"model", "DL-" + aId},
      {"price", 12.5},
      {"stock", 40},
      {"images", "http://files.example/" + aId + "/1.jpg;http://files.example/" + aId + "/2.jpg"},
      {"mainImage", "http://files.example/" + aId + "/1.jpg"},
      {"createDate", 1700000000000},
      {"uploadDate", 1700000500000},
      {"colors", "white,black"},
      {"unit", "piece"},
      {"category", "Lighting"},
      {"subCategory", "Desk lamps"},
      {"description", "A small lamp for a desk."},
      {"industry", "12"},
      {"groupName", ""},
      {"productState", 1},
      {"platforms", "1,2"},
      {"classId", "C-LIGHT"},
      {"originUrl", "http://shop.example/" + aId}};
}

// Lists all the goods of a fake library in one page, which keeps every one
// of them in the product manager's memory. On a thread of its own: its end
// closes the connections it kept, so the fake server can stop at once.
void LoadProducts(const IResPath& aFolder) {
  // Both variables are written by the thread and read only after join, which orders the accesses,
  // so they need no lock.
  bool loaded = false;
  std::exception_ptr failure;
  std::jthread([&] {
    try {
      // One request for the list and 10,000 for the details, all made before anything is timed.
      auto page = ListPage(aFolder, kCachedProducts);
      loaded = page && page->Count() == kCachedProducts;
    } catch (...) {
      // An exception that left the thread's function would end the process, so it is carried over
      // and thrown again on the caller's thread.
      failure = std::current_exception();
    }
  }).join();
  // Comes before the check of loaded, which is false after an exception too. The real cause is
  // then reported in place of the general message.
  if (failure) std::rethrow_exception(failure);
  if (!loaded) throw std::runtime_error("not all goods were loaded");
}

void BM_GetProductOf10000CachedVsHashedCopy(benchmark::State& state) {
  // Loading makes 10,001 requests, and kept connections spare it a connect for each.
  orvane::test::FakeHttpServer server(orvane::test::FakeConnections::KeepAlive);
  const std::string parvex = "/Parvex/";
  // Answers with the whole list as page 1 of 1, whatever page or size the request names.
  server.OnCall(parvex + kListAction, [](const orvane::test::FakeRequest&) {
    nlohmann::ordered_json ids = nlohmann::ordered_json::array();
    for (int i = 0; i < kCachedProducts; ++i) ids.push_back(ProductIdAt(i));
    return orvane::test::FakeReply::Json(nlohmann::ordered_json{
        {"result", true},
        {"productListString", ids},
        {"currentPage", 1},
        {"totalPage", 1}}.dump());
  });
  server.OnCall(parvex + kInfoAction, [](const orvane::test::FakeRequest& aRequest) {
    std::string id;
    // The reply is built for the id in the form. A request without productId would get a product
    // with an empty id.
    for (const auto& [name, value] : aRequest.Form)
      if (name == "productId") id = value;
    return orvane::test::FakeReply::Json(
        nlohmann::ordered_json{{"result", true}, {"productInfoString", ProductInfo(id)}}.dump());
  });
  orvane::test::BizRoot root(
      orvane::test::BizRoot::Servers{server.Url(parvex), server.Url(parvex), ""});
  ScopedRealId realId{"U1"};
  const IResPath folder = ProductFolder(LibraryPath());

  biz::TProductManager& products = *biz::BizProductManager();
  // The same goods in a hashed map under a lock of its own, as the plain way.
  std::unordered_map<std::string, Ref<biz::IProduct>> hashed;
  std::mutex hashedLock;
  // Scattered look-ups, the same for both sides.
  std::vector<IResPath> paths;
  std::vector<std::string> ids;
  // The fixed seed starts every run of the benchmark from the same random sequence. Picks may
  // repeat, as 1,000 are drawn from 10,000.
  std::mt19937 random(7);
  std::uniform_int_distribution<int> pick(0, kCachedProducts - 1);
  for (int i = 0; i < kGetsPerRun; ++i) {
    // ids and paths grow together, so position i names the same product on both sides.
    ids.push_back(ProductIdAt(pick(random)));
    paths.push_back(ProductPath(folder, ids.back()));
  }

  orvane::bench::TRatio ratio;
  for (auto _ : state) {
    try {
      LoadProducts(folder);
      // Proves that every product can be had before the clock runs, and fills the map from the
      // same source. A miss in the timed part is then a real failure.
      for (int i = 0; i < kCachedProducts; ++i) {
        const std::string id = ProductIdAt(i);
        Ref<biz::IProduct> product = products.GetProduct(ProductPath(folder, id));
        if (!product) throw std::runtime_error("a product is not in memory");
        hashed.emplace(id, product);
      }
      ratio = orvane::bench::MeasurePairs(
          kGetPairs, kGetsPerRun,
          [&] {
            for (const IResPath& path : paths) {
              Ref<biz::IProduct> product = products.GetProduct(path);
              if (!product) throw std::runtime_error("a product is not in memory");
              benchmark::DoNotOptimize(product);
            }
          },
          [&] {
            for (const std::string& id : ids) {
              Ref<biz::IProduct> product;
              {
                // The lock covers the look-up only. The local Ref keeps the product alive, so the
                // copy below can be made after the lock is released.
                std::lock_guard lock(hashedLock);
                auto it = hashed.find(id);
                if (it != hashed.end()) product = it->second;
              }
              if (!product) throw std::runtime_error("a product is not in the map");
              product = product->OProduct()->Copy();
              benchmark::DoNotOptimize(product);
            }
          });
    } catch (const std::exception& e) {
      state.SkipWithError(e.what());
      return;
    }
    // Multiplied by kGetsPerRun so that the time shown is that of a whole run: an OursUs of 2
    // becomes 0.002 s for 1,000 look-ups.
    state.SetIterationTime(ratio.OursUs * kGetsPerRun / 1e6);
  }
  orvane::bench::Report(state, "GetProduct, 10,000 in memory", ratio, 1.5);
}
BENCHMARK(BM_GetProductOf10000CachedVsHashedCopy)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
