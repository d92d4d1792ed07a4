/*
 * Maps retain-counted keys to retain-counted values, holding one reference to each stored key and
 * value. A key's HashCode picks a bucket through BucketIndex, and EntryIndex then scans that
 * bucket with Equals. Buckets are created by the first PutValue that needs them, so every scan
 * skips null ones. Changing calls check the read-only flag first, and bulk removal detaches the
 * entries before releasing them, because a release may run destructors that use the map again.
 */
#include "framework/rc/RcObjectHashMap.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "framework/rc/ContainerErrors.h"

namespace vostra {

namespace {

// Nil equals only nil; otherwise the first object decides.
bool ObjectsEqual(const TRcObject* aFirst, const TRcObject* aSecond) {
  if (aFirst == nullptr || aSecond == nullptr) return aFirst == aSecond;
  return aFirst->Equals(aSecond);
}

void ReleaseIfAny(TRcObject* aObject) {
  if (aObject != nullptr) aObject->Release();
}

// Releases the entries of detached buckets: bucket by bucket, each entry's key
// and then its value.
void ReleaseEntries(const std::vector<std::unique_ptr<TRcObjectBucket>>& aBuckets) {
  for (const auto& bucket : aBuckets) {
    if (!bucket) continue;
    for (int i = 0; i < bucket->Size; ++i) {
      ReleaseIfAny(bucket->Entries[static_cast<std::size_t>(i)].Key);
      ReleaseIfAny(bucket->Entries[static_cast<std::size_t>(i)].Value);
    }
  }
}

}  // namespace

TRcObjectHashMap::TRcObjectHashMap(int aCapacity) {
  if (aCapacity < 1) throw EArgumentOutOfRange("A map needs at least one bucket");
  FBuckets.resize(static_cast<std::size_t>(aCapacity));
}

TRcObjectHashMap::~TRcObjectHashMap() {
  FReadOnly = false;
  // Detached first, so that destructors run by the releases meet an empty map.
  auto buckets = std::move(FBuckets);
  FBuckets.clear();
  FSize = 0;
  ReleaseEntries(buckets);
}

int TRcObjectHashMap::BucketIndex(std::int32_t aHashCode, int aCapacity) {
  // The golden-ratio fraction spreads neighbouring hash codes over the buckets.
  // Long double keeps the extended precision that fixes which bucket a key
  // falls into; where it is no wider than double (MSVC) large hash codes may
  // land elsewhere, which changes only the scan order, never a look-up.
  long double product = std::fabs(static_cast<long double>(aHashCode) * 0.6180339887L);
  // Hash 1 with 16 buckets: the fraction 0.618 times 16 is 9.89, so bucket 9; hash 2 gives 1.236,
  // fraction 0.236, bucket 3. Hash -1 shares bucket 9 with 1 because the sign is dropped.
  long double fraction = product - std::trunc(product);
  int index = static_cast<int>(fraction * static_cast<long double>(aCapacity));
  // Rounding could lift the product to aCapacity itself, one past the last bucket.
  return std::min(index, aCapacity - 1);
}

void TRcObjectHashMap::CheckWritable() const {
  if (FReadOnly) throw EContainerReadOnly();
}

TRcObjectBucket* TRcObjectHashMap::BucketOf(const TRcObject* aKey) const {
  if (aKey == nullptr) return nullptr;  // nothing is stored under nil
  // The bucket follows from the present hash code, so a key whose HashCode changes while stored
  // may no longer be found.
  int index = BucketIndex(aKey->HashCode(), GetCapacity());
  return FBuckets[static_cast<std::size_t>(index)].get();
}

int TRcObjectHashMap::EntryIndex(const TRcObjectBucket& aBucket, const TRcObject* aKey) {
  for (int i = 0; i < aBucket.Size; ++i) {
    if (ObjectsEqual(aBucket.Entries[static_cast<std::size_t>(i)].Key, aKey)) return i;
  }
  return -1;
}

TRcObjectHashEnter TRcObjectHashMap::TakeEntry(TRcObjectBucket& aBucket, int aIndex) {
  auto first = aBucket.Entries.begin();
  TRcObjectHashEnter entry = first[aIndex];
  // Closes the gap and keeps the order: taking index 1 from A B C D leaves A C D, and the freed
  // last slot is emptied. The entry's references pass to the caller, since nothing is released
  // here.
  std::move(first + aIndex + 1, first + aBucket.Size, first + aIndex);
  first[aBucket.Size - 1] = {};
  --aBucket.Size;
  --FSize;
  return entry;
}

void TRcObjectHashMap::Clear() {
  CheckWritable();
  // The new vector has the same length, so the capacity survives, and it is allocated before
  // anything changes.
  std::vector<std::unique_ptr<TRcObjectBucket>> buckets(FBuckets.size());
  buckets.swap(FBuckets);
  FSize = 0;
  ReleaseEntries(buckets);
}

bool TRcObjectHashMap::ContainsKey(const TRcObject* aKey) const {
  const TRcObjectBucket* bucket = BucketOf(aKey);
  return bucket != nullptr && EntryIndex(*bucket, aKey) >= 0;
}

bool TRcObjectHashMap::ContainsValue(const TRcObject* aValue) const {
  for (const auto& bucket : FBuckets) {
    if (!bucket) continue;
    for (int i = 0; i < bucket->Size; ++i) {
      if (ObjectsEqual(bucket->Entries[static_cast<std::size_t>(i)].Value, aValue)) return true;
    }
  }
  return false;
}

Ref<TRcObject> TRcObjectHashMap::Extract(const TRcObject* aKey) {
  CheckWritable();
  TRcObjectBucket* bucket = BucketOf(aKey);
  int index = bucket != nullptr ? EntryIndex(*bucket, aKey) : -1;
  if (index < 0) return nullptr;
  TRcObjectHashEnter entry = TakeEntry(*bucket, index);
  // The entry has already left the map when this release runs. aKey may be this very object, so it
  // is not used afterwards.
  entry.Key->Release();
  return Ref<TRcObject>::Adopt(entry.Value);
}

TRcObject* TRcObjectHashMap::GetValue(const TRcObject* aKey) const {
  const TRcObjectBucket* bucket = BucketOf(aKey);
  int index = bucket != nullptr ? EntryIndex(*bucket, aKey) : -1;
  // The value is not retained for the caller. Null means either no such key or a stored nil;
  // ContainsKey tells them apart.
  return index >= 0 ? bucket->Entries[static_cast<std::size_t>(index)].Value : nullptr;
}

TRcObject* TRcObjectHashMap::KeyOfValue(const TRcObject* aValue) const {
  TRcObject* key = nullptr;
  for (const auto& bucket : FBuckets) {
    if (!bucket) continue;
    for (int i = 0; i < bucket->Size; ++i) {
      const TRcObjectHashEnter& entry = bucket->Entries[static_cast<std::size_t>(i)];
      // The scan goes on after a match, so among several equal values the last one in bucket order
      // gives the key.
      if (ObjectsEqual(entry.Value, aValue)) key = entry.Key;
    }
  }
  return key;
}

bool TRcObjectHashMap::MapEquals(const Ref<IRcObjectMap>& aMap) const {
  // With equal sizes, finding each entry of this map in the other is enough; no check in the other
  // direction follows.
  if (!aMap || aMap->Size() != FSize) return false;
  for (const auto& bucket : FBuckets) {
    if (!bucket) continue;
    for (int i = 0; i < bucket->Size; ++i) {
      const TRcObjectHashEnter& entry = bucket->Entries[static_cast<std::size_t>(i)];
      // Asked first because GetValue also gives nil for a missing key, which would pass for a
      // stored nil.
      if (!aMap->ContainsKey(entry.Key)) return false;
      if (!ObjectsEqual(aMap->GetValue(entry.Key), entry.Value)) return false;
    }
  }
  return true;
}

void TRcObjectHashMap::PutValue(TRcObject* aKey, TRcObject* aValue) {
  CheckWritable();
  if (aKey == nullptr) throw EArgumentNil("A map key must not be nil");
  auto& slot = FBuckets[static_cast<std::size_t>(BucketIndex(aKey->HashCode(), GetCapacity()))];
  if (slot) {
    int index = EntryIndex(*slot, aKey);
    // An equal key is already stored: that key object stays, and aKey is not retained.
    if (index >= 0) {
      // Retained before the old value goes, so putting the value again keeps it alive.
      Retain(aValue);
      TRcObject* old = std::exchange(slot->Entries[static_cast<std::size_t>(index)].Value, aValue);
      ReleaseIfAny(old);
      return;
    }
  } else {
    slot = std::make_unique<TRcObjectBucket>();
    slot->Entries.resize(1);
  }
  TRcObjectBucket& bucket = *slot;
  std::size_t room = bucket.Entries.size();
  if (static_cast<std::size_t>(bucket.Size) == room) {
    // Grows by a quarter, but by at least one slot: 1, 2, 3 and so on to 8, then 10, 12, 15.
    bucket.Entries.resize(room + std::max<std::size_t>(room / 4, 1));
  }
  // Retained only after the allocations above, so a failed one leaves both counts unchanged.
  aKey->Retain();
  Retain(aValue);
  bucket.Entries[static_cast<std::size_t>(bucket.Size)] = {aKey, aValue};
  ++bucket.Size;
  ++FSize;
}

// Extract has released the key; dropping the returned Ref releases the value.
void TRcObjectHashMap::Remove(const TRcObject* aKey) { Extract(aKey).reset(); }

void TRcObjectHashMap::Pack() {
  CheckWritable();
  for (auto& bucket : FBuckets) {
    if (!bucket) continue;
    if (bucket->Size == 0) {
      // A later PutValue creates the bucket again when it needs it.
      bucket.reset();
    } else {
      bucket->Entries.resize(static_cast<std::size_t>(bucket->Size));
      bucket->Entries.shrink_to_fit();
    }
  }
}

void TRcObjectHashMap::SetCapacity(int aValue) {
  CheckWritable();
  // Entries are never moved to new buckets, and another capacity would send look-ups to different
  // ones.
  if (FSize != 0)
    throw EOperationNotSupported("The capacity of a map that holds entries cannot change");
  if (aValue < 1) throw EArgumentOutOfRange("A map needs at least one bucket");
  std::vector<std::unique_ptr<TRcObjectBucket>> buckets(static_cast<std::size_t>(aValue));
  FBuckets.swap(buckets);
}

}  // namespace vostra
