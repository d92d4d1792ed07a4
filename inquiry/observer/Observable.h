#pragma once

#include <algorithm>
#include <functional>
#include <mutex>
#include <vector>

#include "framework/core/Exception.h"
#include "framework/core/Ref.h"
#include "framework/rc/RcObject.h"
#include "inquiry/Texts.h"

namespace inquiry {

// A list of observers of interface T under its own re-entrant lock. Observers
// are held as counted references and called in registration order on the
// notifying thread, inside the lock.
template <class T>
class TRcObservable : public vostra::TRcObject {
 public:
  TRcObservable() = default;

  // Nil raises kTextObserverInvalid, a second registration kTextObserverRegistered.
  void RegisterObserver(const vostra::Ref<T>& aObserver) {
    if (!aObserver) throw vostra::Exception(kTextObserverInvalid);
    std::lock_guard lock(FCriticalSection);
    if (Find(aObserver.get()) != FObserverList.end())
      throw vostra::Exception(kTextObserverRegistered);
    FObserverList.push_back(aObserver);
  }
  // Nil raises kTextObserverInvalid, an unknown observer kTextObserverNotRegistered.
  void UnRegisterObserver(const vostra::Ref<T>& aObserver) {
    if (!aObserver) throw vostra::Exception(kTextObserverInvalid);
    vostra::Ref<T> removed;  // released after the lock is left
    std::lock_guard lock(FCriticalSection);
    auto found = Find(aObserver.get());
    if (found == FObserverList.end()) throw vostra::Exception(kTextObserverNotRegistered);
    removed = std::move(*found);
    FObserverList.erase(found);
  }
  void UnRegisterAll() {
    std::vector<vostra::Ref<T>> removed;
    std::lock_guard lock(FCriticalSection);
    removed.swap(FObserverList);
  }

 protected:
  ~TRcObservable() override = default;

  void Lock() { FCriticalSection.lock(); }
  void UnLock() { FCriticalSection.unlock(); }

  // Calls aProc with every observer inside the lock. It walks the list as it
  // stood when the call began, so an observer that registers or unregisters
  // from inside a call changes the next notification, not this one. An
  // exception leaves the lock and passes on.
  void Notify(const std::function<void(T&)>& aProc) {
    std::lock_guard lock(FCriticalSection);
    const std::vector<vostra::Ref<T>> observers = FObserverList;
    for (const auto& observer : observers) aProc(*observer);
  }

 private:
  typename std::vector<vostra::Ref<T>>::iterator Find(const T* aObserver) {
    return std::find_if(
        FObserverList.begin(), FObserverList.end(),
        [aObserver](const vostra::Ref<T>& aItem) { return aItem.get() == aObserver; });
  }

  std::recursive_mutex FCriticalSection;
  std::vector<vostra::Ref<T>> FObserverList;
};

}  // namespace inquiry
