#pragma once

#include <functional>
#include <utility>

#include "framework/log/Log.h"
#include "inquiry/Texts.h"
#include "inquiry/observer/Observable.h"
#include "inquiry/observer/PendingPaths.h"

namespace inquiry {

class TRcResPath;

// An observable of records below paths whose events can be held back in a
// batch: between BeginUpdate and the matching EndUpdate, content-changed,
// changed and read-flag events are collected instead of delivered, and the
// outermost EndUpdate delivers them in that order (each kind in the order
// collected). A job that saves a hundred inquiries thus refreshes the
// screens once. T has OnContentChanged, OnChanged and OnReadedFlagChanged,
// each taking a TRcResPath*.
//
// Within a batch an event whose path is already pending for its kind is
// dropped, and so is a read-flag event whose path has a content-changed
// event pending: the screen reloads that record anyway. Batches nest and may
// be opened and closed on different threads; they count, they are not owned.
// Everything runs under the observable's one lock, so events of other
// threads wait while a batch is delivered.
template <class T>
class TRcBatchedObservable : public TRcObservable<T> {
 public:
  void BeginUpdate() {
    TLocked locked(*this);
    ++FUpdateCount;
  }

  // Delivers what was held when the outermost batch ends. The pending events
  // are taken out before the first observer runs, so an observer that raises
  // (the exception passes on) or notifies anew never sees them twice.
  void EndUpdate() {
    TLocked locked(*this);
    if (FUpdateCount == 0) {
      vostra::TLog::O(vostra::lolError, kLogEndUpdateWithoutBegin);
      return;
    }
    if (--FUpdateCount > 0) return;
    const auto contentChanged = FContentChanged.Take();
    const auto changed = FChanged.Take();
    const auto readedFlagChanged = FReadedFlagChanged.Take();
    const std::function<void()> held = TakeHeldEvents();
    for (const auto& path : contentChanged) DeliverContentChanged(path.get());
    for (const auto& path : changed) DeliverChanged(path.get());
    for (const auto& path : readedFlagChanged) DeliverReadedFlagChanged(path.get());
    if (held) held();
  }

  // The depth of open batches.
  int UpdateCount() {
    TLocked locked(*this);
    return FUpdateCount;
  }

  void NotifyContentChanged(TRcResPath* aResPath) {
    TLocked locked(*this);
    if (FUpdateCount > 0)
      FContentChanged.Add(aResPath);
    else
      DeliverContentChanged(aResPath);
  }
  void NotifyChanged(TRcResPath* aResPath) {
    TLocked locked(*this);
    if (FUpdateCount > 0)
      FChanged.Add(aResPath);
    else
      DeliverChanged(aResPath);
  }
  void NotifyReadedFlagChanged(TRcResPath* aResPath) {
    TLocked locked(*this);
    if (FUpdateCount == 0)
      DeliverReadedFlagChanged(aResPath);
    else if (!FContentChanged.Contains(aResPath))
      FReadedFlagChanged.Add(aResPath);
  }

 protected:
  ~TRcBatchedObservable() override = default;

  // Holds the observable's lock for a scope.
  class TLocked {
   public:
    explicit TLocked(TRcBatchedObservable& aOwner) : FOwner(aOwner) { FOwner.Lock(); }
    ~TLocked() { FOwner.UnLock(); }
    TLocked(const TLocked&) = delete;
    TLocked& operator=(const TLocked&) = delete;

   private:
    TRcBatchedObservable& FOwner;
  };

  // Under the lock: whether events are being held now.
  bool Holding() const { return FUpdateCount > 0; }

  // Under the lock, when the outermost batch ends: a descendant with events
  // of its own hands back what delivers them, after the path events, and
  // forgets them at once; empty when it holds none.
  virtual std::function<void()> TakeHeldEvents() { return {}; }

 private:
  void DeliverContentChanged(TRcResPath* aResPath) {
    this->Notify([aResPath](T& aObserver) { aObserver.OnContentChanged(aResPath); });
  }
  void DeliverChanged(TRcResPath* aResPath) {
    this->Notify([aResPath](T& aObserver) { aObserver.OnChanged(aResPath); });
  }
  void DeliverReadedFlagChanged(TRcResPath* aResPath) {
    this->Notify([aResPath](T& aObserver) { aObserver.OnReadedFlagChanged(aResPath); });
  }

  int FUpdateCount = 0;
  TPendingPaths FContentChanged;
  TPendingPaths FChanged;
  TPendingPaths FReadedFlagChanged;
};

}  // namespace inquiry
