/*
 * Exercises an ordered list that holds counted references to its items, and fixes who owns an item
 * after each operation. Some probes belong to the list alone and others are also held by the test,
 * so RetainCount shows the sharing and the log's Order shows who died and in what sequence.
 * Searching compares hash codes rather than addresses, which means an operation can act on a
 * different object from the one passed in. Nil items are legal and are covered as well.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/rc/AutoReleasePool.h"
#include "framework/rc/RcList.h"
#include "tests/framework/containers/ContainerProbes.h"

using namespace vostra;
using orvane::test::DestructionLog;
using orvane::test::MakeProbe;
using orvane::test::THashedProbe;
using orvane::test::TRcProbe;

namespace {

using TProbeList = TRcList<TRcProbe>;
using Names = std::vector<std::string>;

// A list holding the only references to probes named by aNames; probe i has HashCode aHashes[i].
Ref<TProbeList> ListOf(DestructionLog& aLog, const Names& aNames,
                       const std::vector<std::int32_t>& aHashes = {}) {
  auto list = MakeRef<TProbeList>();
  for (std::size_t i = 0; i < aNames.size(); ++i) {
    // Probes beyond the end of aHashes use their index as hash code. Names given without hashes
    // therefore stay distinct in searches: "a" and "b" get 0 and 1.
    auto hash = i < aHashes.size() ? aHashes[i] : static_cast<std::int32_t>(i);
    // The temporary reference ends with this statement, leaving only the one the list took.
    list->Add(MakeProbe<THashedProbe>(aLog, aNames[i], hash).get());
  }
  return list;
}

// Records how many items its list still held when it was destroyed.
class TListWatcher : public TRcProbe {
 public:
  // The pointer is taken by reference because the caller fills it in only after this probe has
  // been added. It must point to the list by the time the probe is destroyed.
  TListWatcher(DestructionLog& aLog, const TProbeList*& aList, std::vector<int>& aSeen)
      : TRcProbe(aLog), FList(aList), FSeen(aSeen) {}

 protected:
  ~TListWatcher() override { FSeen.push_back(FList->GetCount()); }

 private:
  const TProbeList*& FList;
  std::vector<int>& FSeen;
};

}  // namespace

TEST(RcList, AddingTwiceRetainsTwiceAndClearReleasesTwice) {
  DestructionLog log;
  auto probe = MakeRef<TRcProbe>(log);
  auto list = MakeRef<TProbeList>();
  EXPECT_EQ(list->Add(probe.get()), 0);
  EXPECT_EQ(list->Add(probe.get()), 1);
  // One reference from the local variable and two from the list, one for each slot.
  EXPECT_EQ(probe->RetainCount(), 3);
  list->Clear();
  EXPECT_EQ(list->GetCount(), 0);
  EXPECT_EQ(probe->RetainCount(), 1);
  probe = nullptr;
  EXPECT_EQ(log.Count, 1);
}

TEST(RcList, ClearAndDestructionReleaseFirstToLastOnceTheItemsHaveLeft) {
  for (bool destroy : {false, true}) {
    SCOPED_TRACE(destroy ? "destroy" : "Clear");
    DestructionLog log;
    std::vector<int> seen;
    const TProbeList* watched = nullptr;
    auto list = ListOf(log, {"a", "b"});
    list->Add(MakeRef<TListWatcher>(log, watched, seen).get());
    list->Add(MakeProbe<THashedProbe>(log, "c", 9).get());
    // A plain pointer, so watching the list does not keep it alive in the destroy case.
    watched = list.get();
    if (destroy) {
      list = nullptr;
    } else {
      list->Clear();
    }
    // The watcher was given no name: it is among the four destroyed but does not appear in Order.
    EXPECT_EQ(log.Order, (Names{"a", "b", "c"}));
    EXPECT_EQ(log.Count, 4);
    // The list no longer holds its items when their destructors run.
    EXPECT_EQ(seen, std::vector<int>{0});
  }
}

TEST(RcList, SetCountAddsNilsAndReleasesWhatItCutsOff) {
  DestructionLog log;
  auto list = ListOf(log, {"a", "b", "c"});
  list->SetCount(5);
  EXPECT_EQ(list->GetCount(), 5);
  EXPECT_EQ(list->GetItem(3), nullptr);
  EXPECT_EQ(list->GetItem(4), nullptr);
  EXPECT_EQ(log.Count, 0);

  // Cuts off indexes 1 to 4: b, c and the two nils, which have nothing to release.
  list->SetCount(1);
  EXPECT_EQ(list->GetCount(), 1);
  EXPECT_EQ(log.Order, (Names{"b", "c"}));

  EXPECT_THROW(list->SetCount(-1), EArgumentOutOfRange);
  list = nullptr;
  EXPECT_EQ(log.Order, (Names{"b", "c", "a"}));
}

TEST(RcList, ExtractHandsTheListsReferenceToTheCaller) {
  DestructionLog log;
  auto list = ListOf(log, {"a", "b"});
  TRcProbe* b = list->GetItem(1);
  auto absent = MakeProbe<THashedProbe>(log, "absent", 42);
  EXPECT_EQ(list->Extract(absent.get()), nullptr);
  EXPECT_EQ(list->GetCount(), 2);

  // The list gives up its own reference instead of adding one, so b stays at a count of 1 and
  // survives leaving the list.
  Ref<TRcProbe> extracted = list->Extract(b);
  ASSERT_EQ(extracted.get(), b);
  EXPECT_EQ(b->RetainCount(), 1);
  EXPECT_EQ(list->GetCount(), 1);
  EXPECT_EQ(log.Count, 0);
  extracted = nullptr;
  EXPECT_EQ(log.Order, (Names{"b"}));
}

TEST(RcList, ItemsOfEqualHashCodeCompareEqualSoTheFirstInListOrderIsFound) {
  // x and y are different objects with one HashCode; z differs.
  struct Case {
    const char* name;
    int argument;  // index of the probe passed: 0 = x, 1 = y
  };
  for (Case c : {Case{"Remove(x)", 0}, Case{"Remove(y)", 1}}) {
    SCOPED_TRACE(c.name);
    DestructionLog log;
    auto list = ListOf(log, {"z", "x", "y"}, {1, 7, 7});
    // z sits at index 0, so the argument selects x at 1 or y at 2.
    TRcProbe* arg = list->GetItem(1 + c.argument);
    EXPECT_EQ(list->IndexOf(arg), 1);
    // Passing y still removes x, the first item with hash code 7. When x itself was passed, arg
    // dangles after this call, so the later checks go through the list.
    EXPECT_EQ(list->Remove(arg), 1);
    EXPECT_EQ(log.Order, (Names{"x"}));
    EXPECT_EQ(list->GetCount(), 2);
    EXPECT_EQ(list->GetItem(1)->HashCode(), 7);  // y stays
  }

  DestructionLog log;
  auto list = ListOf(log, {"x", "y"}, {7, 7});
  TRcProbe* x = list->GetItem(0);
  // The returned temporary was the last reference to x, so x is destroyed at the end of this
  // statement and only y remains.
  EXPECT_EQ(list->Extract(list->GetItem(1)).get(), x);
  auto other = MakeProbe<THashedProbe>(log, "other", 8);
  EXPECT_EQ(list->Remove(other.get()), -1);
  EXPECT_EQ(list->IndexOf(other.get()), -1);
}

TEST(RcList, SetItemRetainsTheNewItemBeforeReleasingTheOld) {
  DestructionLog log;
  auto list = ListOf(log, {"a", "b"});
  auto c = MakeProbe<THashedProbe>(log, "c", 5);
  list->SetItem(0, c.get());
  EXPECT_EQ(log.Order, (Names{"a"}));
  EXPECT_EQ(c->RetainCount(), 2);
  EXPECT_EQ((*list)[0], c.get());

  // Storing the item a slot already holds, with the list as its only owner.
  TRcProbe* b = list->GetItem(1);
  // Releasing first would destroy b here, since the slot being overwritten holds its only
  // reference.
  list->SetItem(1, b);
  EXPECT_EQ(b->RetainCount(), 1);
  EXPECT_EQ(log.Count, 1);
  EXPECT_THROW(list->SetItem(2, c.get()), EArgumentOutOfRange);
}

TEST(RcList, InsertDeleteFirstLastAndIndexChecks) {
  DestructionLog log;
  auto list = MakeRef<TProbeList>();
  EXPECT_THROW(list->First(), EArgumentOutOfRange);
  EXPECT_THROW(list->Last(), EArgumentOutOfRange);

  auto a = MakeProbe<THashedProbe>(log, "a", 1);
  auto b = MakeProbe<THashedProbe>(log, "b", 2);
  auto c = MakeProbe<THashedProbe>(log, "c", 3);
  list->Add(b.get());
  list->Insert(0, a.get());
  // An index equal to the count appends, giving a, b, c. With three items, 3 would still be
  // accepted but 4 is not.
  list->Insert(2, c.get());
  EXPECT_THROW(list->Insert(4, c.get()), EArgumentOutOfRange);
  EXPECT_THROW(list->Insert(-1, c.get()), EArgumentOutOfRange);
  EXPECT_EQ(c->RetainCount(), 2);  // the refused inserts retained nothing
  EXPECT_EQ(list->First(), a.get());
  EXPECT_EQ(list->Last(), c.get());

  list->Delete(1);
  EXPECT_EQ(b->RetainCount(), 1);
  EXPECT_EQ(list->GetItem(1), c.get());
  EXPECT_THROW(list->Delete(2), EArgumentOutOfRange);
  EXPECT_THROW(list->GetItem(-1), EArgumentOutOfRange);
}

TEST(RcList, SortOrdersBySignedHashCodeOrByAGivenComparer) {
  DestructionLog log;
  // INT32_MIN guards against comparing by 32-bit subtraction: 5 - INT32_MIN overflows. The two
  // probes at -3 check that equal hash codes are both kept.
  auto list = ListOf(log, {"p", "n", "z", "n2", "m"}, {5, -3, 0, -3, INT32_MIN});
  list->Sort();
  std::vector<std::int32_t> hashes;
  for (TRcProbe* item : *list) hashes.push_back(item->HashCode());
  EXPECT_EQ(hashes, (std::vector<std::int32_t>{INT32_MIN, -3, -3, 0, 5}));

  // Swapping the arguments of the default comparer reverses the order.
  list->Sort(
      [](TRcProbe* aLeft, TRcProbe* aRight) { return TProbeList::DefaultCompare(aRight, aLeft); });
  hashes.clear();
  for (TRcProbe* item : *list) hashes.push_back(item->HashCode());
  EXPECT_EQ(hashes, (std::vector<std::int32_t>{5, 0, -3, -3, INT32_MIN}));
  EXPECT_EQ(log.Count, 0);
}

TEST(RcList, AddListAppendsInOrderAndRetainsEach) {
  DestructionLog log;
  auto source = ListOf(log, {"a", "b"});
  auto target = ListOf(log, {"t"}, {9});
  target->AddList(source.get());
  target->AddList(nullptr);
  ASSERT_EQ(target->GetCount(), 3);
  EXPECT_EQ(target->GetItem(1), source->GetItem(0));
  EXPECT_EQ(target->GetItem(2), source->GetItem(1));
  EXPECT_EQ(source->GetItem(0)->RetainCount(), 2);

  // The list grows while it is its own source, so copying has to stop at the original two items:
  // a, b becomes a, b, a, b.
  source->AddList(source.get());
  EXPECT_EQ(source->GetCount(), 4);
  EXPECT_EQ(source->GetItem(2), source->GetItem(0));

  // The target's own references keep a and b alive after the source is gone.
  source = nullptr;
  EXPECT_EQ(log.Count, 0);
  target = nullptr;
  EXPECT_EQ(log.Order, (Names{"t", "a", "b"}));
}

TEST(RcList, NilItemsAreHeldFoundAndDroppedSafely) {
  DestructionLog log;
  auto list = ListOf(log, {"a"});
  list->Add(nullptr);
  list->Insert(0, nullptr);
  EXPECT_EQ(list->IndexOf(nullptr), 0);
  EXPECT_EQ(list->IndexOf(list->GetItem(1)), 1);
  // Turns nil, a, nil into nil, nil, a: nils sort before objects.
  list->Sort();
  EXPECT_EQ(list->GetItem(0), nullptr);
  EXPECT_EQ(list->GetItem(1), nullptr);
  EXPECT_EQ(list->Remove(nullptr), 0);
  // The result is nullptr whether or not a nil was found. The count of 1 on the next line is what
  // proves that the second nil was taken out.
  EXPECT_EQ(list->Extract(nullptr), nullptr);
  EXPECT_EQ(list->GetCount(), 1);
  list->SetItem(0, nullptr);
  EXPECT_EQ(log.Order, (Names{"a"}));
  list->Add(nullptr);
  list->Clear();
  EXPECT_EQ(log.Count, 1);
}

TEST(RcList, AnAutoreleasedListReleasesItsItemsWhenThePoolEnds) {
  DestructionLog log;
  auto kept = MakeRef<TRcProbe>(log);
  TRetainCountObjectAutoReleasePool::DoProc([&] {
    TProbeList* list = TProbeList::CreateAndAutoRelease();
    list->Add(kept.get());
    list->Add(MakeRef<TRcProbe>(log).get());
    EXPECT_EQ(kept->RetainCount(), 2);
  });
  // Only the probe owned by the list alone dies with it; kept falls back to the test's single
  // reference.
  EXPECT_EQ(log.Count, 1);
  EXPECT_EQ(kept->RetainCount(), 1);
}
