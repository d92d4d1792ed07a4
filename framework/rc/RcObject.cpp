/*
 * Implements the shared reference count: Retain and Release check the tag, then change the count
 * atomically, and the Release that reaches 0 deletes the object. AutoRelease leaves the count
 * alone and passes one reference to the thread's innermost pool, which releases it later.
 */
#include "framework/rc/RcObject.h"

#include <cassert>
#include <cstdio>

#include "framework/rc/AutoReleasePool.h"

namespace vostra {

TRcObject::~TRcObject() {
  // Only Release may destroy: MakeRef and the protected operator delete keep
  // every other way from compiling.
  assert(FNativeReleaseFlag && FRetainCount.load() == 0);
  FMagicTag = 0;
}

TRcObject* TRcObject::Retain() {
  _AddRef();
  return this;
}

int TRcObject::_AddRef() {
  if (FMagicTag != kMagicTag) throw EInvalidPointer();
  return FRetainCount.fetch_add(1, std::memory_order_relaxed) + 1;
}

int TRcObject::Release() {
  if (FMagicTag != kMagicTag) throw EInvalidPointer();
  // The acquire and release order lets the deleting thread see what other holders wrote before
  // their own Release.
  int count = FRetainCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (count == 0) {
    FNativeReleaseFlag = true;
    delete this;
  }
  return count;
}

TRcObject* TRcObject::AutoRelease() {
  TRetainCountObjectAutoReleasePool::AddRcObjectToTopPool(this);
  return this;
}

std::int32_t TRcObject::HashCode() const {
  auto addr = reinterpret_cast<std::uintptr_t>(this);
  // Folds the upper half in: 0x00007FF612345678 gives 0x1234298E.
  return static_cast<std::int32_t>(
      static_cast<std::uint32_t>(addr ^ (static_cast<std::uint64_t>(addr) >> 32)));
}

std::string TRcObject::ClassName() const { return ShortTypeName(typeid(*this)); }

std::string TRcObject::ToString() const {
  char buf[2 * sizeof(void*) + 1];
  std::snprintf(buf, sizeof buf, "%0*llX", static_cast<int>(2 * sizeof(void*)),
                static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(this)));
  return ClassName() + ":" + buf;
}

}  // namespace vostra
