#pragma once

#include <mutex>
#include <vector>

#include "framework/core/Ref.h"
#include "inquiry/thread/Runable.h"

namespace inquiry {

// The cancellable runnables that are running, in registration order, under a
// lock of their own. A runnable registers at the start of its Run and
// unregisters at its end; a cancel from any thread reaches every one.
class TRunableCancelList {
 public:
  TRunableCancelList() = default;
  TRunableCancelList(const TRunableCancelList&) = delete;
  TRunableCancelList& operator=(const TRunableCancelList&) = delete;

  // Nil raises kTextRunableCancelInvalid, a second registration kTextRunableCancelRegistered.
  void Register(const vostra::Ref<IRunableCancel>& aRunableCancel);
  // Nil raises kTextRunableCancelInvalid, an unknown one kTextRunableCancelNotRegistered.
  void UnRegister(const vostra::Ref<IRunableCancel>& aRunableCancel);
  // Cancels every registered runnable in registration order, under the lock.
  void Cancel();

 private:
  std::recursive_mutex FCriticalSection;
  std::vector<vostra::Ref<IRunableCancel>> FList;
};

}  // namespace inquiry
