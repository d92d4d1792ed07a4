#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <utility>

#include "framework/core/Counted.h"
#include "framework/core/Exception.h"
#include "framework/core/Ref.h"

namespace vostra {

class TRcObject;

// The interface of every retain-counted object. Holding it in a Ref counts
// exactly like Retain/Release.
class IRcInterface : public TCountedAllocation {
 public:
  static constexpr bool kBornWithReference = true;

  virtual int _AddRef() = 0;
  virtual int _Release() = 0;
  virtual TRcObject* GetRcObject() = 0;
  virtual std::int32_t HashCode() const = 0;
  virtual bool Equals(const TRcObject* aObj) const = 0;
  virtual std::string ToString() const = 0;

 protected:
  virtual ~IRcInterface() = default;
};

// Base of the retain-counted model: count 1 at birth, Retain/Release change
// it atomically, the object is destroyed when it reaches 0, and AutoRelease
// hands one reference to the calling thread's innermost autorelease pool.
class TRcObject : public virtual IRcInterface {
 public:
  static constexpr std::int32_t kMagicTag = 0x5512AA34;

  TRcObject() = default;
  TRcObject(const TRcObject&) = delete;
  TRcObject& operator=(const TRcObject&) = delete;

  // Increments the count and returns the object.
  TRcObject* Retain();
  // Decrements the count; destroys the object at 0. Returns the new count.
  int Release();
  // Hands one existing reference to the innermost pool of the calling thread.
  TRcObject* AutoRelease();

  int _AddRef() override;
  int _Release() override { return Release(); }
  TRcObject* GetRcObject() override { return this; }

  // Identity by default; content-based in value classes. Containers of this
  // model compare their members by it.
  std::int32_t HashCode() const override;
  bool Equals(const TRcObject* aObj) const override { return aObj == this; }
  // Class name, a colon and the address ("TRcObject:00007F...").
  std::string ToString() const override;
  virtual std::string ClassName() const;

  std::int32_t RetainCount() const { return FRetainCount.load(std::memory_order_acquire); }

  // Makes a T (count 1) and hands it straight to the innermost pool: the caller
  // does not own it.
  template <class T, class... A>
  static T* CreateAndAutoRelease(A&&... aArgs) {
    Ref<T> obj = MakeRef<T>(std::forward<A>(aArgs)...);
    obj->AutoRelease();  // raises without a pool: the Ref then frees the object
    return obj.Detach();
  }

 protected:
  ~TRcObject() override;

 private:
  std::int32_t FMagicTag = kMagicTag;
  std::atomic<std::int32_t> FRetainCount{1};
  bool FNativeReleaseFlag = false;
};

// Nil-safe Retain.
template <class T>
T* Retain(T* aObj) {
  if (aObj) aObj->Retain();
  return aObj;
}

// Retains aObj and returns it as T; nil gives nil, another class raises EInvalidCast.
template <class T>
T* RetainAs(TRcObject* aObj) {
  if (!aObj) return nullptr;
  T* cast = dynamic_cast<T*>(aObj);
  if (!cast) throw EInvalidCast();
  aObj->Retain();
  return cast;
}

}  // namespace vostra
