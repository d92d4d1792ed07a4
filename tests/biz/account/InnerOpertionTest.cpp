/*
 * Checks how the operation base class gets account, store and platform ids out of resource paths.
 * Some ids stand in the path itself; the real ids of an account or a store come from global hooks,
 * which the fixture fills with lambdas that derive the answer from the path they get. The main
 * test runs one table of calls twice, first with empty hooks and then with the lambdas installed,
 * and compares each result with its own expected column.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "biz/inner/Hooks.h"
#include "biz/inner/InnerOpertion.h"
#include "biz/utils/ResPathUtils.h"
#include "tests/biz/account/AccountPaths.h"
#include "tests/biz/vocab/VocabFixture.h"

namespace {

using namespace account_test;
using vostra::IResPath;

// The helpers are for the operations deriving from the base; a test sees them so.
class TOpen : public biz::TInnerOpertion {
 public:
  using TInnerOpertion::IdAt;
  using TInnerOpertion::IdsOf;
  using TInnerOpertion::LastId;
  using TInnerOpertion::PlatformIdOf;
  using TInnerOpertion::RealAccountIdOf;
  using TInnerOpertion::RealPlatformIdOf;
};

IResPath RealPlatformPath(const std::string& aId) {
  return Path({{&biz::ResType_RealPlatformFolder, "0"}, {&biz::ResType_RealPlatform, aId}});
}

class InnerOpertionTest : public vocab_test::VocabTest {
 protected:
  // The hooks are global, so what a test installed would reach the next test unless it is cleared
  // here, before the base class takes its own fixture down.
  void TearDown() override {
    biz::AccountRealIdHook.Clear();
    biz::PlatformRealIdHook.Clear();
    biz::RealPlatformFolderHook.Clear();
    VocabTest::TearDown();
  }
  void InstallHooks() {
    biz::AccountRealIdHook.Set([](const IResPath& aPath, std::string& aRealId) {
      // An account path has two ids. The helper must cut a longer path down to that prefix before
      // it calls the hook; otherwise "wrong prefix" shows up in the comparison.
      aRealId = aPath->Count() == 2 ? "real-of-" + aPath->Last()->Id() : "wrong prefix";
    });
    biz::PlatformRealIdHook.Set([](const IResPath& aPath, std::string& aRealPlatformId) {
      // A store path has four ids, so a product path of six has to arrive here shortened by its
      // last two.
      aRealPlatformId = aPath->Count() == 4 ? "kind-of-" + aPath->Last()->Id() : "wrong prefix";
    });
    biz::RealPlatformFolderHook.Set([](IResPath& aPath) {
      aPath = Path({{&biz::ResType_RealPlatformFolder, "0"}});
    });
  }
};

TEST_F(InnerOpertionTest, IdsComeOutOfPathsDirectlyOrThroughTheHooks) {
  // Four ids, so the valid indexes are 0 to 3 and IdAt(store, 4) is the first one past the end.
  const IResPath store = StorePath("1", "s7");
  const IResPath product =
      store->AppendIds({vostra::MakeRef<vostra::TResId>(biz::ResType_ProductFolder, "0"),
                        vostra::MakeRef<vostra::TResId>(biz::ResType_Product, "p9")});
  struct Case {
    const char* What;
    std::function<std::string()> Call;
    std::string WithHooks;
    std::string WithoutHooks;
  };
  const Case cases[] = {
      {"IdAt 1", [&] { return TOpen::IdAt(store, 1); }, "1", "1"},
      {"IdAt -1", [&] { return TOpen::IdAt(store, -1); }, "", ""},
      {"IdAt past the end", [&] { return TOpen::IdAt(store, 4); }, "", ""},
      {"IdAt nil", [&] { return TOpen::IdAt(nullptr, 0); }, "", ""},
      {"LastId", [&] { return TOpen::LastId(product); }, "p9", "p9"},
      {"LastId root", [&] { return TOpen::LastId(vostra::TResPath::Root()); }, "", ""},
      {"LastId nil", [&] { return TOpen::LastId(nullptr); }, "", ""},
      {"PlatformIdOf store", [&] { return TOpen::PlatformIdOf(store); }, "s7", "s7"},
      {"PlatformIdOf product", [&] { return TOpen::PlatformIdOf(product); }, "s7", "s7"},
      {"PlatformIdOf account", [&] { return TOpen::PlatformIdOf(AccountPath("1")); }, "", ""},
      {"RealAccountIdOf platform user",
       [&] { return TOpen::RealAccountIdOf(RealAccountPath("u5")); }, "u5", "u5"},
      {"RealAccountIdOf account", [&] { return TOpen::RealAccountIdOf(AccountPath("1")); },
       "real-of-1", ""},
      {"RealAccountIdOf store", [&] { return TOpen::RealAccountIdOf(store); }, "real-of-1", ""},
      {"RealAccountIdOf folder", [&] { return TOpen::RealAccountIdOf(AccountFolder()); }, "", ""},
      {"RealAccountIdOf platform kind",
       [&] { return TOpen::RealAccountIdOf(RealPlatformPath("k")); }, "", ""},
      {"RealPlatformIdOf platform kind",
       [&] { return TOpen::RealPlatformIdOf(RealPlatformPath("k2")); }, "k2", "k2"},
      {"RealPlatformIdOf store", [&] { return TOpen::RealPlatformIdOf(store); }, "kind-of-s7", ""},
      {"RealPlatformIdOf product", [&] { return TOpen::RealPlatformIdOf(product); }, "kind-of-s7",
       ""},
      {"RealPlatformIdOf account", [&] { return TOpen::RealPlatformIdOf(AccountPath("1")); }, "",
       ""},
      {"GetRealPlatformPath store",
       [&] {
         // Without a hook there is no platform kind to put into the path, and the null result is
         // turned into "nil" to be compared as text.
         auto path = vostra::MakeRef<TOpen>()->GetRealPlatformPath(store);
         return path ? path->ToString() : std::string("nil");
       },
       RealPlatformPath("kind-of-s7")->ToString(), "nil"},
      {"GetRealPlatformPath account",
       [&] {
         auto path = vostra::MakeRef<TOpen>()->GetRealPlatformPath(AccountPath("1"));
         return path ? path->ToString() : std::string("nil");
       },
       "nil", "nil"},
  };
  // This pass has to come before InstallHooks, as it relies on the hooks being empty.
  for (const auto& c : cases) EXPECT_EQ(c.Call(), c.WithoutHooks) << c.What << " without hooks";
  InstallHooks();
  for (const auto& c : cases) EXPECT_EQ(c.Call(), c.WithHooks) << c.What << " with hooks";

  // A hook that fails counts as none.
  biz::AccountRealIdHook.Set(
      [](const IResPath&, std::string&) { throw vostra::Exception("database gone"); });
  EXPECT_EQ(TOpen::RealAccountIdOf(store), "");
}

TEST_F(InnerOpertionTest, IdsOfGivesEveryLastIdUnlessTheFilterRefusesOne) {
  auto paths = vostra::MakeListResPath(3);
  paths->Obj() = {AccountPath("1"), AccountPath("2"), StorePath("1", "s")};
  EXPECT_EQ(TOpen::IdsOf(paths), (std::vector<std::string>{"1", "2", "s"}));
  // One refused path empties the whole result: the store path is no account path, so "1" and "2"
  // are not returned either.
  EXPECT_TRUE(TOpen::IdsOf(paths, biz::TResPathUtils::IsAccountPath).empty());
  // Drops the store path, after which the same filter accepts the list.
  paths->Obj().pop_back();
  EXPECT_EQ(TOpen::IdsOf(paths, biz::TResPathUtils::IsAccountPath),
            (std::vector<std::string>{"1", "2"}));
  EXPECT_TRUE(TOpen::IdsOf(nullptr).empty());
  EXPECT_TRUE(TOpen::IdsOf(vostra::MakeListResPath(0)).empty());
}

}  // namespace
