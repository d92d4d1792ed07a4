#pragma once

#include "framework/arc/ArcObject.h"
#include "inquiry/observer/Observable.h"

namespace inquiry {

class TRcResId;

// Changes of the mail accounts.
class IAccountObserver : public virtual vostra::IArcObject {
 public:
  // One account's data changed.
  virtual void OnContentChanged(TRcResId* aResId) = 0;
  // The set of accounts changed.
  virtual void OnChanged() = 0;
};

// The generic observable; its owner, the mail-side account manager, notifies through it.
class TAccountObservable : public TRcObservable<IAccountObserver> {
 public:
  using TRcObservable::Notify;

 protected:
  ~TAccountObservable() override = default;
};

}  // namespace inquiry
