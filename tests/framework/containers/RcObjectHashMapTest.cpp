/*
 * Exercises a hash map that holds counted references to both its keys and its values. The hash
 * code selects a bucket and Equals decides the match, so a separate key object with the same hash
 * code finds the entry. Bucket order, not insertion order, fixes the sequence in which entries are
 * released and which key a reverse lookup returns. Temporary probes made for lookups are logged
 * when they die too, so tests that check the log keep such keys in locals or allow for the extra
 * names.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/rc/ContainerErrors.h"
#include "framework/rc/RcObjectHashMap.h"
#include "tests/framework/containers/ContainerProbes.h"

using namespace vostra;
using orvane::test::DestructionLog;
using orvane::test::MakeProbe;
using orvane::test::TRcProbe;
using orvane::test::TValueProbe;

namespace {

using Names = std::vector<std::string>;

// The bucket numbers quoted in the release-order and KeyOfValue tests hold only for the default
// capacity of 16.
Ref<TRcObjectHashMap> NewMap(int aCapacity = 16) { return MakeRef<TRcObjectHashMap>(aCapacity); }

// Keys compare by value; a key's name is "k" + its hash code, a value's "v" + the given hash.
Ref<TValueProbe> Key(DestructionLog& aLog, std::int32_t aHash) {
  return MakeProbe<TValueProbe>(aLog, "k" + std::to_string(aHash), aHash);
}
// A key and a value built from the same hash are equal to each other as well; only their names
// tell them apart in the log.
Ref<TValueProbe> Value(DestructionLog& aLog, std::int32_t aHash) {
  return MakeProbe<TValueProbe>(aLog, "v" + std::to_string(aHash), aHash);
}

// Puts key h -> value h for each h; the map holds the only references.
void PutAll(TRcObjectHashMap& aMap, DestructionLog& aLog,
            const std::vector<std::int32_t>& aHashes) {
  // Both temporaries end with the statement. If an equal key is already stored, the one made here
  // is not retained and is logged as destroyed.
  for (std::int32_t h : aHashes) aMap.PutValue(Key(aLog, h).get(), Value(aLog, h).get());
}

}  // namespace

TEST(RcObjectHashMap, BucketIsTheGoldenRatioFractionInExtendedPrecision) {
  // The bucket is the fraction of hash * 0.618034 times the capacity, cut to an integer. For hash
  // 2 and capacity 16, 1.236 leaves 0.236, and 0.236 * 16 = 3.77 gives bucket 3. Hash -1 shares
  // bucket 9 with 1, so the sign has no effect there; INT32_MIN is the extreme case because its
  // magnitude does not fit in 32 signed bits.
  struct Case {
    std::int32_t hash;
    int capacity;
    int bucket;
  };
  // Worked out with exact decimal arithmetic. The last three differ from a
  // computation in double, which lands one bucket higher.
  const Case cases[] = {
      {0, 16, 0},     {1, 16, 9},          {-1, 16, 9},         {2, 16, 3},          {3, 16, 13},
      {-100, 16, 12}, {123456789, 16, 11}, {INT32_MAX, 16, 0},  {INT32_MIN, 16, 10}, {5, 1, 0},
      {1, 7, 4},      {2146358069, 16, 8}, {2146274350, 16, 5}, {2146106912, 10, 9},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TRcObjectHashMap::BucketIndex(c.hash, c.capacity), c.bucket)
        << "hash " << c.hash << " capacity " << c.capacity;
  }
}

TEST(RcObjectHashMap, PutRetainsKeyAndValueAndLooksUpWithEquals) {
  DestructionLog log;
  auto map = NewMap();
  auto key = Key(log, 1);
  auto value = Value(log, 10);
  map->PutValue(key.get(), value.get());
  EXPECT_EQ(key->RetainCount(), 2);
  EXPECT_EQ(value->RetainCount(), 2);
  EXPECT_EQ(map->Size(), 1);
  EXPECT_FALSE(map->IsEmpty());

  auto equalKey = Key(log, 1);  // another object, equal by value
  EXPECT_TRUE(map->ContainsKey(equalKey.get()));
  EXPECT_EQ(map->GetValue(equalKey.get()), value.get());
  EXPECT_EQ(value->RetainCount(), 2);  // reading does not retain
  // The probe passed is a new object, so values are matched by Equals too, not by address.
  EXPECT_TRUE(map->ContainsValue(Value(log, 10).get()));
  EXPECT_FALSE(map->ContainsKey(Key(log, 2).get()));
  EXPECT_EQ(map->GetValue(Key(log, 2).get()), nullptr);
  EXPECT_FALSE(map->ContainsValue(Value(log, 11).get()));
}

TEST(RcObjectHashMap, PuttingAPresentKeyReplacesTheValueAndKeepsTheStoredKey) {
  DestructionLog log;
  auto map = NewMap();
  PutAll(*map, log, {1, 2});
  auto newKey = Key(log, 1);
  auto newValue = Value(log, 99);
  map->PutValue(newKey.get(), newValue.get());
  EXPECT_EQ(log.Order, (Names{"v1"}));  // the old value, released once
  EXPECT_EQ(newValue->RetainCount(), 2);
  EXPECT_EQ(newKey->RetainCount(), 1);  // the stored key stays
  EXPECT_EQ(map->Size(), 2);
  // The entry still answers with its original key object, although newKey is equal to it.
  EXPECT_NE(map->KeyOfValue(newValue.get()), newKey.get());

  // The value the entry already holds, with the map as its only owner.
  auto asking = Key(log, 2);
  TRcObject* held = map->GetValue(asking.get());
  // Storing the same value again must retain it before releasing it, or the map's only reference
  // would go and destroy it.
  map->PutValue(asking.get(), held);
  EXPECT_EQ(held->RetainCount(), 1);
  EXPECT_EQ(log.Order, (Names{"v1"}));
}

TEST(RcObjectHashMap, ExtractHandsOverTheValueAndReleasesTheKey) {
  DestructionLog log;
  auto map = NewMap();
  PutAll(*map, log, {1, 17});
  EXPECT_EQ(map->Extract(Key(log, 5).get()), nullptr);
  // Discards the "k5" that the temporary key of the failed lookup has just logged.
  log.Order.clear();

  // Naming the temporary "asking" separates it from the stored k1: k1 goes inside Extract, and the
  // temporary follows when the statement ends.
  Ref<TRcObject> value = map->Extract(MakeProbe<TValueProbe>(log, "asking", 1).get());
  EXPECT_EQ(log.Order, (Names{"k1", "asking"}));  // the stored key goes at once
  ASSERT_TRUE(value);
  EXPECT_EQ(value->RetainCount(), 1);
  EXPECT_EQ(map->Size(), 1);
  EXPECT_FALSE(map->ContainsKey(Key(log, 1).get()));
  value = nullptr;
  // Only the last name is checked, because the temporary key in the ContainsKey call has added
  // another "k1" to the log.
  EXPECT_EQ(log.Order.back(), "v1");
}

TEST(RcObjectHashMap, RemoveReleasesKeyThenValueAndIgnoresAnAbsentKey) {
  DestructionLog log;
  auto map = NewMap();
  PutAll(*map, log, {1, 2});
  // Held in a local so that its own destruction cannot disturb the count checked below.
  auto absent = Key(log, 3);
  map->Remove(absent.get());
  EXPECT_EQ(map->Size(), 2);
  EXPECT_EQ(log.Count, 0);

  auto key = Key(log, 1);
  map->Remove(key.get());
  EXPECT_EQ(log.Order, (Names{"k1", "v1"}));
  // The map released its stored key and left the caller's equal key alone.
  EXPECT_EQ(key->RetainCount(), 1);
  EXPECT_EQ(map->Size(), 1);
}

TEST(RcObjectHashMap, ClearAndDestructionReleaseInBucketOrderKeyBeforeValue) {
  // Buckets of 16: hash 2 -> 3, hash 1 -> 9, hash 3 -> 13.
  for (bool destroy : {false, true}) {
    SCOPED_TRACE(destroy ? "destroy" : "Clear");
    DestructionLog log;
    auto map = NewMap();
    // The insertion order 3, 1, 2 differs from the bucket order 2, 1, 3, so the two cannot be
    // confused in the log.
    PutAll(*map, log, {3, 1, 2});
    if (destroy) {
      map = nullptr;
    } else {
      map->Clear();
      EXPECT_TRUE(map->IsEmpty());
      EXPECT_EQ(map->Size(), 0);
    }
    EXPECT_EQ(log.Order, (Names{"k2", "v2", "k1", "v1", "k3", "v3"}));
  }
}

TEST(RcObjectHashMap, KeyOfValueReturnsTheLastMatchInBucketOrder) {
  // Buckets of 16: hash 1 -> 9, hash 22 -> 9, hash 2 -> 3.
  DestructionLog log;
  auto value = Value(log, 7);
  auto first = Key(log, 1);
  auto sameBucket = Key(log, 22);
  auto lowerBucket = Key(log, 2);

  auto map = NewMap();
  EXPECT_EQ(map->KeyOfValue(value.get()), nullptr);
  map->PutValue(first.get(), value.get());
  // Bucket 3 is visited before bucket 9, so this later entry does not replace first as the last
  // match.
  map->PutValue(lowerBucket.get(), value.get());
  EXPECT_EQ(map->KeyOfValue(value.get()), first.get());  // bucket order, not insertion order
  map->PutValue(sameBucket.get(), value.get());
  EXPECT_EQ(map->KeyOfValue(value.get()), sameBucket.get());  // within a bucket, the later entry
  EXPECT_EQ(map->KeyOfValue(Value(log, 8).get()), nullptr);
}

TEST(RcObjectHashMap, MapEqualsComparesSizeKeysAndValues) {
  DestructionLog log;
  auto left = NewMap();
  PutAll(*left, log, {1, 2, 3});
  // With 5 buckets, hashes 1, 2 and 3 land in 3, 1 and 4 instead of 9, 3 and 13. Comparing the
  // maps bucket by bucket would therefore fail; keys have to be looked up.
  auto right = NewMap(5);  // other buckets, same content
  PutAll(*right, log, {3, 2, 1});
  EXPECT_TRUE(left->MapEquals(right));
  EXPECT_TRUE(right->MapEquals(left));
  EXPECT_FALSE(left->MapEquals(nullptr));

  right->PutValue(Key(log, 4).get(), Value(log, 4).get());
  EXPECT_FALSE(left->MapEquals(right));  // size
  // Leaves keys 2, 3 and 4 against 1, 2 and 3.
  right->Remove(Key(log, 1).get());
  EXPECT_FALSE(left->MapEquals(right));  // same size, a key missing
  right->Remove(Key(log, 4).get());
  right->PutValue(Key(log, 1).get(), Value(log, 5).get());
  EXPECT_FALSE(left->MapEquals(right));  // a value differs
  right->PutValue(Key(log, 1).get(), nullptr);
  EXPECT_FALSE(left->MapEquals(right));
}

TEST(RcObjectHashMap, NilValuesAreStoredAndReleasedSafely) {
  DestructionLog log;
  auto map = NewMap();
  auto key = Key(log, 1);
  map->PutValue(key.get(), nullptr);
  EXPECT_TRUE(map->ContainsKey(key.get()));
  // A stored nil reads the same as an absent key, so only ContainsKey can tell the two apart.
  EXPECT_EQ(map->GetValue(key.get()), nullptr);
  EXPECT_TRUE(map->ContainsValue(nullptr));
  EXPECT_EQ(map->KeyOfValue(nullptr), key.get());
  map->PutValue(key.get(), Value(log, 1).get());
  map->PutValue(key.get(), nullptr);
  EXPECT_EQ(log.Order, (Names{"v1"}));
  // Returns nullptr for the stored nil value; the size of 0 shows that the entry really left.
  EXPECT_EQ(map->Extract(key.get()), nullptr);
  EXPECT_EQ(map->Size(), 0);
  map->PutValue(key.get(), nullptr);
  map->Remove(key.get());
  // Both the Extract and the Remove gave back the reference taken on the key, even though the
  // value was nil.
  EXPECT_EQ(key->RetainCount(), 1);
}

TEST(RcObjectHashMap, NilKeysAreRefusedAndNeverFound) {
  DestructionLog log;
  auto map = NewMap();
  auto value = Value(log, 1);
  EXPECT_THROW(map->PutValue(nullptr, value.get()), EArgumentNil);
  // The refused put must not leave a reference on the value behind.
  EXPECT_EQ(value->RetainCount(), 1);
  EXPECT_FALSE(map->ContainsKey(nullptr));
  EXPECT_EQ(map->GetValue(nullptr), nullptr);
  EXPECT_EQ(map->Extract(nullptr), nullptr);
  EXPECT_EQ(map->Size(), 0);
}

TEST(RcObjectHashMap, AReadOnlyMapRefusesEveryChange) {
  DestructionLog log;
  auto map = NewMap();
  PutAll(*map, log, {1});
  map->SetReadOnly(true);
  auto key = Key(log, 1);
  auto other = Key(log, 2);
  EXPECT_THROW(map->PutValue(other.get(), nullptr), EContainerReadOnly);
  // Replacing the value of a present key counts as a change, just like adding a new key.
  EXPECT_THROW(map->PutValue(key.get(), nullptr), EContainerReadOnly);
  EXPECT_THROW(map->Extract(key.get()), EContainerReadOnly);
  EXPECT_THROW(map->Remove(key.get()), EContainerReadOnly);
  EXPECT_THROW(map->Clear(), EContainerReadOnly);
  EXPECT_THROW(map->Pack(), EContainerReadOnly);
  // The map also holds an entry, which alone would rule out a new capacity, yet the read-only
  // error is the one expected.
  EXPECT_THROW(map->SetCapacity(8), EContainerReadOnly);
  EXPECT_EQ(map->Size(), 1);
  EXPECT_NE(map->GetValue(key.get()), nullptr);
  EXPECT_EQ(log.Count, 0);

  map = nullptr;  // destruction still releases everything
  EXPECT_EQ(log.Order, (Names{"k1", "v1"}));
}

TEST(RcObjectHashMap, CapacityChangesOnlyWhileEmpty) {
  DestructionLog log;
  EXPECT_THROW(NewMap(0), EArgumentOutOfRange);
  auto map = NewMap();
  PutAll(*map, log, {1});
  // Entries sit in buckets chosen from the capacity, so changing it under them would send lookups
  // to the wrong bucket.
  EXPECT_THROW(map->SetCapacity(4), EOperationNotSupported);
  EXPECT_EQ(map->GetCapacity(), 16);
  map->Remove(Key(log, 1).get());
  EXPECT_THROW(map->SetCapacity(0), EArgumentOutOfRange);
  // With a single bucket all keys collide, and lookups depend on Equals alone to tell them apart.
  map->SetCapacity(1);
  EXPECT_EQ(map->GetCapacity(), 1);
  PutAll(*map, log, {1, 2, 3});
  EXPECT_EQ(map->Size(), 3);
  EXPECT_TRUE(map->ContainsKey(Key(log, 3).get()));
}

TEST(RcObjectHashMap, GrowingAndPackingKeepEveryEntry) {
  DestructionLog log;
  auto map = NewMap(1);  // one bucket: every entry shares it and its room grows
  std::vector<std::int32_t> hashes;
  for (std::int32_t h = 1; h <= 40; ++h) hashes.push_back(h);
  PutAll(*map, log, hashes);
  // Takes out the 20 odd hashes, leaving gaps throughout the shared bucket before Pack runs.
  for (std::int32_t h = 1; h <= 40; h += 2) map->Remove(Key(log, h).get());
  map->Pack();
  EXPECT_EQ(map->Size(), 20);
  for (std::int32_t h = 2; h <= 40; h += 2) {
    // Checks the value's hash code as well as its presence, so an entry whose key and value got
    // mixed up would show.
    EXPECT_EQ(map->GetValue(Key(log, h).get())->HashCode(), h) << h;
  }
  // A bucket emptied and freed by Pack is made again on the next put.
  auto spread = NewMap(16);
  PutAll(*spread, log, {1});
  spread->Remove(Key(log, 1).get());
  spread->Pack();
  PutAll(*spread, log, {1});
  EXPECT_TRUE(spread->ContainsKey(Key(log, 1).get()));
}
