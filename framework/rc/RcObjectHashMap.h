#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/arc/ArcObject.h"
#include "framework/core/Ref.h"
#include "framework/rc/RcObject.h"

namespace vostra {

// A map from retain-counted keys to retain-counted values. Keys and values
// compare with Equals (nil equals only nil); a missing key reads as nil.
class IRcObjectMap : public virtual IArcObject {
 public:
  // Releases every key and value; the map is empty.
  virtual void Clear() = 0;
  virtual bool ContainsKey(const TRcObject* aKey) const = 0;
  virtual bool ContainsValue(const TRcObject* aValue) const = 0;
  // Removes the entry of aKey, releases the key and hands the map's reference
  // of the value to the caller; nil when the key is absent.
  virtual Ref<TRcObject> Extract(const TRcObject* aKey) = 0;
  // The value of aKey, not retained for the caller; nil when absent.
  virtual TRcObject* GetValue(const TRcObject* aKey) const = 0;
  virtual bool IsEmpty() const = 0;
  // The key of an entry whose value equals aValue; when several do, the last
  // one in bucket order. Nil when none does.
  virtual TRcObject* KeyOfValue(const TRcObject* aValue) const = 0;
  // True when aMap has the same size and, for every entry of this map, holds
  // the key with an equal value.
  virtual bool MapEquals(const Ref<IRcObjectMap>& aMap) const = 0;
  // Stores aValue under aKey, retaining both; an existing entry keeps its key
  // and has its old value released.
  virtual void PutValue(TRcObject* aKey, TRcObject* aValue) = 0;
  // Removes the entry of aKey and releases its key and then its value.
  virtual void Remove(const TRcObject* aKey) = 0;
  virtual int Size() const = 0;
};

struct TRcObjectHashEnter {
  TRcObject* Key = nullptr;
  TRcObject* Value = nullptr;
};

// Entries [0, Size) are in use; Entries.size() is the room the bucket has.
struct TRcObjectBucket {
  int Size = 0;
  std::vector<TRcObjectHashEnter> Entries;
};

// Hash map of a fixed number of buckets, chosen by multiplicative hashing of
// the key's HashCode. Buckets are made on first use and grow by a quarter of
// their room (at least 1); Pack gives unused room back. Not thread-safe: one
// thread at a time, or under its owner's lock.
class TRcObjectHashMap : public TArcObject, public virtual IRcObjectMap {
 public:
  // A map of aCapacity buckets (1 or more).
  explicit TRcObjectHashMap(int aCapacity);

  void Clear() override;
  bool ContainsKey(const TRcObject* aKey) const override;
  bool ContainsValue(const TRcObject* aValue) const override;
  Ref<TRcObject> Extract(const TRcObject* aKey) override;
  TRcObject* GetValue(const TRcObject* aKey) const override;
  bool IsEmpty() const override { return FSize == 0; }
  TRcObject* KeyOfValue(const TRcObject* aValue) const override;
  bool MapEquals(const Ref<IRcObjectMap>& aMap) const override;
  void PutValue(TRcObject* aKey, TRcObject* aValue) override;
  void Remove(const TRcObject* aKey) override;
  int Size() const override { return FSize; }

  // Frees empty buckets and trims every bucket's room to its entries.
  void Pack();
  int GetCapacity() const { return static_cast<int>(FBuckets.size()); }
  // Sets the number of buckets; refused while the map holds entries.
  void SetCapacity(int aValue);
  // A read-only map refuses every changing operation.
  bool GetReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool aValue) { FReadOnly = aValue; }

  // The bucket of a hash code among aCapacity buckets:
  // Trunc(Frac(|aHashCode * 0.6180339887|) * aCapacity), in extended precision.
  static int BucketIndex(std::int32_t aHashCode, int aCapacity);

 protected:
  ~TRcObjectHashMap() override;

 private:
  void CheckWritable() const;
  TRcObjectBucket* BucketOf(const TRcObject* aKey) const;
  // Index of aKey's entry in aBucket, or -1.
  static int EntryIndex(const TRcObjectBucket& aBucket, const TRcObject* aKey);
  // Takes the entry out of its bucket; the caller owns its key and value references.
  TRcObjectHashEnter TakeEntry(TRcObjectBucket& aBucket, int aIndex);

  std::vector<std::unique_ptr<TRcObjectBucket>> FBuckets;
  int FSize = 0;
  bool FReadOnly = false;
};

}  // namespace vostra
