// The counters of the trade platforms: loaded once per frame from the
// stand-in's seed, their sizes by the total, their links, and a failed
// request.

#include <gtest/gtest.h>

#include <QTest>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/ui/home/HomeFixture.h"
#include "tools/standin/Standin.h"
#include "ui/home/ZoomText.h"
#include "ui/kit/adapter/Tags.h"

namespace orvane::test {
namespace {

// Names the request both when a test counts it and when a test makes it fail, so one constant
// keeps the two uses in step.
constexpr const char* kNumbersRoute = "quellinSeverAction!getPlatformInfo.action";

// A seed file that cannot be opened leaves the text empty, and parse throws on it, so the test
// ends there instead of running on an empty seed.
nlohmann::json DemoSeed() {
  std::ifstream file(standin::TStandin::DefaultSeedFile());
  std::stringstream text;
  text << file.rdbuf();
  return nlohmann::json::parse(text.str());
}

// The demo seed with the total ("platfrom" "1") counting aTotal.
std::string SeedWithTotal(int aTotal) {
  nlohmann::json seed = DemoSeed();
  for (auto& info : seed["numberInfo"])
    if (info["platfrom"] == "1") info["count"] = aTotal;
  return seed.dump();
}

// What the seed says of one kind of platform: its count and its link on the
// stand-in.
struct SeedCounter {
  int Count = 0;
  std::string Url;
};

SeedCounter CounterOf(const std::string& aSeed, const char* aPlatfrom, const std::string& aRoot) {
  const nlohmann::json seed = nlohmann::json::parse(aSeed);
  for (const auto& info : seed["numberInfo"])
    if (info["platfrom"] == aPlatfrom)
      return {info["count"].get<int>(), aRoot + info["url"].get<std::string>().substr(1)};
  return {};
}

// The two rows sit on either side of a size step: a total of 99 is drawn at 90 and grows to 110
// under the mouse, while 100 is drawn at 60 and grows to 75.
struct TotalCase {
  int Total;
  int FontSize;
  int HoverFontSize;
};

class CountersTest : public HomeTest, public ::testing::WithParamInterface<TotalCase> {};

TEST_P(CountersTest, ShowTheSeedsCountsAndLinksInTheTotalsSize) {
  const TotalCase& row = GetParam();
  const std::string seed = SeedWithTotal(row.Total);
  StartRoots({.SeedText = seed});
  MakeFrame();
  ASSERT_TRUE(WaitIdle());

  EXPECT_EQ(FHome->txtPlatFormAll->FontSize(), row.FontSize);
  EXPECT_EQ(FHome->txtPlatFormAll->HoverFontSize(), row.HoverFontSize);
  // The server's kinds, in the order its platform codes give them.
  const std::pair<ui::TZoomText*, const char*> counters[] = {
      {FHome->txtPlatFormAll, "1"}, {FHome->txtPlatformBmz, "2"}, {FHome->txtPlatformNmz, "3"},
      {FHome->txtPlatformYz, "4"},  {FHome->txtPlatformOz, "5"},  {FHome->txtPlatformFz, "6"}};
  for (const auto& [counter, platfrom] : counters) {
    const SeedCounter expected = CounterOf(seed, platfrom, FStandin->RootUrl());
    EXPECT_EQ(counter->text(), QString::number(expected.Count)) << platfrom;
    EXPECT_EQ(ui::TTags::TagString(counter).toStdString(), expected.Url) << platfrom;
  }
  // The size step belongs to the total: this counter keeps 38 and 55 in both rows.
  EXPECT_EQ(FHome->txtPlatformBmz->FontSize(), 38);
  EXPECT_EQ(FHome->txtPlatformBmz->HoverFontSize(), 55);
}

INSTANTIATE_TEST_SUITE_P(Home, CountersTest,
                         ::testing::Values(TotalCase{99, 90, 110}, TotalCase{100, 60, 75}),
                         [](const auto& aInfo) {
                           return "Total" + std::to_string(aInfo.param.Total);
                         });

TEST_F(HomeTest, TheCountersLoadOncePerFrameAndSignOnOnlyWhileLoggedIn) {
  StartRoots();
  MakeFrame();
  ASSERT_TRUE(WaitIdle());
  // Read while logged out, so it is the bare link that the later clicks are measured against.
  const std::string link = ui::TTags::TagString(FHome->txtPlatFormAll).toStdString();
  ASSERT_FALSE(link.empty());

  QTest::mouseClick(FHome->txtPlatFormAll, Qt::LeftButton);
  ASSERT_EQ(FOpener->Opened.size(), 1u);
  EXPECT_EQ(FOpener->Opened.back(), link);

  TypeAndLogin("demo", "demo1234");
  ASSERT_TRUE(FHome->Ctrl_GetLogin());
  QTest::mouseClick(FHome->txtPlatFormAll, Qt::LeftButton);
  ASSERT_EQ(FOpener->Opened.size(), 2u);
  // Compared as a prefix, since the value of the session key is not known to the test.
  EXPECT_TRUE(FOpener->Opened.back().starts_with(link + "&userID=10001&sessionKey="));

  FHome->BtnUnloginClick();
  // A second Init on the same frame after a logout must not ask for the numbers again, so the
  // count below covers both Init calls.
  FHome->Init(AccountPath());
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(FStandin->Server().RequestsOf(kNumbersRoute).size(), 1u);
  QTest::mouseClick(FHome->txtPlatformBmz, Qt::LeftButton);
  EXPECT_EQ(FOpener->Opened.back(), ui::TTags::TagString(FHome->txtPlatformBmz).toStdString());
}

TEST_F(HomeTest, AFailedRequestShowsTheErrorAndEmptyCounters) {
  StartRoots();
  // Set before MakeFrame, whose Init sends the request; a fault set later would come too late to
  // hit it.
  FStandin->Server().FailNext(kNumbersRoute, 1, standin::TFault::ErrorCode("E0000002"));
  MakeFrame();
  ASSERT_TRUE(WaitIdle());

  // The six counters share one request, so its failure shows a single box.
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes().front(), "参数错误 (81000000:E0000002) ！");
  for (ui::TZoomText* counter :
       {FHome->txtPlatFormAll, FHome->txtPlatformBmz, FHome->txtPlatformOz, FHome->txtPlatformNmz,
        FHome->txtPlatformFz, FHome->txtPlatformYz}) {
    EXPECT_TRUE(counter->text().isEmpty());
    EXPECT_TRUE(ui::TTags::TagString(counter).isEmpty());
  }
  // Clicking an empty counter opens nothing.
  QTest::mouseClick(FHome->txtPlatFormAll, Qt::LeftButton);
  EXPECT_TRUE(FOpener->Opened.empty());
}

}  // namespace
}  // namespace orvane::test
