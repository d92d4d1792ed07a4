/*
 * Checks how TServerManager makes its seven server interfaces out of the addresses that
 * GetServerUrlsHook supplies. The getters build the whole set on first use, refuse while an
 * address is missing, and hand out the same objects until Uninit. The fixture installs the hook
 * and counts its calls, which lets the thread test prove that the set was built once. The hook is
 * global state, so it has to be set before a getter can succeed and cleared after each test.
 */
#include "biz/server/ServerManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <thread>
#include <vector>

#include "biz/Texts.h"
#include "biz/inner/Hooks.h"
#include "tests/support/Raised.h"

using namespace biz;

namespace {

class ServerManagerTest : public ::testing::Test {
 protected:
  void SetUrls(std::string aOrvane, std::string aFile) {
    // The lambda keeps its own copies of both addresses but a plain pointer to the fixture. It may
    // therefore stay installed only as long as the fixture lives.
    GetServerUrlsHook.Set(
        [=, this](std::string& aOrvaneUrl, std::string& aFileUrl, std::string& aParvexUrl) {
          FUrlReads.fetch_add(1);
          aOrvaneUrl = aOrvane;
          aFileUrl = aFile;
          aParvexUrl = "http://parvex.example/";
        });
  }
  // Without this the hook would outlast the test and count into a destroyed fixture.
  void TearDown() override { GetServerUrlsHook.Clear(); }

  // Atomic, because the hook may run on whichever thread asks first.
  std::atomic<int> FUrlReads{0};
};

}  // namespace

TEST_F(ServerManagerTest, BothAddressesAreNeededWhicheverInterfaceIsAskedFor) {
  TServerManager manager;
  using orvane::test::RaisedText;
  // No hook is set yet, which must give the same text as an empty address.
  EXPECT_EQ(RaisedText([&] { manager.AccountSi(); }), kTextServerUrlsMissing);
  SetUrls("http://orvane.example/Parvex", "");
  EXPECT_EQ(RaisedText([&] { manager.AccountSi(); }), kTextServerUrlsMissing);
  SetUrls("", "http://files.example");
  EXPECT_EQ(RaisedText([&] { manager.FileSi(); }), kTextServerUrlsMissing);

  // The same manager now succeeds, so the failed attempts left nothing behind. The expected
  // addresses also show that a missing final slash is added.
  SetUrls("http://orvane.example/Parvex", "http://files.example");
  EXPECT_EQ(manager.AccountSi()->ActionUrl(), "http://orvane.example/Parvex/");
  EXPECT_EQ(manager.PlatformSi()->ActionUrl(), "http://orvane.example/Parvex/");
  EXPECT_EQ(manager.ProductSi()->ActionUrl(), "http://orvane.example/Parvex/");
  EXPECT_EQ(manager.CustomerSi()->ActionUrl(), "http://orvane.example/Parvex/");
  EXPECT_EQ(manager.AssistantSi()->ActionUrl(), "http://orvane.example/Parvex/");
  EXPECT_EQ(manager.ConfigSi()->ActionUrl(), "http://orvane.example/Parvex/");
  EXPECT_EQ(manager.FileSi()->ActionUrl(), "http://files.example/");

  // Uninit frees them; the next getter builds a new set from the URLs then.
  manager.Uninit();
  SetUrls("http://other.example", "http://files2.example");
  EXPECT_EQ(manager.ConfigSi()->ActionUrl(), "http://other.example/");
  EXPECT_EQ(manager.FileSi()->ActionUrl(), "http://files2.example/");
}

TEST_F(ServerManagerTest, ThreadsAskingFirstShareOneSet) {
  SetUrls("http://orvane.example", "http://files.example");
  TServerManager manager;
  constexpr int kThreads = 8;
  std::vector<std::vector<const void*>> seen(kThreads);
  // Releases all threads together, so that their first getters compete to build the set.
  std::barrier start(kThreads);
  {
    // The jthreads join when this vector is destroyed at the end of the block, so the checks after
    // it read finished lists.
    std::vector<std::jthread> threads;
    for (int i = 0; i < kThreads; ++i)
      threads.emplace_back([&, i] {
        start.arrive_and_wait();
        // Each thread starts with another getter.
        auto& mine = seen[i];
        for (int k = 0; k < 7; ++k) {
          switch ((i + k) % 7) {
            case 0: mine.push_back(manager.AccountSi()); break;
            case 1: mine.push_back(manager.PlatformSi()); break;
            case 2: mine.push_back(manager.ProductSi()); break;
            case 3: mine.push_back(manager.CustomerSi()); break;
            case 4: mine.push_back(manager.AssistantSi()); break;
            case 5: mine.push_back(manager.FileSi()); break;
            case 6: mine.push_back(manager.ConfigSi()); break;
          }
        }
        // Turns the list back to the order of the cases. Thread 3 asked in the order 3, 4, 5, 6,
        // 0, 1, 2, so rotating by 4 brings case 0 to the front. Thread 7 started at case 0 and
        // rotates by 0.
        std::rotate(mine.begin(), mine.begin() + (7 - i % 7) % 7, mine.end());
      });
  }
  EXPECT_EQ(FUrlReads.load(), 1);
  for (int i = 0; i < kThreads; ++i) {
    EXPECT_EQ(seen[i], seen[0]) << i;
    EXPECT_EQ(seen[i][0], manager.AccountSi());
    EXPECT_EQ(seen[i][6], manager.ConfigSi());
  }
}

// Build and Init come before Instance is used, Uninit before Release. After that the factory must
// report nothing built.
TEST_F(ServerManagerTest, TheSingletonJoinsTheStartAndStopOfItsFactory) {
  SetUrls("http://orvane.example", "http://files.example");
  auto& factory = TServerManager::SingletonFactory();
  factory.Build();
  factory.Init();
  EXPECT_EQ(TServerManager::Instance()->ProductSi()->ActionUrl(), "http://orvane.example/");
  factory.Uninit();
  factory.Release();
  EXPECT_FALSE(factory.IsBuilt());
}
