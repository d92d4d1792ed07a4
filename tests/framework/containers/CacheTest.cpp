/*
 * Exercises an in-memory cache of reference-counted objects keyed by string: which entry a full
 * cache drops, how ids compare, and when an object is let go. Objects are mostly passed to Put as
 * temporaries, which leaves the cache as their only owner, so the destruction log's count rises at
 * the moment an entry is released. Lookups through NumberOf turn a missing entry into -1, so one
 * comparison checks both presence and content. The log is declared before the cache in these
 * tests, because objects still cached when a test ends report to it as they die.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "framework/data/Cache.h"
#include "tests/framework/models/Probe.h"

using namespace vostra;
using orvane::test::DestructionLog;
using orvane::test::TArcProbe;

namespace {

class IThing : public virtual IArcObject {
 public:
  virtual int Number() const = 0;
};

class TThing : public TArcProbe, public virtual IThing {
 public:
  TThing(DestructionLog& aLog, int aNumber) : TArcProbe(aLog), FNumber(aNumber) {}
  int Number() const override { return FNumber; }

 private:
  int FNumber;
};

using TThingCache = TCacheInMemory<IThing>;

// The result is the sole reference. Passed straight to Put, it dies at the end of that statement
// and leaves ownership to the cache.
Ref<IThing> Thing(DestructionLog& aLog, int aNumber) { return MakeRef<TThing>(aLog, aNumber); }

std::string Id(int aNumber) { return "ID-" + std::to_string(aNumber); }

// Number of the object cached under aId, -1 when absent.
int NumberOf(TThingCache& aCache, const std::string& aId) {
  // The local reference keeps the object alive while Number runs, even if the entry leaves the
  // cache meanwhile.
  Ref<IThing> thing = aCache.Get(aId);
  return thing ? thing->Number() : -1;
}

}  // namespace

TEST(CacheInMemory, ABoundedCacheDropsTheOldestEntry) {
  DestructionLog log;
  auto cache = MakeRef<TThingCache>(10);
  // Eleven puts into room for ten: Id(10) pushes out Id(0).
  for (int i = 0; i < 11; ++i) cache->Put(Id(i), Thing(log, i));
  EXPECT_FALSE(cache->IsExists(Id(0)));
  EXPECT_EQ(cache->Get(Id(0)), nullptr);
  EXPECT_EQ(log.Count, 1);  // the cache held the only reference
  for (int i = 1; i < 11; ++i) EXPECT_EQ(NumberOf(*cache, Id(i)), i);
  cache = nullptr;
  // One dropped earlier plus the ten that died with the cache.
  EXPECT_EQ(log.Count, 11);
}

TEST(CacheInMemory, ReplacingKeepsTheEntrysAge) {
  DestructionLog log;
  auto cache = MakeRef<TThingCache>(10);
  for (int i = 0; i < 10; ++i) cache->Put(Id(i), Thing(log, i));
  // The cache is full here, but replacing an entry needs no extra room, so no other id may be
  // dropped.
  cache->Put(Id(0), Thing(log, 100));
  EXPECT_EQ(log.Count, 1);  // the replaced object only
  for (int i = 1; i < 10; ++i) EXPECT_TRUE(cache->IsExists(Id(i)));
  EXPECT_EQ(NumberOf(*cache, Id(0)), 100);

  cache->Put(Id(10), Thing(log, 10));
  EXPECT_FALSE(cache->IsExists(Id(0)));  // still the oldest
  EXPECT_TRUE(cache->IsExists(Id(1)));
  EXPECT_EQ(log.Count, 2);
}

TEST(CacheInMemory, IdsCompareExactlyAndTheEmptyIdIsNeverStored) {
  DestructionLog log;
  auto cache = MakeRef<TThingCache>();
  cache->Put("abc", Thing(log, 1));
  cache->Put("ABC", Thing(log, 2));
  cache->Put("abc ", Thing(log, 3));
  cache->Put("产品", Thing(log, 4));
  EXPECT_EQ(NumberOf(*cache, "abc"), 1);
  EXPECT_EQ(NumberOf(*cache, "ABC"), 2);
  EXPECT_EQ(NumberOf(*cache, "abc "), 3);
  EXPECT_EQ(NumberOf(*cache, "产品"), 4);
  EXPECT_FALSE(cache->IsExists("Abc"));
  EXPECT_FALSE(cache->IsExists("ab"));

  cache->Put("", Thing(log, 5));
  EXPECT_EQ(log.Count, 1);  // not kept
  EXPECT_EQ(cache->Get(""), nullptr);
  EXPECT_FALSE(cache->IsExists(""));
  cache->Remove("");
  EXPECT_EQ(log.Count, 1);
}

TEST(CacheInMemory, RemoveAndClearReleaseTheirObjects) {
  DestructionLog log;
  auto cache = MakeRef<TThingCache>(0);
  for (int i = 0; i < 30; ++i) cache->Put(Id(i), Thing(log, i));  // no maximum: all stay
  EXPECT_TRUE(cache->IsExists(Id(0)));

  Ref<IThing> held = cache->Get(Id(1));
  cache->Remove(Id(1));
  cache->Remove(Id(2));
  cache->Remove("absent");
  EXPECT_FALSE(cache->IsExists(Id(1)));
  EXPECT_EQ(log.Count, 1);  // Id(1) is still held here
  EXPECT_EQ(held->Number(), 1);

  // Of the 30 objects, Id(2) died in Remove and Id(1) survives through held. Clear destroys the
  // other 28, so the count becomes 1 + 28 = 29.
  cache->Clear();
  EXPECT_EQ(log.Count, 29);
  EXPECT_FALSE(cache->IsExists(Id(0)));
  cache->Put(Id(0), Thing(log, 0));
  EXPECT_TRUE(cache->IsExists(Id(0)));
}

// The index beside the order must forget what was removed, dropped or
// cleared: a stale index entry would hand out an object the cache no longer
// holds, or drop the wrong entry when the cache is full.
TEST(CacheInMemory, RemovedAndDroppedIdsLeaveTheIndex) {
  DestructionLog log;
  auto cache = MakeRef<TThingCache>(3);
  for (int i = 0; i < 3; ++i) cache->Put(Id(i), Thing(log, i));
  cache->Remove(Id(1));
  EXPECT_EQ(NumberOf(*cache, Id(1)), -1);
  // Put again, Id(1) is the youngest: the next two newcomers drop 0 and 2.
  cache->Put(Id(1), Thing(log, 101));
  cache->Put(Id(3), Thing(log, 3));
  EXPECT_FALSE(cache->IsExists(Id(0)));
  cache->Put(Id(4), Thing(log, 4));
  EXPECT_FALSE(cache->IsExists(Id(2)));
  EXPECT_EQ(NumberOf(*cache, Id(1)), 101);
  EXPECT_EQ(NumberOf(*cache, Id(3)), 3);
  EXPECT_EQ(NumberOf(*cache, Id(4)), 4);
  EXPECT_EQ(log.Count, 3);  // 0, the first 1 and 2

  cache->Clear();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(NumberOf(*cache, Id(i)), -1) << i;
  cache->Put(Id(4), Thing(log, 44));
  EXPECT_EQ(NumberOf(*cache, Id(4)), 44);
}

TEST(CacheInMemory, TenThousandEntriesStayFoundAfterRemovals) {
  DestructionLog log;
  constexpr int kCount = 10'000;
  auto cache = MakeRef<TThingCache>();
  for (int i = 0; i < kCount; ++i) cache->Put(Id(i), Thing(log, i));
  for (int i = 0; i < kCount; i += 2) cache->Remove(Id(i));
  int wrong = 0;
  // An odd i must give its own number and an even i must give -1. Summing the mismatches yields
  // one failure message instead of thousands.
  for (int i = 0; i < kCount; ++i) wrong += NumberOf(*cache, Id(i)) != (i % 2 ? i : -1);
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(log.Count, kCount / 2);
}

TEST(CacheInMemory, TheInterfaceHandsBackItsCache) {
  DestructionLog log;
  Ref<ICacheInMemory<IThing>> intf = MakeRef<TThingCache>(-1);  // below 1: no maximum
  // A plain pointer that owns nothing: it is valid only while intf keeps the cache alive.
  TThingCache* cache = intf->OCache();
  for (int i = 0; i < 20; ++i) cache->Put(Id(i), Thing(log, i));
  EXPECT_EQ(NumberOf(*cache, Id(0)), 0);
  intf = nullptr;
  EXPECT_EQ(log.Count, 20);
}

TEST(CacheInMemory, FourThreadsPutGetAndRemoveAtOnce) {
  constexpr int kMax = 8;
  constexpr int kIds = 24;
  constexpr int kRounds = 2000;
  DestructionLog log;
  std::atomic<int> made{0};
  auto cache = MakeRef<TThingCache>(kMax);
  {
    // A jthread joins in its destructor, so leaving the enclosing block waits for all four
    // threads. The checks after it rely on no thread still running.
    std::vector<std::jthread> threads;
    for (int t = 0; t < 4; ++t) {
      threads.emplace_back([&, t] {
        for (int r = 0; r < kRounds; ++r) {
          // 7 shares no factor with 24, so each thread visits all the ids, while t * 5 shifts its
          // starting point. For r = 1 and t = 2 this gives 17.
          int n = (r * 7 + t * 5) % kIds;
          switch ((r + t) % 4) {
            case 0:
            case 1:
              cache->Put(Id(n), Thing(log, n));
              made.fetch_add(1);
              break;
            case 2: {
              Ref<IThing> thing = cache->Get(Id(n));
              if (thing) {
                // Whichever thread stored the object, one found under Id(n) must carry the number
                // n.
                EXPECT_EQ(thing->Number(), n);
              }
              break;
            }
            default:
              if (r % 3 == 0) {
                cache->Remove(Id(n));
              } else {
                cache->IsExists(Id(n));
              }
          }
        }
      });
    }
  }
  int cached = 0;
  for (int n = 0; n < kIds; ++n) cached += cache->IsExists(Id(n)) ? 1 : 0;
  EXPECT_GT(cached, 0);
  EXPECT_LE(cached, kMax);
  // Once the threads are gone, an object that was made is either destroyed or still cached, so the
  // two counts must add up.
  EXPECT_EQ(log.Count, made - cached);
  cache = nullptr;
  EXPECT_EQ(log.Count, made);
}
