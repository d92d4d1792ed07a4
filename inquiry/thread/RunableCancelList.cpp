#include "inquiry/thread/RunableCancelList.h"

#include <algorithm>

#include "framework/core/Exception.h"
#include "inquiry/Texts.h"

namespace inquiry {

void TRunableCancelList::Register(const vostra::Ref<IRunableCancel>& aRunableCancel) {
  if (!aRunableCancel) throw vostra::Exception(kTextRunableCancelInvalid);
  std::lock_guard lock(FCriticalSection);
  if (std::find(FList.begin(), FList.end(), aRunableCancel) != FList.end())
    throw vostra::Exception(kTextRunableCancelRegistered);
  FList.push_back(aRunableCancel);
}

void TRunableCancelList::UnRegister(const vostra::Ref<IRunableCancel>& aRunableCancel) {
  if (!aRunableCancel) throw vostra::Exception(kTextRunableCancelInvalid);
  vostra::Ref<IRunableCancel> removed;  // released after the lock is left
  std::lock_guard lock(FCriticalSection);
  auto found = std::find(FList.begin(), FList.end(), aRunableCancel);
  if (found == FList.end()) throw vostra::Exception(kTextRunableCancelNotRegistered);
  removed = std::move(*found);
  FList.erase(found);
}

void TRunableCancelList::Cancel() {
  std::lock_guard lock(FCriticalSection);
  // A runnable that unregisters from inside its Cancel must not move the list
  // under this loop.
  const std::vector<vostra::Ref<IRunableCancel>> running = FList;
  for (const auto& runable : running) runable->Cancel();
}

}  // namespace inquiry
