/*
 * Checks the global slots through which a function can be installed and called by others. The
 * tests set a hook, call it through Get() or through TServerUrlUtils, and clear it again; an empty
 * slot must give nothing instead of failing. As the slots outlive a test, the fixture empties them
 * after each one. The last test has threads calling a hook while it is set and cleared.
 */
#include "biz/inner/Hooks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "biz/inner/ServerUrlUtils.h"
#include "tests/biz/vocab/VocabFixture.h"

namespace {

using namespace biz;
using vocab_test::Path;
using vocab_test::VocabTest;

class HooksTest : public VocabTest {
 protected:
  // Needed because a hook may capture locals of its test by reference, as the folder hook below
  // does, and must not be callable once that test has ended.
  void TearDown() override {
    GetServerUrlsHook.Clear();
    AccountRealIdHook.Clear();
    PlatformRealIdHook.Clear();
    RealPlatformFolderHook.Clear();
    NewInquiryBuyersHook.Clear();
    VocabTest::TearDown();
  }
};

TEST_F(HooksTest, UnsetHooksGiveNothing) {
  EXPECT_FALSE(GetServerUrlsHook.IsSet());
  EXPECT_FALSE(AccountRealIdHook.Get());
  EXPECT_FALSE(PlatformRealIdHook.Get());
  EXPECT_FALSE(RealPlatformFolderHook.Get());
  EXPECT_FALSE(NewInquiryBuyersHook.Get());

  std::string orvane = "stale", file = "stale", parvex = "stale";
  TServerUrlUtils::GetUrls(orvane, file, parvex);
  EXPECT_EQ(orvane + file + parvex, "") << "stale outputs are emptied";
}

TEST_F(HooksTest, InstalledHooksAnswerUntilCleared) {
  GetServerUrlsHook.Set([](std::string& aOrvane, std::string& aFile, std::string&) {
    aOrvane = "http://biz.test/";
    aFile = "http://files.test/";
  });
  std::string orvane, file, parvex = "stale";
  TServerUrlUtils::GetUrls(orvane, file, parvex);
  EXPECT_EQ(orvane, "http://biz.test/");
  EXPECT_EQ(file, "http://files.test/");
  EXPECT_EQ(parvex, "") << "what the hook leaves is still emptied first";

  const auto folder = Path({{&ResType_RealPlatformFolder, "0"}});
  RealPlatformFolderHook.Set([&](vostra::IResPath& aPath) { aPath = folder; });
  AccountRealIdHook.Set([](const vostra::IResPath& aPath, std::string& aRealId) {
    aRealId = aPath ? aPath->Last()->Id() + "-real" : "";
  });
  vostra::IResPath got;
  RealPlatformFolderHook.Get()(got);
  EXPECT_EQ(got, folder);
  std::string realId;
  AccountRealIdHook.Get()(Path({{&ResType_AccountFolder, "0"}, {&ResType_Account, "7"}}), realId);
  EXPECT_EQ(realId, "7-real");

  GetServerUrlsHook.Clear();
  TServerUrlUtils::GetUrls(orvane, file, parvex);
  EXPECT_EQ(orvane + file + parvex, "");
}

TEST_F(HooksTest, ReadersCallWhileTheHookIsSetAndCleared) {
  std::atomic<bool> stop{false};
  std::atomic<int> answered{0};
  std::atomic<int> wrong{0};
  std::vector<std::jthread> readers;
  for (int t = 0; t < 4; ++t)
    readers.emplace_back([&] {
      while (!stop.load()) {
        // A copy stays callable even when the slot is cleared meanwhile.
        if (auto hook = NewInquiryBuyersHook.Get()) {
          // The text has four characters and captured is not empty, so the sum is 4 + 0; any other
          // answer means the captured state was damaged during the call.
          if (hook("9999") != 4) ++wrong;
          ++answered;
        }
      }
    });
  std::string captured = "keeps the function's own state alive";
  // Goes on after 2000 rounds until a reader got an answer, since the threads may start late and
  // the test would then prove nothing.
  for (int i = 0; i < 2000 || answered.load() == 0; ++i) {
    NewInquiryBuyersHook.Set([captured](const std::string& aId) {
      return static_cast<int>(aId.size()) + static_cast<int>(captured.empty());
    });
    NewInquiryBuyersHook.Clear();
  }
  stop = true;
  // Destroying the threads joins them, so the counters are final below. The readers watch only
  // stop, so it has to be set first or the join would never end.
  readers.clear();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_GT(answered.load(), 0);
}

}  // namespace
