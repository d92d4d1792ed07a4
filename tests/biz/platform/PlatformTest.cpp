/*
 * Drives the store manager against a fake HTTP server with canned JSON replies, and checks both
 * what comes back and which requests went out. The fixture installs a good reply for the list, the
 * store info, the figures and the reports, and a test replaces one of them when it needs a
 * refusal. Listing or preloading fills the manager's memory, and GetPlatform reads from that
 * memory, so a store has to be loaded before it can be read. The inquiry count comes from a shared
 * hook instead of the server, and the fixture clears it after each test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "biz/Texts.h"
#include "biz/utils/ResPathUtils.h"
#include "tests/biz/platform/PlatformFixture.h"

namespace {

using namespace platform_test;
using orvane::test::FakeReply;
using orvane::test::FakeRequest;

constexpr const char* kList = "/platform!getPlatformList.action";
constexpr const char* kInfo = "/platform!getPlatformInfo.action";
constexpr const char* kFigures = "/quellinSeverAction!getPlatformRumTimeData.action";
constexpr const char* kReports = "/platform!getPlatformReport.action";

// Gives the first field of that name. The marker "(none)" keeps a field that was not sent apart
// from one that was sent empty.
std::string Field(const FakeRequest& aRequest, const std::string& aName) {
  for (const auto& [name, value] : aRequest.Form)
    if (name == aName) return value;
  return "(none)";
}

// The values are pasted into the JSON unescaped, so a quote or backslash in them would break the
// reply. The "type" given here is what the manager later shows as RealPlatformId: StoreInfo("第一店",
// "2") yields "2".
FakeReply StoreInfo(const std::string& aName, const std::string& aKind) {
  return FakeReply::Json(R"({"result": true, "platformInfo": {"platformName": ")" + aName +
                         R"(", "type": ")" + aKind +
                         R"(", "open_report": "https://www.example/open"}})");
}

class Stores : public FakeServerTest {
 protected:
  Stores() {
    FServer.On(kList, FakeReply::Json(R"({"result": true, "platformIdList": ["S1", "S2"]})"));
    // Both stores ask the same action and differ just in the platformId field, so the reply has to
    // be worked out per request; one fixed reply would give both stores the same name and kind.
    FServer.OnCall(kInfo, [](const FakeRequest& aRequest) {
      const std::string id = Field(aRequest, "platformId");
      if (id == "S1") return StoreInfo("第一店", "2");
      if (id == "S2") return StoreInfo("第二店", "1");
      return FakeReply::Json(R"({"result": false, "errCode": "E0000017"})");
    });
    FServer.On(kFigures,
               FakeReply::Json(R"({"result": true, "viewsToday": 1532, "visitorsToday": 418})"));
    FServer.On(kReports, FakeReply::Json(R"({"result": true, "list": [
      {"reportName": "本周流量报告", "reportUrl": "https://www.example/week"}]})"));
  }
  // The hook outlives the test, and some lambdas below capture locals of the test by reference.
  // Left in place, a later call would write through a dangling reference.
  ~Stores() override { biz::NewInquiryBuyersHook.Clear(); }
};

TEST_F(Stores, TheListStartsWithTheProductLibraryAndKeepsEachStore) {
  // The server sends S1 and S2; the manager itself puts the library's id in front of them.
  EXPECT_EQ(Listed(StoreFolderPath(), biz::ResType_Platform), "DEFAULT_PLATFORM_001;S1;S2;");
  EXPECT_EQ(Field(FServer.Requests(kList).front(), "accountId"), "u1");
  // Three entries but two info requests: the library entry is made without asking the server.
  EXPECT_EQ(FServer.Count(kInfo), 2u);

  auto library = FStores->GetPlatform(StorePath(biz::TResPathUtils::Biz_PlatformId_Quellin()));
  ASSERT_TRUE(library);
  EXPECT_EQ(library->OPlatform()->RealPlatformName, biz::kTextProductLibraryName);
  // No preload is needed here, because the listing has already loaded both stores.
  auto first = FStores->GetPlatform(StorePath("S1"));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->OPlatform()->RealPlatformName, "第一店");
  EXPECT_EQ(first->OPlatform()->RealPlatformId, "2");
  // GetPlatform hands out a copy. If it handed out the kept object, this write would show up in
  // the next read.
  first->OPlatform()->RealPlatformName = "changed";
  EXPECT_EQ(FStores->GetPlatform(StorePath("S1"))->OPlatform()->RealPlatformName, "第一店");
  EXPECT_EQ(biz::BizResourceManager()->LastTitle(StorePath("S2")), "第二店 (1)");
}

TEST_F(Stores, ARefusedListFails) {
  // Takes the place of the good list reply from the fixture. Listed turns a failure into the text
  // "error " and the code.
  FServer.On(kList, FakeReply::Json(R"({"result": false, "errCode": "E0000003"})"));
  EXPECT_EQ(Listed(StoreFolderPath(), biz::ResType_Platform),
            "error " + std::to_string(vostra::ecCustom));
  // What the list reported before it failed is kept all the same.
  EXPECT_FALSE(FStores->GetPlatform(StorePath("S1")));
}

TEST_F(Stores, PreloadChangesMemoryOnlyOnSuccess) {
  // The server would answer for S1, yet nothing comes back: reading does not load.
  EXPECT_FALSE(FStores->GetPlatform(StorePath("S1")));
  ASSERT_TRUE(FStores->PreloadPlatform(StorePath("S1")));
  const auto request = FServer.Requests(kInfo).back();
  EXPECT_EQ(request.Form, (orvane::test::FakeHeaders{{"accountId", "u1"}, {"platformId", "S1"}}));
  auto store = FStores->GetPlatform(StorePath("S1"));
  ASSERT_TRUE(store);
  EXPECT_EQ(store->OPlatform()->OpenReportUrl, "https://www.example/open");

  // Then serves the next info request ahead of the fixture's handler, so the store that loaded a
  // moment ago is now refused.
  FServer.Then(kInfo, FakeReply::Json(R"({"result": false, "errCode": "E0000017"})"));
  Ref<vostra::IError> error;
  EXPECT_FALSE(FStores->PreloadPlatform(StorePath("S1"), &error));
  EXPECT_EQ(CodeOf(error), vostra::ecCustom);
  // The failed preload neither removes nor blanks the entry that the first one stored.
  EXPECT_EQ(FStores->GetPlatform(StorePath("S1"))->OPlatform()->RealPlatformName, "第一店");
}

TEST_F(Stores, TheKindOfAPathInsideAStoreIsKnownOnceTheStoreIsLoaded) {
  // The path runs store S1, product folder "0", product P1. The kind has to be found from the
  // store inside it, not from the last element.
  const IResPath product =
      StorePath("S1")
          ->Append(vostra::MakeRef<vostra::TResId>(biz::ResType_ProductFolder, "0"))
          ->Append(vostra::MakeRef<vostra::TResId>(biz::ResType_Product, "P1"));
  // The kind is part of the store's info reply, so it is unknown until that reply has been stored.
  EXPECT_FALSE(FKinds->RealPlatformPathByPath(product));
  ASSERT_TRUE(FStores->PreloadPlatform(StorePath("S1")));
  const IResPath kind = FKinds->RealPlatformPathByPath(product);
  ASSERT_TRUE(kind);
  // S1 was answered with type "2", and that becomes the id of the kind path.
  EXPECT_TRUE(vostra::TResPath::Equal(kind, KindPath("2")));
  EXPECT_EQ(FKinds->GetRealPlatform(kind)->ORealPlatform()->Name, "Tidegate Bazaar");
  EXPECT_TRUE(
      vostra::TResPath::Equal(FKinds->RealPlatformPathByPath(KindPath("1")), KindPath("1")));
  // A path with no store and no kind in it gives an empty path, whereas the kind path above came
  // back as itself.
  EXPECT_FALSE(FKinds->RealPlatformPathByPath(StoreFolderPath()));
}

// The two sources fail independently. Data is missing only when both fail; if one works, its part
// is delivered. A server refusal is reported even when data comes back, as in {0, 0, 3} with
// ecCustom, while a failing hook shows as -1 with no error code.
TEST_F(Stores, FiguresCombineTheServerAndTheInquiryCount) {
  enum class Count { Three, Failed, Raises, Unset };
  struct Case {
    bool ServerOk;
    Count Hook;
    // nullopt: no figures at all.
    std::optional<std::vector<int>> Figures;
    std::uint32_t Code;
  };
  const Case cases[] = {
      {true, Count::Three, std::vector<int>{1532, 418, 3}, 0},
      {true, Count::Failed, std::vector<int>{1532, 418, -1}, 0},
      {true, Count::Raises, std::vector<int>{1532, 418, -1}, 0},
      {true, Count::Unset, std::vector<int>{1532, 418, -1}, 0},
      {false, Count::Three, std::vector<int>{0, 0, 3}, vostra::ecCustom},
      {false, Count::Failed, std::nullopt, vostra::ecCustom},
      {false, Count::Raises, std::nullopt, vostra::ecCustom},
      {false, Count::Unset, std::nullopt, vostra::ecCustom},
  };
  // Loads the kind "1" of S2, which the hook is then given. Without this the hook would be asked
  // with an empty kind.
  ASSERT_TRUE(FStores->PreloadPlatform(StorePath("S2")));
  // Filled by the hook in the Count::Three rows. There are two such rows, and each asks through
  // two paths, which makes the four entries expected after the loop.
  std::vector<std::string> asked;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.ServerOk ? "server ok" : "server refuses") + ", hook " +
                 std::to_string(static_cast<int>(c.Hook)));
    FServer.On(kFigures, c.ServerOk
                             ? FakeReply::Json(R"({"result": true, "viewsToday": 1532,
                                                           "visitorsToday": 418})")
                             : FakeReply::Json(R"({"result": false, "errCode": "E0000017"})"));
    switch (c.Hook) {
      case Count::Three:
        biz::NewInquiryBuyersHook.Set([&](const std::string& aKind) {
          asked.push_back(aKind);
          return 3;
        });
        break;
      case Count::Failed:
        biz::NewInquiryBuyersHook.Set([](const std::string&) { return -1; });
        break;
      case Count::Raises:
        // The exception has to be caught inside the manager and counted as -1. The return type is
        // spelled out because a body that just throws would deduce void.
        biz::NewInquiryBuyersHook.Set(
            [](const std::string&) -> int { throw std::runtime_error("no mail account"); });
        break;
      case Count::Unset: biz::NewInquiryBuyersHook.Clear(); break;
    }
    // The store path and its operational-data path ask the same.
    for (const IResPath& path :
         {StorePath("S2"), StorePath("S2")->Append(vostra::MakeRef<vostra::TResId>(
                               biz::ResType_PlatformOperationalData, "OperationalData"))}) {
      Ref<vostra::IError> error;
      auto data = FStores->GetPlatformOperationalData(path, &error);
      EXPECT_EQ(CodeOf(error), c.Code);
      // Stops the test on a mismatch, so the expected figures are not dereferenced below when the
      // row has none.
      ASSERT_EQ(static_cast<bool>(data), c.Figures.has_value());
      if (data) {
        const auto* figures = data->OPlatformOperationalData();
        EXPECT_EQ((std::vector<int>{figures->ViewsToday, figures->VisitorsToday,
                                    figures->InquiryMailNumber}),
                  *c.Figures);
      }
    }
  }
  // The store's platform kind, as the store was loaded.
  EXPECT_EQ(asked, (std::vector<std::string>{"1", "1", "1", "1"}));
  // The last call used the longer operational data path, yet the request names the store S2.
  EXPECT_EQ(FServer.Requests(kFigures).back().Form,
            (orvane::test::FakeHeaders{{"accountId", "u1"}, {"platformId", "S2"}}));

  // A store that was never loaded has no kind.
  asked.clear();
  biz::NewInquiryBuyersHook.Set([&](const std::string& aKind) {
    asked.push_back(aKind);
    return 0;
  });
  // Reading figures works for a store that is not loaded and does not load it, so the hook gets an
  // empty kind.
  ASSERT_TRUE(FStores->GetPlatformOperationalData(StorePath("S1")));
  EXPECT_EQ(asked, std::vector<std::string>{""});
}

TEST_F(Stores, OperationalDataIsOneElementOfAStore) {
  EXPECT_EQ(Listed(StorePath("S1"), biz::ResType_PlatformOperationalData), "OperationalData;");
  const IResPath data = StorePath("S1")->Append(
      vostra::MakeRef<vostra::TResId>(biz::ResType_PlatformOperationalData, "OperationalData"));
  EXPECT_EQ(biz::BizResourceManager()->LastTitle(data), biz::kTextPlatformOperationalDataTitle);
  // Listing the element and reading its title cost no request; the figures are fetched when they
  // are read.
  EXPECT_EQ(FServer.Count(kFigures), 0u);
}

TEST_F(Stores, ReportsAreFetchedEveryTime) {
  for (int look = 1; look <= 2; ++look) {
    auto reports = FStores->GetPlatformPeports(StorePath("S1"));
    ASSERT_TRUE(reports);
    ASSERT_EQ(reports->Obj().size(), 1u);
    EXPECT_EQ(reports->Obj().front()->OPlatformPeport()->Name, "本周流量报告");
    EXPECT_EQ(reports->Obj().front()->OPlatformPeport()->Url, "https://www.example/week");
    // The request count follows the look, 1 and then 2, so the second look was not served from
    // memory.
    EXPECT_EQ(FServer.Count(kReports), static_cast<std::size_t>(look));
  }
  FServer.On(kReports, FakeReply::Json(R"({"result": false, "errCode": "E0000017"})"));
  Ref<vostra::IError> error;
  // Two good answers came before this refusal, and still nothing is returned: earlier reports are
  // not used as a fallback.
  EXPECT_FALSE(FStores->GetPlatformPeports(StorePath("S1"), &error));
  EXPECT_EQ(CodeOf(error), vostra::ecCustom);
}

TEST_F(Stores, PathsOfAnotherShapeAreRefusedWithoutARequest) {
  const IResPath opData = StorePath("S1")->Append(
      vostra::MakeRef<vostra::TResId>(biz::ResType_PlatformOperationalData, "OperationalData"));
  // The cast lets one helper take references and plain bools alike. A refusal needs both a false
  // result and ecParamError, so a failure for another reason does not pass.
  auto refused = [](auto aCall) {
    Ref<vostra::IError> error;
    const bool result = static_cast<bool>(aCall(&error));
    return !result && CodeOf(error) == vostra::ecParamError;
  };
  EXPECT_TRUE(
      refused([&](auto e) { return FStores->GetPlatformOperationalData(AccountPath(), e); }));
  EXPECT_TRUE(
      refused([&](auto e) { return FStores->GetPlatformOperationalData(StoreFolderPath(), e); }));
  EXPECT_TRUE(refused([&](auto e) { return FStores->GetPlatformPeports(opData, e); }));
  EXPECT_TRUE(refused([&](auto e) { return FStores->PreloadPlatform(StoreFolderPath(), e); }));
  EXPECT_TRUE(refused([&](auto e) { return FStores->GetPlatformIds(StorePath("S1"), e); }));
  // Counts requests to any action, so the shapes were rejected before anything was sent.
  EXPECT_EQ(FServer.Requests().size(), 0u);

  // GetPlatform takes no error here; a path of the wrong shape simply gives an empty result.
  EXPECT_FALSE(FStores->GetPlatform(opData));
  EXPECT_FALSE(FStores->PlatformFolderPath(StoreFolderPath()));
  EXPECT_TRUE(
      vostra::TResPath::Equal(FStores->PlatformFolderPath(AccountPath()), StoreFolderPath()));
}

TEST_F(Stores, ThreadsListStoresAndReadFiguresAtOnce) {
  // Set before the threads start. The inquiry number is not checked below, since it depends on
  // whether a listing has already loaded the store: 0 before, 7 after.
  biz::NewInquiryBuyersHook.Set([](const std::string& aKind) { return aKind.empty() ? 0 : 7; });
  std::atomic<int> wrong{0};
  {
    // A jthread joins when destroyed, so the end of this block waits for the threads before the
    // counter is read.
    std::vector<std::jthread> threads;
    for (int t = 0; t < 4; ++t)
      threads.emplace_back([&, t] {
        for (int i = 0; i < 5; ++i) {
          // Each thread alternates, and neighbours start on opposite calls: threads 0 and 2 list
          // first while 1 and 3 read figures. The 20 calls split into 10 of each kind, so listings
          // that store and reads that look up can overlap.
          if ((t + i) % 2 == 0) {
            if (Listed(StoreFolderPath(), biz::ResType_Platform) != "DEFAULT_PLATFORM_001;S1;S2;")
              wrong.fetch_add(1);
          } else {
            auto data = FStores->GetPlatformOperationalData(StorePath(t % 2 ? "S1" : "S2"));
            if (!data || data->OPlatformOperationalData()->ViewsToday != 1532) wrong.fetch_add(1);
          }
        }
      });
  }
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
