#pragma once

#include <atomic>
#include <string>
#include <utility>

#include "framework/core/Counted.h"
#include "framework/core/Ref.h"
#include "framework/core/Value.h"

namespace vostra {

class TArcObject;
struct TClassInfo;

// Root of every interface of the interface-counted model. Every interface
// derives from it virtually, so a Ref to any interface counts the one object.
class IArcObject : public TCountedAllocation {
 public:
  virtual int _AddRef() = 0;
  virtual int _Release() = 0;
  // The implementing object.
  virtual TArcObject* GetObject() = 0;
  // The object's content as a run-time-typed value.
  virtual TValue ToValue() = 0;

 protected:
  virtual ~IArcObject() = default;
};

// Base of the interface-counted model: no references at birth, freed with
// its last Ref. Make objects with MakeRef<T>(...).
class TArcObject : public virtual IArcObject {
 public:
  TArcObject() = default;
  TArcObject(const TArcObject&) = delete;
  TArcObject& operator=(const TArcObject&) = delete;

  int _AddRef() override { return FRefCount.fetch_add(1, std::memory_order_relaxed) + 1; }
  int _Release() override {
    int count = FRefCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0) delete this;
    return count;
  }
  TArcObject* GetObject() override { return this; }
  // By default the object itself, described by its class table.
  TValue ToValue() override;

  virtual std::string ToString() const;
  virtual std::string ClassName() const;
  // The class table of the object's most derived declared class (nil when
  // no class in its chain declares one).
  virtual const TClassInfo* ClassInfo() const { return nullptr; }

  int RefCount() const { return FRefCount.load(std::memory_order_acquire); }

 protected:
  ~TArcObject() override = default;

 private:
  std::atomic<int> FRefCount{0};
};

// Ref to the implementing object of any interface (nil-safe).
template <class T = TArcObject, class I>
Ref<T> ObjectOf(const Ref<I>& aIntf) {
  if (!aIntf) return nullptr;
  return Ref<T>(dynamic_cast<T*>(aIntf->GetObject()));
}

}  // namespace vostra
