#pragma once

#include "framework/arc/ArcObject.h"
#include "inquiry/observer/Observable.h"

namespace inquiry {

class TRcResId;

// Changes of the mail-side configuration.
class IConfigObserver : public virtual vostra::IArcObject {
 public:
  virtual void OnContentChanged(TRcResId* aResId) = 0;
  virtual void OnChanged() = 0;
};

// The generic observable; its owner, the mail-side configuration, notifies through it.
class TConfigObservable : public TRcObservable<IConfigObserver> {
 public:
  using TRcObservable::Notify;

 protected:
  ~TConfigObservable() override = default;
};

}  // namespace inquiry
